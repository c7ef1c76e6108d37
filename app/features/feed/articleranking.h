#pragma once

#include "data/models/article.h"
#include "data/models/feeditem.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

/// Orders of stories for the feed, the hot feed and the originals list, plus the subscription
/// check. Pure functions: the input is never changed, and every ordering sorts on keys computed
/// once per element, so a list of n stories costs O(n log n) with no date work per comparison.
namespace ArticleRanking {

/// The fallback for a missing time: 1 January 1970 00:00, local time.
[[nodiscard]] QDateTime epoch();

/// Article createdAt, else article publishedAt, else the item's publishedAt, else the epoch.
[[nodiscard]] qint64 ingestionMsecs(const FeedItem &item);
/// Article createdAt, else article publishedAt, else the epoch (an article's own ingestion).
[[nodiscard]] qint64 ingestionMsecs(const Article &article);
/// The item's publishedAt, else article createdAt, else article publishedAt, else the epoch.
[[nodiscard]] qint64 publicationMsecs(const FeedItem &item);
/// createdAt, else the epoch.
[[nodiscard]] qint64 creationMsecs(const Article &article);

/// 1: under 3 h old (or in the future); 2: under 8 h; 3: under 24 h; 4: older.
[[nodiscard]] int freshnessBucket(qint64 timeMsecs, qint64 nowMsecs);
/// 1: some region is "global"; 2: some region matches the normalized preferred region;
/// 3: otherwise. A blank preferred region gives 1 or 3 only.
[[nodiscard]] int geographicTier(const QStringList &regions, const QString &preferredRegion);

/// Main feed: unlistened by freshness bucket, then geographic tier, then newest ingestion;
/// listened ones after them, newest ingestion first. Reads the run's clock once.
[[nodiscard]] QList<FeedItem> byMainFeed(const QList<FeedItem> &items, const QSet<QString> &listenedIds,
                                         const QString &preferredRegion);
/// The same against a given now.
[[nodiscard]] QList<FeedItem> byMainFeed(const QList<FeedItem> &items, const QSet<QString> &listenedIds,
                                         const QString &preferredRegion, const QDateTime &now);

/// Listened elements last: the unlistened keep their order, the listened are ordered newest
/// ingestion first. idOf gives an element's id; ingestionMsecs(element) must exist.
template<typename T, typename IdFn>
[[nodiscard]] QList<T> withListenedAtBottom(const QList<T> &items, IdFn idOf, const QSet<QString> &listenedIds)
{
    if (items.size() < 2)
        return items;
    QList<T> out;
    out.reserve(items.size());
    std::vector<std::pair<qint64, const T *>> listened;
    for (const T &item : items) {
        if (listenedIds.contains(idOf(item)))
            listened.emplace_back(ingestionMsecs(item), &item);
        else
            out.append(item);
    }
    if (listened.size() > 1) {
        std::stable_sort(listened.begin(), listened.end(),
                         [](const auto &a, const auto &b) { return a.first > b.first; });
    }
    for (const auto &entry : listened)
        out.append(*entry.second);
    return out;
}

/// Hot feed: the incoming order with listened stories last.
[[nodiscard]] QList<FeedItem> byHotFeed(const QList<FeedItem> &items, const QSet<QString> &listenedIds);
/// Newest creation first; articles without createdAt last (as the epoch).
[[nodiscard]] QList<Article> byCreatedAtDesc(const QList<Article> &articles);
/// Newest publication first.
[[nodiscard]] QList<FeedItem> byPublishedAtDesc(const QList<FeedItem> &items);

/// Whether an article belongs to the subscribed categories (trimmed, case-insensitive); no
/// subscription at all lets everything pass.
[[nodiscard]] bool overlapsCategories(const QStringList &articleCategories, const QStringList &subscribed);

/// The subscribed categories in the normalized form overlapsCategories() compares against;
/// callers checking many articles normalize once and use the overload below.
[[nodiscard]] QSet<QString> normalizedCategories(const QStringList &subscribed);
[[nodiscard]] bool overlapsCategories(const QStringList &articleCategories, const QSet<QString> &normalizedSubscribed);

} // namespace ArticleRanking
