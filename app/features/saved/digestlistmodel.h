#pragma once

#include "core/keyedlistmodel.h"
#include "data/models/feeditem.h"

#include <QList>
#include <QSet>
#include <QtQml/qqmlregistration.h>

/// The digest page's shown list. Updates are keyed by item id: rows are removed, moved,
/// inserted or changed, never reset, so cards keep their place and pictures.
class DigestListModel : public KeyedListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by SavedPageController")
public:
    enum Role {
        ArticleIdRole = Qt::UserRole + 1,
        ItemRole,
        ListenedRole,
        IsSegmentRole,
    };
    Q_ENUM(Role)

    using KeyedListModel::KeyedListModel;

    /// Brings the rows to items; listened marks the rows drawn as heard.
    void update(const QList<FeedItem> &items, const QSet<QString> &listened);
    [[nodiscard]] QList<FeedItem> itemList() const;
    /// The item at row, or an empty item when out of range.
    Q_INVOKABLE FeedItem itemAt(int row) const { return m_rows.value(row).item; }

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    struct Row
    {
        FeedItem item;
        bool listened = false;
    };
    QList<Row> m_rows;
};
