/*
 * Orders feed items and articles for display and matches their categories against subscriptions.
 * Dates are first reduced to milliseconds, with a missing or invalid date falling back to the
 * epoch, so undated entries sink below recent ones. The main feed then combines age, region and
 * listened state, while the date orderings share one keyed sort. Input lists are left untouched,
 * and entries that compare equal keep their input order.
 */
#include "articleranking.h"

#include "core/scheduler.h"
#include "data/models/appregions.h"
#include "main/approot.h"

#include <tuple>

namespace ArticleRanking {

namespace {

constexpr qint64 kHourMs = 60 * 60 * 1000;

qint64 epochMsecs()
{
    // Computed once: the local-time conversion is the costly part of every key.
    static const qint64 value = epoch().toMSecsSinceEpoch();
    return value;
}

// An empty optional and a present but invalid QDateTime are treated alike: both give the fallback.
qint64 msecsOr(const std::optional<QDateTime> &time, qint64 fallback)
{
    return time && time->isValid() ? time->toMSecsSinceEpoch() : fallback;
}

bool hasTime(const std::optional<QDateTime> &time)
{
    return time && time->isValid();
}

// Sorts a copy of items by a key computed once per element; ties keep their input order.
template<typename T, typename Key, typename KeyFn, typename Less>
QList<T> sortedByKey(const QList<T> &items, KeyFn keyOf, Less less)
{
    // Keys are sorted together with indexes, so the elements themselves are copied just once, when
    // the result is built.
    std::vector<std::pair<Key, qsizetype>> keys;
    keys.reserve(size_t(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i)
        keys.emplace_back(keyOf(items.at(i)), i);
    std::stable_sort(keys.begin(), keys.end(), [&](const auto &a, const auto &b) { return less(a.first, b.first); });
    QList<T> out;
    out.reserve(items.size());
    for (const auto &entry : keys)
        out.append(items.at(entry.second));
    return out;
}

// Trimmed, case-insensitive equality without building lower-cased copies: this runs once per
// story and region on every published feed.
bool sameName(QStringView a, QStringView b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// The whole list is searched for "global" before the preference is looked at, so a story tagged
// with both gets tier 1, not 2. Without a recognised preference only tiers 1 and 3 can result.
int tierAgainst(const QStringList &regions, const std::optional<QString> &normalizedPreferred)
{
    for (const QString &region : regions) {
        if (sameName(region, u"global"))
            return 1;
    }
    if (normalizedPreferred) {
        for (const QString &region : regions) {
            if (sameName(*normalizedPreferred, region))
                return 2;
        }
    }
    return 3;
}

} // namespace

QDateTime epoch()
{
    // This is local midnight, so its millisecond value is zero only where the local offset was
    // zero; at UTC+2 it is -7200000.
    return QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::LocalTime);
}

qint64 ingestionMsecs(const Article &article)
{
    if (hasTime(article.createdAt()))
        return article.createdAt()->toMSecsSinceEpoch();
    return msecsOr(article.publishedAt(), epochMsecs());
}

qint64 ingestionMsecs(const FeedItem &item)
{
    // The article is used only if it has a valid date of its own. Otherwise its epoch fallback
    // would hide the item's publication date.
    if (const auto &article = item.article()) {
        if (hasTime(article->createdAt()) || hasTime(article->publishedAt()))
            return ingestionMsecs(*article);
    }
    return msecsOr(item.publishedAt(), epochMsecs());
}

qint64 publicationMsecs(const FeedItem &item)
{
    if (hasTime(item.publishedAt()))
        return item.publishedAt()->toMSecsSinceEpoch();
    // Reached when the item has no valid date; the article's creation time then counts before its
    // publication time.
    if (const auto &article = item.article())
        return ingestionMsecs(*article);
    return epochMsecs();
}

qint64 creationMsecs(const Article &article)
{
    return msecsOr(article.createdAt(), epochMsecs());
}

// Upper bounds are exclusive: an age of exactly 3 hours gives bucket 2, and exactly 24 hours gives
// 4. A time in the future has a negative age and lands in bucket 1.
int freshnessBucket(qint64 timeMsecs, qint64 nowMsecs)
{
    const qint64 age = nowMsecs - timeMsecs;
    if (age < 3 * kHourMs)
        return 1;
    if (age < 8 * kHourMs)
        return 2;
    if (age < 24 * kHourMs)
        return 3;
    return 4;
}

int geographicTier(const QStringList &regions, const QString &preferredRegion)
{
    return tierAgainst(regions, AppRegions::normalize(preferredRegion));
}

QList<FeedItem> byMainFeed(const QList<FeedItem> &items, const QSet<QString> &listenedIds,
                           const QString &preferredRegion)
{
    if (items.isEmpty())
        return items;
    return byMainFeed(items, listenedIds, preferredRegion, AppRoot::current().scheduler().now());
}

QList<FeedItem> byMainFeed(const QList<FeedItem> &items, const QSet<QString> &listenedIds,
                           const QString &preferredRegion, const QDateTime &now)
{
    if (items.isEmpty())
        return items;
    const qint64 nowMs = now.toMSecsSinceEpoch();
    // Normalised once here rather than through geographicTier, which would repeat it for each
    // item.
    const std::optional<QString> preferred = AppRegions::normalize(preferredRegion);

    struct Key
    {
        int bucket;
        int tier;
        qint64 time;
        qsizetype index;
    };
    std::vector<Key> unlistened;
    std::vector<Key> listened;
    unlistened.reserve(size_t(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i) {
        const FeedItem &item = items.at(i);
        const qint64 time = ingestionMsecs(item);
        if (listenedIds.contains(item.id())) {
            // Bucket and tier stay 0 because listened items are sorted by time alone.
            listened.push_back({0, 0, time, i});
            continue;
        }
        // An attached article's regions replace the item's own, even when the article's list is
        // empty.
        const QStringList &regions = item.article() ? item.article()->regions() : item.regions();
        unlistened.push_back({freshnessBucket(time, nowMs), tierAgainst(regions, preferred), time, i});
    }
    std::stable_sort(unlistened.begin(), unlistened.end(), [](const Key &a, const Key &b) {
        // The times are swapped between the two sides so that newer comes first while bucket and
        // tier ascend. Bucket outweighs tier: a 1-hour-old story of tier 3 precedes a 4-hour-old
        // global one, as (1, 3) is less than (2, 1).
        return std::tie(a.bucket, a.tier, b.time) < std::tie(b.bucket, b.tier, a.time);
    });
    std::stable_sort(listened.begin(), listened.end(), [](const Key &a, const Key &b) { return a.time > b.time; });

    QList<FeedItem> out;
    out.reserve(items.size());
    for (const Key &key : unlistened)
        out.append(items.at(key.index));
    for (const Key &key : listened)
        out.append(items.at(key.index));
    return out;
}

QList<FeedItem> byHotFeed(const QList<FeedItem> &items, const QSet<QString> &listenedIds)
{
    // Without the spelled-out return type the lambda would return each id as a QString by value.
    return withListenedAtBottom(
        items, [](const FeedItem &item) -> const QString & { return item.id(); }, listenedIds);
}

QList<Article> byCreatedAtDesc(const QList<Article> &articles)
{
    if (articles.size() < 2)
        return articles;
    // The publication date is not consulted here: an article without a valid creation time is
    // keyed at the epoch.
    return sortedByKey<Article, qint64>(articles, creationMsecs, std::greater<qint64>());
}

QList<FeedItem> byPublishedAtDesc(const QList<FeedItem> &items)
{
    if (items.size() < 2)
        return items;
    return sortedByKey<FeedItem, qint64>(items, publicationMsecs, std::greater<qint64>());
}

QSet<QString> normalizedCategories(const QStringList &subscribed)
{
    QSet<QString> out;
    for (const QString &category : subscribed) {
        const QString key = category.trimmed().toLower();
        // Dropping blanks matters to overlapsCategories: a list holding only blank names becomes
        // an empty set, which accepts every article.
        if (!key.isEmpty())
            out.insert(key);
    }
    return out;
}

bool overlapsCategories(const QStringList &articleCategories, const QSet<QString> &normalizedSubscribed)
{
    // No subscriptions means no filter, so even an article without categories passes.
    if (normalizedSubscribed.isEmpty())
        return true;
    // Subscriptions are few: comparing in place beats building a lower-cased key per category.
    for (const QString &category : articleCategories) {
        for (const QString &subscribed : normalizedSubscribed) {
            if (sameName(category, subscribed))
                return true;
        }
    }
    return false;
}

bool overlapsCategories(const QStringList &articleCategories, const QStringList &subscribed)
{
    // Rebuilds the set on each call; when testing many articles, build it once and use the other
    // overload.
    return overlapsCategories(articleCategories, normalizedCategories(subscribed));
}

} // namespace ArticleRanking
