#pragma once

#include "data/models/feeditem.h"

#include <QList>
#include <QString>
#include <QStringList>

/// How the saved digest is put together from saved segments and saved articles. Pure rules.
namespace DigestOrder {

/// Segments first, then articles, all sorted by savedAt, oldest first (no time counts as
/// the start of the epoch); equal times keep that order.
[[nodiscard]] QList<FeedItem> merge(const QList<FeedItem> &segmentItems, const QList<FeedItem> &articleItems);

/// With at least two items and a non-empty custom order: the items named by the order, in
/// its order, then the rest in their incoming order. Items sharing an id collapse into the
/// later one, in the earlier one's place. Otherwise the items unchanged.
[[nodiscard]] QList<FeedItem> applyCustomOrder(const QList<FeedItem> &items, const QStringList &order);

/// A reorder gesture: the given items (those with an id) in the given order, followed by the
/// current items whose ids are not among them. Empty when no given item has an id.
[[nodiscard]] QList<FeedItem> reordered(const QList<FeedItem> &requested, const QList<FeedItem> &current);

[[nodiscard]] QStringList idsOf(const QList<FeedItem> &items);

} // namespace DigestOrder
