#pragma once

#include "core/keyedlistmodel.h"
#include "data/models/dailysegment.h"
#include "data/models/feeditem.h"

#include <QList>
#include <QtQml/qqmlregistration.h>

/// One carousel's segments for QML, in display order, brought by id to each load's list.
class SegmentListModel : public KeyedListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by SegmentsBloc")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        SegmentIdRole = Qt::UserRole + 1,
        CategoryRole,
        SubcategoryRole,
        TitleRole,
        /// The segment as a story (FeedItem carrying the segment), for the buttons.
        ItemRole,
    };
    Q_ENUM(Role)

    using KeyedListModel::KeyedListModel;

    /// Moves, inserts, removes and changes rows (by id) until they are segments; the same
    /// segments in the same order change nothing.
    void update(const QList<DailySegment> &segments);
    [[nodiscard]] const QList<DailySegment> &segments() const { return m_segments; }
    [[nodiscard]] int count() const { return int(m_segments.size()); }
    /// The segment at row as a story, or an empty item when out of range.
    Q_INVOKABLE FeedItem itemAt(int row) const;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    QList<DailySegment> m_segments;
};
