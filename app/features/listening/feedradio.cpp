#include "feedradio.h"

#include "features/listening/playbackbloc.h"

FeedRadioPlan planInstantFeedRadio(const QList<FeedItem> &loadedItems, const QSet<QString> &listenedIds,
                                   const QString &languageCode)
{
    const QString noNarrated = QString::fromUtf16(kNoNarratedStoriesKey);
    if (loadedItems.isEmpty())
        return {std::nullopt, noNarrated};
    QList<FeedItem> candidates;
    for (const FeedItem &item : loadedItems) {
        if (!listenedIds.contains(item.id()) && item.hasAudio(languageCode))
            candidates.append(item.forLanguage(languageCode));
    }
    if (candidates.isEmpty()) {
        for (const FeedItem &item : loadedItems) {
            if (item.hasAudio(languageCode))
                candidates.append(item.forLanguage(languageCode));
        }
    }
    if (candidates.isEmpty())
        return {std::nullopt, noNarrated};
    return {PlayFeedRadioQueue{candidates, languageCode}, QString()};
}

QString startInstantFeedRadio(PlaybackBloc &playback, const QList<FeedItem> &loadedItems,
                              const QSet<QString> &listenedIds, const QString &languageCode)
{
    FeedRadioPlan plan = planInstantFeedRadio(loadedItems, listenedIds, languageCode);
    if (plan.queue)
        playback.add(std::move(*plan.queue));
    return plan.noticeKey;
}
