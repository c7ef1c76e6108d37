/*
 * Turns playback reports into a stored set of finished articles and sorts feed lists by it. record
 * decides whether a report counts and hands it to mark, which loads the set, adds the id and
 * signals when the set has changed. The const queries answer from memory without loading, so they
 * see an empty set until ensureLoaded or mark has run.
 */
#include "articlelistenprogress.h"

using namespace Qt::StringLiterals;

ArticleListenProgress::ArticleListenProgress(PreferenceStore &store, QObject *parent)
    : QObject(parent)
    , m_ids(store, QString::fromLatin1(kKey))
{
}

void ArticleListenProgress::ensureLoaded()
{
    if (m_ids.ensureLoaded())
        Q_EMIT listenedIdsChanged(m_ids.ids());
}

bool ArticleListenProgress::isListened(const QString &articleId) const
{
    return m_ids.contains(articleId);
}

void ArticleListenProgress::mark(const QString &articleId)
{
    if (articleId.isEmpty())
        return;
    ensureLoaded();
    // A repeated id makes insert return false, so nothing is signalled; a failed write throws out
    // of here before the signal.
    if (m_ids.insert(articleId))
        Q_EMIT listenedIdsChanged(m_ids.ids());
}

void ArticleListenProgress::record(const QString &articleId, std::chrono::milliseconds duration,
                                   std::chrono::milliseconds position)
{
    // Before the first load isListened says false even for a stored id. That is harmless: mark
    // then loads the set and insert turns the duplicate away.
    if (articleId.isEmpty() || duration.count() <= 0 || isListened(articleId))
        return;
    // position / duration >= 0.8, in whole numbers so 80 000 of 100 000 ms counts exactly.
    if (position.count() * 5 >= duration.count() * 4)
        mark(articleId);
}

QSet<QString> ArticleListenProgress::listenedIds() const
{
    return m_ids.ids();
}

QList<FeedItem> ArticleListenProgress::unlistenedOf(const QList<FeedItem> &items) const
{
    QList<FeedItem> out;
    out.reserve(items.size());
    for (const FeedItem &item : items) {
        if (!isListened(item.id()))
            out.append(item);
    }
    return out;
}

QList<FeedItem> ArticleListenProgress::withListenedAtBottom(const QList<FeedItem> &items,
                                                            const QSet<QString> &listenedIds)
{
    QList<FeedItem> out;
    out.reserve(items.size());
    QList<FeedItem> listened;
    for (const FeedItem &item : items) {
        if (listenedIds.contains(item.id()))
            listened.append(item);
        else
            out.append(item);
    }
    out.append(listened);
    return out;
}
