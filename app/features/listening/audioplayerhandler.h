#pragma once

#include "features/listening/playbackstate.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

/// The now-playing item a system media session shows.
struct MediaItem
{
    QString id;
    QString title;
    QString album;
    QString artist;
    std::chrono::milliseconds duration{0};
    std::optional<QUrl> artUri;
    bool playable = true;
    QString displayTitle;
    QString displaySubtitle;
    bool operator==(const MediaItem &) const = default;
};

enum class MediaProcessingState { Idle, Buffering, Ready, Completed };
enum class MediaControl { SkipToPrevious, Play, Pause, SkipToNext };
enum class MediaAction { Seek, SeekForward, SeekBackward, SkipToNext, SkipToPrevious };

/// The transport a system media session shows.
struct MediaTransportState
{
    MediaProcessingState processingState = MediaProcessingState::Idle;
    bool playing = false;
    QList<MediaControl> controls;
    QList<int> compactControls;
    QList<MediaAction> systemActions;
    std::chrono::milliseconds position{0};
    std::chrono::milliseconds bufferedPosition{0};
    double speed = 1.0;
    std::optional<int> queueIndex;
    bool operator==(const MediaTransportState &) const = default;
};

/// The media-session bridge: keeps the latest media item and transport state as observable
/// values. Not connected to an operating-system media service in this build.
class AudioPlayerHandler : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kFallbackDuration{90000};

    /// Published idle at creation.
    explicit AudioPlayerHandler(QObject *parent = nullptr);

    void publish(const QString &album, std::chrono::milliseconds duration, const QString &artworkUrl,
                 const std::optional<QString> &id, bool playing, std::chrono::milliseconds position,
                 MediaProcessingState processingState, std::optional<int> queueIndex, const QString &subtitle,
                 const QString &title);
    void publishIdle();

    [[nodiscard]] const std::optional<MediaItem> &mediaItem() const { return m_item; }
    [[nodiscard]] const MediaTransportState &transportState() const { return m_transport; }

Q_SIGNALS:
    void changed();

private:
    std::optional<MediaItem> m_item;
    MediaTransportState m_transport;
};

/// Derives what the media session shows from the controller's state and publishes it.
void publishPlaybackState(AudioPlayerHandler &handler, const PlaybackState &state);
