#pragma once

#include "data/models/dailysegment.h"

#include <QList>
#include <QString>
#include <QStringList>

/// The order of the day's segments: by category ("spiritual", "horoscope", "holidays",
/// "births", "events", then the rest), and inside a category by zodiac order, by the births
/// order (science, arts, history), or by subcategory and title.
namespace SegmentOrdering {

/// The category keys in display order.
[[nodiscard]] const QStringList &categoryOrder();
/// Position of a trimmed, lower-cased category in categoryOrder(); 99 for any other.
[[nodiscard]] int categoryRank(const QString &categoryKey);
/// Whether a goes before b.
[[nodiscard]] bool lessThan(const DailySegment &a, const DailySegment &b);
/// A sorted copy; keys are computed once per segment.
[[nodiscard]] QList<DailySegment> sorted(const QList<DailySegment> &segments);

} // namespace SegmentOrdering
