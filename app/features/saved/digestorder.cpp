/*
 * Builds the order of the saved digest from plain lists, with no state of its own. merge() gives
 * the order by save time, applyCustomOrder() lays a stored list of ids over it, reordered() turns
 * a drag result into a full list, and idsOf() yields the ids to store for the next
 * applyCustomOrder().
 */
#include "digestorder.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <vector>

namespace DigestOrder {

QList<FeedItem> merge(const QList<FeedItem> &segmentItems, const QList<FeedItem> &articleItems)
{
    std::vector<std::pair<qint64, FeedItem>> keyed;
    keyed.reserve(size_t(segmentItems.size() + articleItems.size()));
    const auto add = [&](const QList<FeedItem> &items) {
        for (const FeedItem &item : items) {
            // A missing or invalid time gets key 0, which puts the story ahead of those saved
            // after 1970.
            const auto &savedAt = item.savedAt();
            keyed.emplace_back(savedAt && savedAt->isValid() ? savedAt->toMSecsSinceEpoch() : 0, item);
        }
    };
    add(segmentItems);
    add(articleItems);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<FeedItem> out;
    out.reserve(qsizetype(keyed.size()));
    for (auto &entry : keyed)
        out.append(std::move(entry.second));
    return out;
}

QList<FeedItem> applyCustomOrder(const QList<FeedItem> &items, const QStringList &order)
{
    if (items.size() < 2 || order.isEmpty())
        return items;
    // One entry per id, at the first occurrence's place, holding the last occurrence.
    QList<FeedItem> unique;
    // Maps an id to its index in unique. Items a1, b, a2 (a1 and a2 sharing id a) leave unique as
    // a2, b; the order [b, a] then gives b, a2.
    QHash<QString, qsizetype> slot;
    for (const FeedItem &item : items) {
        const auto it = slot.constFind(item.id());
        if (it != slot.constEnd()) {
            unique[*it] = item;
        } else {
            slot.insert(item.id(), unique.size());
            unique.append(item);
        }
    }
    QList<FeedItem> out;
    out.reserve(unique.size());
    QSet<QString> placed;
    for (const QString &id : order) {
        const auto it = slot.constFind(id);
        // The stored order may name stories that have left the digest, or one id twice; both are
        // skipped.
        if (it == slot.constEnd() || placed.contains(id))
            continue;
        placed.insert(id);
        out.append(unique.at(*it));
    }
    for (const FeedItem &item : std::as_const(unique)) {
        if (!placed.contains(item.id()))
            out.append(item);
    }
    return out;
}

QList<FeedItem> reordered(const QList<FeedItem> &requested, const QList<FeedItem> &current)
{
    QList<FeedItem> out;
    QSet<QString> named;
    for (const FeedItem &item : requested) {
        if (item.id().isEmpty())
            continue;
        named.insert(item.id());
        out.append(item);
    }
    // Stops before the current items are added, so the caller can tell an unusable request from a
    // real reorder.
    if (out.isEmpty())
        return out;
    for (const FeedItem &item : current) {
        if (!named.contains(item.id()))
            out.append(item);
    }
    return out;
}

QStringList idsOf(const QList<FeedItem> &items)
{
    QStringList ids;
    ids.reserve(items.size());
    for (const FeedItem &item : items)
        ids.append(item.id());
    return ids;
}

} // namespace DigestOrder
