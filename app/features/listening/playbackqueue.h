#pragma once

#include "data/models/feeditem.h"

#include <QList>
#include <QString>

#include <functional>

/// A queue session's items and the one playing. Reordering keeps the item that plays; moving
/// on passes over items that have no narration.
class PlaybackQueue
{
public:
    using Filter = std::function<bool(const FeedItem &)>;

    /// Replaces the session: items in order, starting at index (clamped), narrated in language.
    void start(QList<FeedItem> items, int index, QString language);
    /// Ends the session; the language stays for later reorders.
    void clear();
    /// Back to the first item, items kept.
    void rewind() { m_index = 0; }

    [[nodiscard]] bool isEmpty() const { return m_items.isEmpty(); }
    [[nodiscard]] int size() const { return int(m_items.size()); }
    [[nodiscard]] int index() const { return m_index; }
    [[nodiscard]] const QList<FeedItem> &items() const { return m_items; }
    [[nodiscard]] const QString &language() const { return m_language; }
    [[nodiscard]] bool hasNext() const { return !m_items.isEmpty() && m_index < size() - 1; }
    [[nodiscard]] bool hasPrevious() const { return !m_items.isEmpty() && m_index > 0; }

    /// One step; false (and nothing moves) at either end.
    bool next();
    bool previous();

    /// From the current item on, the first that playable accepts becomes current; skipped sees
    /// each one passed over. False when none is left (the index is then past the end).
    bool moveToPlayable(const Filter &playable, const std::function<void(const FeedItem &)> &skipped = {});
    /// The current item; only valid while index() < size().
    [[nodiscard]] const FeedItem &current() const { return m_items.at(m_index); }

    /// The listener's new order: items without an id are dropped, the rest take the queue's
    /// language. The current item stays current where it moved to; when it is gone the index
    /// stays where it was, clamped. False, and nothing changes, when no item is left.
    bool reorder(const QList<FeedItem> &items);

private:
    QList<FeedItem> m_items;
    int m_index = 0;
    QString m_language = QStringLiteral("en");
};
