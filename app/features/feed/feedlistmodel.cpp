#include "feedlistmodel.h"

void FeedListModel::reset(QList<FeedItem> items)
{
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
}

int FeedListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant FeedListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const FeedItem &item = m_items.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return item.title();
    case ArticleIdRole:
        return item.id();
    case SummaryRole:
        return item.summary();
    case ImageUrlRole:
        return item.imageUrl();
    case SourceNameRole:
        return item.sourceName();
    case TimeAgoRole:
        return item.timeAgo();
    case CategoryRole:
        return item.category();
    case IsHotRole:
        return item.isHot();
    case AudioUrlRole:
        return item.audioUrl().value_or(QString());
    case ReadTimeMinutesRole:
        return item.readTimeMinutes() ? QVariant(*item.readTimeMinutes()) : QVariant();
    case IsSegmentRole:
        return item.isSegment();
    default:
        return {};
    }
}

QHash<int, QByteArray> FeedListModel::roleNames() const
{
    return {{ArticleIdRole, "articleId"},   {TitleRole, "title"},         {SummaryRole, "summary"},
            {ImageUrlRole, "imageUrl"},     {SourceNameRole, "sourceName"}, {TimeAgoRole, "timeAgo"},
            {CategoryRole, "category"},     {IsHotRole, "isHot"},         {AudioUrlRole, "audioUrl"},
            {ReadTimeMinutesRole, "readTimeMinutes"}, {IsSegmentRole, "isSegment"}};
}
