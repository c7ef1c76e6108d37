/*
 * Runs a one-shot timer for the story shown and marks it read on expiry; a new id restarts the
 * timer, but only once QML has finished building the object.
 */
#include "readmarker.h"

#include "data/storage/articlereadtracker.h"
#include "main/approot.h"

ReadMarker::ReadMarker(QObject *parent)
    : QObject(parent)
{
}

ReadMarker::~ReadMarker()
{
    m_timer.cancel();
}

void ReadMarker::componentComplete()
{
    m_complete = true;
    AppRoot::current().get<ArticleReadTracker>().ensureLoaded();
    arm();
}

void ReadMarker::setArticleId(const QString &id)
{
    if (id == m_articleId)
        return;
    m_articleId = id;
    Q_EMIT articleIdChanged();
    // Another story shown here gets its own full ten seconds.
    if (m_complete)
        arm();
}

void ReadMarker::arm()
{
    m_timer.cancel();
    if (m_marked) {
        m_marked = false;
        Q_EMIT markedChanged();
    }
    // With an empty id the old timer stays cancelled and marked stays false.
    if (m_articleId.isEmpty())
        return;
    m_timer = AppRoot::current().scheduler().singleShot(kDelay, this, [this] {
        // Still the id the timer began with, since a change re-arms first.
        AppRoot::current().get<ArticleReadTracker>().mark(m_articleId);
        m_marked = true;
        Q_EMIT markedChanged();
    });
}
