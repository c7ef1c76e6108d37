/*
 * Holds one list of segments and serves it as a flat Qt model, either field by field or as a whole
 * FeedItem built on request. update() is the way rows change: it lets syncRows() bring m_segments
 * to the new list and then reports a changed size.
 */
#include "segmentlistmodel.h"

#include <algorithm>

void SegmentListModel::update(const QList<DailySegment> &segments)
{
    // Has to be read before syncRows() alters m_segments. Swapping one segment for another changes
    // rows but not the count, so countChanged stays silent.
    const int before = count();
    // Records compare by identity: a segment loaded again counts as changed, a state
    // republished with the very same records changes nothing.
    syncRows(
        m_segments, segments, [](const DailySegment &segment) { return segment.id(); },
        [](const DailySegment &a, const DailySegment &b) { return a == b; });
    if (count() != before)
        Q_EMIT countChanged();
}

FeedItem SegmentListModel::itemAt(int row) const
{
    if (row < 0 || row >= count())
        return {};
    return FeedItem::fromSegment(m_segments.at(row));
}

int SegmentListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list has children only under the invalid root index; a valid parent must answer 0.
    return parent.isValid() ? 0 : count();
}

QVariant SegmentListModel::data(const QModelIndex &index, int role) const
{
    // Once this passes, the row lies within m_segments, which the at() below requires.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const DailySegment &segment = m_segments.at(index.row());
    switch (role) {
    case SegmentIdRole: return segment.id();
    case CategoryRole: return segment.category();
    case SubcategoryRole: return segment.subcategory();
    case Qt::DisplayRole:
    case TitleRole: return segment.title();
    case ItemRole: return QVariant::fromValue(FeedItem::fromSegment(segment));
    default: return {};
    }
}

QHash<int, QByteArray> SegmentListModel::roleNames() const
{
    return {{SegmentIdRole, "segmentId"},
            {CategoryRole, "category"},
            {SubcategoryRole, "subcategory"},
            {TitleRole, "title"},
            {ItemRole, "item"}};
}
