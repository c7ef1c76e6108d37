/*
 * Turns playback state into a media item and a transport state. publishPlaybackState() chooses the
 * texts, the id and the processing state, publish() fills the gaps and stores the result, and
 * changed() fires only when something differs.
 */
#include "audioplayerhandler.h"

using namespace Qt::StringLiterals;

AudioPlayerHandler::AudioPlayerHandler(QObject *parent)
    : QObject(parent)
{
    publishIdle();
}

void AudioPlayerHandler::publish(const QString &album, std::chrono::milliseconds duration, const QString &artworkUrl,
                                 const std::optional<QString> &id, bool playing, std::chrono::milliseconds position,
                                 MediaProcessingState processingState, std::optional<int> queueIndex,
                                 const QString &subtitle, const QString &title)
{
    // Without a title there is nothing to show, so the other arguments, playing included, are
    // ignored and the session goes idle.
    if (title.isEmpty()) {
        publishIdle();
        return;
    }
    MediaItem item;
    // The item always has an id: a fixed one replaces a missing or empty one.
    item.id = id && !id->isEmpty() ? *id : u"tidelark-audio"_s;
    item.title = title;
    item.album = album;
    item.artist = subtitle.isEmpty() ? u"Tidelark"_s : subtitle;
    item.duration = duration.count() > 0 ? duration : kFallbackDuration;
    const QUrl art(artworkUrl);
    const QString scheme = art.scheme().toLower();
    // Artwork with another scheme, or none, leaves artUri unset while the rest is still published.
    if (!artworkUrl.isEmpty() && art.isValid() && (scheme == u"http"_s || scheme == u"https"_s || scheme == u"file"_s))
        item.artUri = art;
    item.playable = true;
    item.displayTitle = title;
    item.displaySubtitle = subtitle;

    MediaTransportState transport = m_transport;
    transport.processingState = processingState;
    transport.playing = playing;
    transport.controls = {MediaControl::SkipToPrevious, playing ? MediaControl::Pause : MediaControl::Play,
                          MediaControl::SkipToNext};
    // Indexes into controls above, so all three buttons also appear in the compact view; keep both
    // lists in step.
    transport.compactControls = {0, 1, 2};
    transport.systemActions = {MediaAction::Seek, MediaAction::SeekForward, MediaAction::SeekBackward,
                               MediaAction::SkipToNext, MediaAction::SkipToPrevious};
    transport.position = position;
    transport.bufferedPosition = position;
    transport.speed = 1.0;
    transport.queueIndex = queueIndex;

    // Position is part of the comparison, so a moved position emits changed() while an exact
    // repeat does not.
    if (m_item == item && m_transport == transport)
        return;
    m_item = std::move(item);
    m_transport = std::move(transport);
    Q_EMIT changed();
}

void AudioPlayerHandler::publishIdle()
{
    MediaTransportState idle;
    // A new handler already equals the idle state, so the constructor's call emits nothing.
    if (!m_item && m_transport == idle)
        return;
    m_item.reset();
    m_transport = idle;
    Q_EMIT changed();
}

void publishPlaybackState(AudioPlayerHandler &handler, const PlaybackState &state)
{
    const bool playing = state.status == PlaybackStatus::Playing;
    MediaProcessingState processing = MediaProcessingState::Idle;
    // Stopped keeps the Idle set above; Playing and Paused share Ready and differ only in the
    // playing flag.
    switch (state.status) {
    case PlaybackStatus::Preparing: processing = MediaProcessingState::Buffering; break;
    case PlaybackStatus::Completed: processing = MediaProcessingState::Completed; break;
    case PlaybackStatus::Playing:
    case PlaybackStatus::Paused: processing = MediaProcessingState::Ready; break;
    case PlaybackStatus::Stopped: break;
    }
    // The story's source name wins over the state's own subtitle, which serves when there is no
    // story or its source is blank.
    const QString subtitle =
        state.feedItem && !state.feedItem->sourceName().isEmpty() ? state.feedItem->sourceName() : state.subtitle;
    QString album = u"Tidelark Digest"_s;
    // A running queue keeps one album name across its stories; a story played alone shows its
    // category, if it has one.
    if (!state.isDigestQueueActive && state.feedItem)
        album = state.feedItem->category().isEmpty() ? u"Tidelark Digest"_s : state.feedItem->category();
    const std::optional<QString> id = state.feedItem ? std::optional<QString>(state.feedItem->id()) : std::nullopt;
    handler.publish(album, state.duration.count() > 0 ? state.duration : AudioPlayerHandler::kFallbackDuration,
                    state.imageUrl, id, playing, state.position, processing, state.queuePosition, subtitle,
                    state.title);
}
