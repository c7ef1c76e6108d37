#pragma once

#include "core/preferencestore.h"
#include "data/models/feeditem.h"
#include "persistedidset.h"

#include <QList>
#include <QObject>
#include <QSet>

#include <chrono>

/// The articles listened to (80 % or more), per machine, kept under "article_listen_progress".
/// Runs on the UI thread; the store opens synchronously, so every call completes before it
/// returns and calls never overlap.
class ArticleListenProgress : public QObject
{
    Q_OBJECT
public:
    static constexpr auto kKey = "article_listen_progress";

    explicit ArticleListenProgress(PreferenceStore &store, QObject *parent = nullptr);

    /// Loads the stored set the first time; later calls return at once.
    void ensureLoaded();
    /// Against the set in place now; false for an empty id.
    [[nodiscard]] bool isListened(const QString &articleId) const;
    void mark(const QString &articleId);
    /// Marks the article once position reaches 80 % of a positive duration.
    void record(const QString &articleId, std::chrono::milliseconds duration, std::chrono::milliseconds position);
    [[nodiscard]] QSet<QString> listenedIds() const;
    [[nodiscard]] QList<FeedItem> unlistenedOf(const QList<FeedItem> &items) const;
    /// Unlistened items first, then listened ones, each group in its original order.
    [[nodiscard]] static QList<FeedItem> withListenedAtBottom(const QList<FeedItem> &items,
                                                              const QSet<QString> &listenedIds);

Q_SIGNALS:
    /// Every time a new set is put in place (the first load included).
    void listenedIdsChanged(const QSet<QString> &ids);

private:
    PersistedIdSet m_ids;
};
