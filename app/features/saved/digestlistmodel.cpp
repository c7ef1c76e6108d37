/*
 * Turns saved stories and a set of heard ids into list rows for QML. update() builds the whole
 * target list and hands it to syncRows, which brings m_rows to it; the other methods read m_rows.
 */
#include "digestlistmodel.h"

void DigestListModel::update(const QList<FeedItem> &items, const QSet<QString> &listened)
{
    QList<Row> next;
    next.reserve(items.size());
    for (const FeedItem &item : items)
        next.append({item, listened.contains(item.id())});
    // Rows are paired by id. Within a pair the heard flag, save time and title decide whether the
    // row counts as changed.
    syncRows(
        m_rows, next, [](const Row &row) { return row.item.id(); },
        [](const Row &a, const Row &b) {
            return a.listened == b.listened && a.item.savedAt() == b.item.savedAt() && a.item.title() == b.item.title();
        });
}

QList<FeedItem> DigestListModel::itemList() const
{
    QList<FeedItem> items;
    items.reserve(m_rows.size());
    for (const Row &row : m_rows)
        items.append(row.item);
    return items;
}

int DigestListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent, which is itself a row, has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant DigestListModel::data(const QModelIndex &index, int role) const
{
    // Must come before m_rows.at(), which requires a row in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const FeedItem &item = m_rows.at(index.row()).item;
    switch (role) {
    case Qt::DisplayRole:
    case ArticleIdRole: return item.id();
    case ItemRole: return QVariant::fromValue(item);
    case ListenedRole: return m_rows.at(index.row()).listened;
    case IsSegmentRole: return item.isSegment();
    default: return {};
    }
}

QHash<int, QByteArray> DigestListModel::roleNames() const
{
    return {{ArticleIdRole, "articleId"}, {ItemRole, "item"}, {ListenedRole, "listened"}, {IsSegmentRole, "isSegment"}};
}
