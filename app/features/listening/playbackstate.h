#pragma once

#include "data/models/feeditem.h"

#include <QList>
#include <QString>

#include <chrono>
#include <optional>
#include <variant>

/// Transport state. The controller publishes stopped, playing and paused; preparing and
/// completed exist for screens and the media session that test for them.
enum class PlaybackStatus { Stopped, Preparing, Playing, Paused, Completed };

/// What is loaded.
enum class PlaybackSource { None, Audio };

/// The listening controller's published state. Immutable; compared by value over every
/// field (the feed item by identity, as records have no value equality).
struct PlaybackState
{
    PlaybackStatus status = PlaybackStatus::Stopped;
    PlaybackSource source = PlaybackSource::None;
    QString title;
    QString subtitle;
    QString imageUrl;
    std::chrono::milliseconds position{0};
    std::chrono::milliseconds duration{0};
    QString languageCode;
    QString voiceStyle;
    std::optional<FeedItem> feedItem;
    std::optional<int> queuePosition;
    std::optional<int> queueLength;
    bool isDigestQueueActive = false;
    bool isFeedRadioActive = false;
    bool hasDigestOpeningPlayed = false;
    int prepareProgress = 0;

    bool operator==(const PlaybackState &) const = default;

    /// Arguments of copyWith: an absent field keeps the current value.
    struct Changes
    {
        std::optional<PlaybackStatus> status;
        std::optional<PlaybackSource> source;
        std::optional<QString> title;
        std::optional<QString> subtitle;
        std::optional<QString> imageUrl;
        std::optional<std::chrono::milliseconds> position;
        std::optional<std::chrono::milliseconds> duration;
        std::optional<QString> languageCode;
        std::optional<QString> voiceStyle;
        std::optional<FeedItem> feedItem;
        std::optional<int> queuePosition;
        std::optional<int> queueLength;
        std::optional<bool> isDigestQueueActive;
        std::optional<bool> isFeedRadioActive;
        std::optional<bool> hasDigestOpeningPlayed;
        std::optional<int> prepareProgress;
        /// feedItem becomes absent whatever was passed.
        bool clearFeedItem = false;
        /// queuePosition and queueLength become absent whatever was passed.
        bool clearQueue = false;
        /// Both session flags false and prepareProgress 0 whatever was passed;
        /// hasDigestOpeningPlayed is left alone.
        bool clearDigestSession = false;
    };

    [[nodiscard]] PlaybackState copyWith(const Changes &changes) const;

    /// Whether the story with this id (or, lacking a loaded item, this title) is loaded.
    [[nodiscard]] bool isCurrentArticle(const QString &id, const QString &title) const;
    /// isCurrentArticle and playing.
    [[nodiscard]] bool isPlayingArticle(const QString &id, const QString &title) const;
};

/// Play one story, or toggle pause/resume when it is already the current one.
struct PlayArticleTts
{
    QString text;
    QString title;
    QString subtitle;
    QString imageUrl;
    QString languageCode;
    FeedItem feedItem;
    bool operator==(const PlayArticleTts &) const = default;
};

/// Start the saved digest as one radio queue, or toggle it when it already runs.
struct PlaySavedQueue
{
    QList<FeedItem> items;
    QString languageCode;
    bool operator==(const PlaySavedQueue &) const = default;
};

/// Start the feed as one radio queue.
struct PlayFeedRadioQueue
{
    QList<FeedItem> items;
    QString languageCode;
    bool operator==(const PlayFeedRadioQueue &) const = default;
};

/// Play the queue's current item (sent by the controller to itself).
struct ContinueSavedQueue
{
    bool operator==(const ContinueSavedQueue &) const = default;
};

/// Next queue item, or skip the station opener.
struct PlayNext
{
    bool operator==(const PlayNext &) const = default;
};

/// Previous queue item, or skip the station opener.
struct PlayPrevious
{
    bool operator==(const PlayPrevious &) const = default;
};

/// Re-order the running queue without interrupting it.
struct UpdateSavedQueueOrder
{
    QList<FeedItem> items;
    bool operator==(const UpdateSavedQueueOrder &) const = default;
};

struct PausePlayback
{
    bool operator==(const PausePlayback &) const = default;
};

struct ResumePlayback
{
    bool operator==(const ResumePlayback &) const = default;
};

/// Move the narration.
struct SeekPlayback
{
    std::chrono::milliseconds position{0};
    bool operator==(const SeekPlayback &) const = default;
};

/// Stop and clear the session.
struct StopPlayback
{
    bool operator==(const StopPlayback &) const = default;
};

/// Stop, also forgetting that the intro played.
struct HardStopPlayback
{
    bool operator==(const HardStopPlayback &) const = default;
};

/// Silence everything at once and publish the initial state.
struct ImmediateHardStopPlayback
{
    bool operator==(const ImmediateHardStopPlayback &) const = default;
};

/// New narration position from the player.
struct UpdatePlaybackPosition
{
    std::chrono::milliseconds position{0};
    bool operator==(const UpdatePlaybackPosition &) const = default;
};

/// New narration duration from the player.
struct UpdatePlaybackDuration
{
    std::chrono::milliseconds duration{0};
    bool operator==(const UpdatePlaybackDuration &) const = default;
};

/// Every event the listening controller handles.
using PlaybackEvent =
    std::variant<PlayArticleTts, PlaySavedQueue, PlayFeedRadioQueue, ContinueSavedQueue, PlayNext, PlayPrevious,
                 UpdateSavedQueueOrder, PausePlayback, ResumePlayback, SeekPlayback, StopPlayback, HardStopPlayback,
                 ImmediateHardStopPlayback, UpdatePlaybackPosition, UpdatePlaybackDuration>;
