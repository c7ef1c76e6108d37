#pragma once

#include "data/models/feeditem.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

/// The feed's stories for QML list views, refilled from the controller's state.
class FeedListModel : public QAbstractListModel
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
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    void reset(QList<FeedItem> items);
    [[nodiscard]] const QList<FeedItem> &itemList() const { return m_items; }
    /// The item at row, or an empty item when out of range.
    Q_INVOKABLE FeedItem itemAt(int row) const { return m_items.value(row); }

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    QList<FeedItem> m_items;
};
