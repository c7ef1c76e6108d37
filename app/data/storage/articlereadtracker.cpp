/*
 * Keeps the stored set of opened article ids: mark loads it if needed, adds the id and signals a
 * real change, while isRead and readIds answer from memory without loading.
 */
#include "articlereadtracker.h"

ArticleReadTracker::ArticleReadTracker(PreferenceStore &store, QObject *parent)
    : QObject(parent)
    , m_ids(store, QString::fromLatin1(kKey))
{
}

void ArticleReadTracker::ensureLoaded()
{
    if (m_ids.ensureLoaded())
        Q_EMIT readIdsChanged(m_ids.ids());
}

bool ArticleReadTracker::isRead(const QString &articleId) const
{
    return m_ids.contains(articleId);
}

void ArticleReadTracker::mark(const QString &articleId)
{
    if (articleId.isEmpty())
        return;
    ensureLoaded();
    if (m_ids.insert(articleId))
        Q_EMIT readIdsChanged(m_ids.ids());
}

QSet<QString> ArticleReadTracker::readIds() const
{
    return m_ids.ids();
}
