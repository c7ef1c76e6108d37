#pragma once

#include "features/listening/playbackstate.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class PlaybackBloc;

/// What the instant feed radio does with the loaded feed: send the queue, or show a notice.
struct FeedRadioPlan
{
    std::optional<PlayFeedRadioQueue> queue;
    /// Localized-text key of the transient notice to show ("" when the radio starts).
    QString noticeKey;
    bool operator==(const FeedRadioPlan &) const = default;
};

/// The notice shown when the feed holds no narrated story.
inline constexpr auto kNoNarratedStoriesKey = u"radio.noNarratedStories";

/// Candidates are the loaded items not yet listened that have audio in the language, each
/// re-localised; when none, every item with audio; when still none, the notice. The story
/// just heard (justHeardId) never opens the radio while another candidate can: it moves last.
[[nodiscard]] FeedRadioPlan planInstantFeedRadio(const QList<FeedItem> &loadedItems, const QSet<QString> &listenedIds,
                                                 const QString &languageCode, const QString &justHeardId = {});

/// Plans the radio and sends its queue to the controller when there is one; returns the
/// notice key to show ("" when the radio started).
QString startInstantFeedRadio(PlaybackBloc &playback, const QList<FeedItem> &loadedItems,
                              const QSet<QString> &listenedIds, const QString &languageCode,
                              const QString &justHeardId = {});
