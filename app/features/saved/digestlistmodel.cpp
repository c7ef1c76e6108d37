#include "digestlistmodel.h"

#include <QHash>

namespace {

int indexOfId(const QList<FeedItem> &items, const QString &id, qsizetype from)
{
    for (qsizetype i = from; i < items.size(); ++i) {
        if (items.at(i).id() == id)
            return int(i);
    }
    return -1;
}

} // namespace

void DigestListModel::update(const QList<FeedItem> &items, const QSet<QString> &listened)
{
    // Rows whose id is gone (or repeated) leave first, from the end.
    QHash<QString, int> wanted;
    for (const FeedItem &item : items)
        ++wanted[item.id()];
    {
        QHash<QString, int> kept;
        for (int row = int(m_items.size()) - 1; row >= 0; --row) {
            const QString id = m_items.at(row).id();
            if (kept.value(id) < wanted.value(id)) {
                ++kept[id];
                continue;
            }
            beginRemoveRows({}, row, row);
            m_items.removeAt(row);
            m_listened.removeAt(row);
            endRemoveRows();
        }
    }
    // Then every place is filled in order: by moving a later row up or inserting a new one.
    for (int row = 0; row < items.size(); ++row) {
        const FeedItem &item = items.at(row);
        const bool heard = listened.contains(item.id());
        if (row < m_items.size() && m_items.at(row).id() == item.id()) {
            const bool changed = m_listened.at(row) != heard || !(m_items.at(row).savedAt() == item.savedAt())
                                 || m_items.at(row).title() != item.title();
            m_items[row] = item;
            m_listened[row] = heard;
            if (changed)
                Q_EMIT dataChanged(index(row), index(row));
            continue;
        }
        const int from = indexOfId(m_items, item.id(), row + 1);
        if (from >= 0) {
            beginMoveRows({}, from, from, {}, row);
            m_items.move(from, row);
            m_listened.move(from, row);
            endMoveRows();
            const bool changed = m_listened.at(row) != heard;
            m_items[row] = item;
            m_listened[row] = heard;
            if (changed)
                Q_EMIT dataChanged(index(row), index(row));
        } else {
            beginInsertRows({}, row, row);
            m_items.insert(row, item);
            m_listened.insert(row, heard);
            endInsertRows();
        }
    }
}

int DigestListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant DigestListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const FeedItem &item = m_items.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case ArticleIdRole:
        return item.id();
    case ItemRole:
        return QVariant::fromValue(item);
    case ListenedRole:
        return m_listened.at(index.row());
    case IsSegmentRole:
        return item.isSegment();
    default:
        return {};
    }
}

QHash<int, QByteArray> DigestListModel::roleNames() const
{
    return {{ArticleIdRole, "articleId"}, {ItemRole, "item"}, {ListenedRole, "listened"}, {IsSegmentRole, "isSegment"}};
}
