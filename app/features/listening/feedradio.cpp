/*
 * Chooses the stories for the instant radio and hands them to playback. Planning is a pure
 * function of its arguments, and startInstantFeedRadio() alone touches the controller.
 */
#include "feedradio.h"

#include "features/listening/playbackbloc.h"

#include <algorithm>

FeedRadioPlan planInstantFeedRadio(const QList<FeedItem> &loadedItems, const QSet<QString> &listenedIds,
                                   const QString &languageCode, const QString &justHeardId)
{
    const QString noNarrated = QString::fromUtf16(kNoNarratedStoriesKey);
    if (loadedItems.isEmpty())
        return {std::nullopt, noNarrated};
    QList<FeedItem> candidates;
    for (const FeedItem &item : loadedItems) {
        if (!listenedIds.contains(item.id()) && item.hasAudio(languageCode))
            candidates.append(item.forLanguage(languageCode));
    }
    // Everything narrated was already heard, so the listened set is ignored and the radio repeats
    // stories instead of refusing to start.
    if (candidates.isEmpty()) {
        for (const FeedItem &item : loadedItems) {
            if (item.hasAudio(languageCode))
                candidates.append(item.forLanguage(languageCode));
        }
    }
    if (candidates.isEmpty())
        return {std::nullopt, noNarrated};
    // The story still in the listener's ear (not yet marked listened, or everything was) goes
    // to the end rather than being replayed first.
    if (!justHeardId.isEmpty()) {
        // Stable, so the feed order survives: a, b, c with a just heard becomes b, c, a. If a is
        // the only candidate it stays first and plays again.
        std::stable_partition(candidates.begin(), candidates.end(),
                              [&](const FeedItem &item) { return item.id() != justHeardId; });
    }
    return {PlayFeedRadioQueue{candidates, languageCode}, QString()};
}

QString startInstantFeedRadio(PlaybackBloc &playback, const QList<FeedItem> &loadedItems,
                              const QSet<QString> &listenedIds, const QString &languageCode, const QString &justHeardId)
{
    FeedRadioPlan plan = planInstantFeedRadio(loadedItems, listenedIds, languageCode, justHeardId);
    // Without a queue nothing is sent, so whatever is playing goes on and the caller just gets the
    // notice key.
    if (plan.queue)
        playback.add(std::move(*plan.queue));
    return plan.noticeKey;
}
