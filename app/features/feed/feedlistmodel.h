#pragma once

#include "core/keyedlistmodel.h"
#include "data/models/feeditem.h"

#include <QList>
#include <QtQml/qqmlregistration.h>

/// The feed's stories for QML list views, brought to the controller's state by story id.
class FeedListModel : public KeyedListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by FeedBloc")
public:
    enum Role {
        ArticleIdRole = Qt::UserRole + 1,
        TitleRole,
        SummaryRole,
        ImageUrlRole,
        SourceNameRole,
        TimeAgoRole,
        CategoryRole,
        IsHotRole,
        AudioUrlRole,
        ReadTimeMinutesRole,
        IsSegmentRole,
        /// The whole story, for delegates that read more than the roles above.
        ItemRole,
    };
    Q_ENUM(Role)

    using KeyedListModel::KeyedListModel;

    /// Moves, inserts, removes and changes rows (by id) until they are items.
    void update(const QList<FeedItem> &items);
    [[nodiscard]] const QList<FeedItem> &itemList() const { return m_items; }
    /// The item at row, or an empty item when out of range.
    Q_INVOKABLE FeedItem itemAt(int row) const { return m_items.value(row); }

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    QList<FeedItem> m_items;
};
