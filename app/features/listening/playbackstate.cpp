/*
 * Derives a new playback state from an existing one and tells whether a given story is the one
 * loaded. copyWith copies the state, lays the present fields of Changes over it and applies the
 * clear flags last, so a flag beats a value passed in the same call. isPlayingArticle narrows
 * isCurrentArticle to the Playing status.
 */
#include "playbackstate.h"

PlaybackState PlaybackState::copyWith(const Changes &c) const
{
    PlaybackState next = *this;
    if (c.status)
        next.status = *c.status;
    if (c.source)
        next.source = *c.source;
    if (c.title)
        next.title = *c.title;
    if (c.subtitle)
        next.subtitle = *c.subtitle;
    if (c.imageUrl)
        next.imageUrl = *c.imageUrl;
    if (c.position)
        next.position = *c.position;
    if (c.duration)
        next.duration = *c.duration;
    if (c.languageCode)
        next.languageCode = *c.languageCode;
    if (c.voiceStyle)
        next.voiceStyle = *c.voiceStyle;
    // The optional is assigned whole because the target is optional too. Absent means keep, so
    // emptying this field or the two queue fields takes a clear flag.
    if (c.feedItem)
        next.feedItem = c.feedItem;
    if (c.queuePosition)
        next.queuePosition = c.queuePosition;
    if (c.queueLength)
        next.queueLength = c.queueLength;
    if (c.isDigestQueueActive)
        next.isDigestQueueActive = *c.isDigestQueueActive;
    if (c.isFeedRadioActive)
        next.isFeedRadioActive = *c.isFeedRadioActive;
    if (c.hasDigestOpeningPlayed)
        next.hasDigestOpeningPlayed = *c.hasDigestOpeningPlayed;
    if (c.prepareProgress)
        next.prepareProgress = *c.prepareProgress;
    if (c.clearFeedItem)
        next.feedItem.reset();
    if (c.clearQueue) {
        next.queuePosition.reset();
        next.queueLength.reset();
    }
    if (c.clearDigestSession) {
        next.isDigestQueueActive = false;
        next.isFeedRadioActive = false;
        next.prepareProgress = 0;
    }
    return next;
}

bool PlaybackState::isCurrentArticle(const QString &id, const QString &title) const
{
    // In the stopped and completed states no story is current, even if a title or item is still
    // set.
    if (status != PlaybackStatus::Preparing && status != PlaybackStatus::Playing && status != PlaybackStatus::Paused)
        return false;
    // With an id and a loaded item the id alone decides, so equal titles do not rescue a different
    // id. The title counts only when one of them is missing.
    if (!id.isEmpty() && feedItem)
        return feedItem->id() == id;
    if (!title.isEmpty())
        return this->title == title;
    return false;
}

bool PlaybackState::isPlayingArticle(const QString &id, const QString &title) const
{
    return isCurrentArticle(id, title) && status == PlaybackStatus::Playing;
}
