#include "feedlistmodel.h"

namespace {

// Every value a role shows; another copy of the same story that looks the same is no change.
bool looksSame(const FeedItem &a, const FeedItem &b)
{
    if (a == b)
        return true;
    // Two builds of one story from the same record in the same language read their texts and
    // addresses from that record, so only what the item keeps itself can differ; this skips
    // decoding every title on each refresh.
    const FeedItem::Fields &fa = a.fields();
    const FeedItem::Fields &fb = b.fields();
    if (fa.article && fb.article && *fa.article == *fb.article && fa.language && fa.language == fb.language
        && !fa.segment && !fb.segment) {
        return fa.sourceName == fb.sourceName && fa.timeAgo == fb.timeAgo && fa.category == fb.category
               && fa.categories == fb.categories && fa.tags == fb.tags && fa.isHot == fb.isHot
               && fa.readTimeMinutes == fb.readTimeMinutes;
    }
    return (a.title() == b.title() && a.summary() == b.summary() && a.imageUrl() == b.imageUrl()
            && a.sourceName() == b.sourceName() && a.timeAgo() == b.timeAgo() && a.category() == b.category()
            && a.isHot() == b.isHot() && a.audioUrl() == b.audioUrl() && a.readTimeMinutes() == b.readTimeMinutes()
            && a.isSegment() == b.isSegment());
}

} // namespace

void FeedListModel::update(const QList<FeedItem> &items)
{
    syncRows(
        m_items, items, [](const FeedItem &item) { return item.id(); }, looksSame);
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
    case TitleRole: return item.title();
    case ArticleIdRole: return item.id();
    case SummaryRole: return item.summary();
    case ImageUrlRole: return item.imageUrl();
    case SourceNameRole: return item.sourceName();
    case TimeAgoRole: return item.timeAgo();
    case CategoryRole: return item.category();
    case IsHotRole: return item.isHot();
    case AudioUrlRole: return item.audioUrl().value_or(QString());
    case ReadTimeMinutesRole: return item.readTimeMinutes() ? QVariant(*item.readTimeMinutes()) : QVariant();
    case IsSegmentRole: return item.isSegment();
    case ItemRole: return QVariant::fromValue(item);
    default: return {};
    }
}

QHash<int, QByteArray> FeedListModel::roleNames() const
{
    return {{ArticleIdRole, "articleId"},   {TitleRole, "title"},
            {SummaryRole, "summary"},       {ImageUrlRole, "imageUrl"},
            {SourceNameRole, "sourceName"}, {TimeAgoRole, "timeAgo"},
            {CategoryRole, "category"},     {IsHotRole, "isHot"},
            {AudioUrlRole, "audioUrl"},     {ReadTimeMinutesRole, "readTimeMinutes"},
            {IsSegmentRole, "isSegment"},   {ItemRole, "story"}};
}
