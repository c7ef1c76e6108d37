#pragma once

#include "data/models/feeditem.h"
#include "features/listening/queuemixer.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSet>

#include <optional>

struct SavedLoaded;

/// What the digest page shows and plays, computed from the digest controller's state. Pure rules.
namespace DigestQueue {

/// How far back the digest calendar reaches.
inline constexpr int kCalendarDays = 14;

/// The calendar day shown: the chosen date when a date is selected, else today.
[[nodiscard]] QDate effectiveDay(const SavedLoaded &state, QDate today);

/// The items saved on day (local time; items without a save time never show), mixed, with
/// the listened ones moved to the end, both groups keeping their order.
[[nodiscard]] QList<FeedItem> shown(const SavedLoaded &state, QDate today, const QSet<QString> &listened);

/// The number on the play-all banner: the unlistened items, or all of them when every one is listened.
[[nodiscard]] int playAllCount(const QList<FeedItem> &shown, const QSet<QString> &listened);

/// What Play All sends: the unlistened items (all when every one is listened), each
/// re-localised for language.
[[nodiscard]] QList<FeedItem> playAllItems(const QList<FeedItem> &shown, const QSet<QString> &listened,
                                           const QString &language);

/// A card dropped at another place: the list with the item moved; nullopt when nothing moves.
[[nodiscard]] std::optional<QList<FeedItem>> moved(const QList<FeedItem> &shown, int from, int to);

struct CalendarRange
{
    QDate first;
    QDate last;
    QDate initial;
    bool operator==(const CalendarRange &) const = default;
};

/// From 14 days before now to now, opening on the effective day clamped into that range.
[[nodiscard]] CalendarRange calendarRange(const QDateTime &now, QDate effective);

} // namespace DigestQueue
