/*
 * Turns media keys and desktop requests into playback calls. The MediaTransport functions check
 * the playback state first and do nothing when a request does not apply, so their callers need no
 * checks of their own. For keys, the event filter picks up the press at a window, handleKey maps
 * it to one of those functions, and its result decides whether the event ends there.
 */
#include "mediakeys.h"

#include "features/listening/playbackbloc.h"
#include "features/listening/playerrules.h"

#include <QKeyEvent>
#include <QWindow>

MediaKeys::MediaKeys(PlaybackBloc &playback, QObject *parent)
    : QObject(parent)
    , m_playback(&playback)
{
}

namespace MediaTransport {

void play(PlaybackBloc &playback)
{
    // Only a paused story is resumed, so Play during preparation or with nothing loaded leaves the
    // controller alone.
    if (playback.state().status == PlaybackStatus::Paused)
        playback.resume();
}

void pause(PlaybackBloc &playback)
{
    if (playback.isPlaying())
        playback.pause();
}

void playPause(PlaybackBloc &playback)
{
    if (playback.isActive())
        playback.togglePlayPause();
}

void stop(PlaybackBloc &playback)
{
    if (playback.isActive())
        playback.stop();
}

bool canGoNext(const PlaybackBloc &playback)
{
    return PlayerRules::nextEnabled(playback.queuePosition(), playback.queueLength());
}

bool canGoPrevious(const PlaybackBloc &playback)
{
    return PlayerRules::previousEnabled(playback.queuePosition(), playback.queueLength());
}

void next(PlaybackBloc &playback)
{
    if (canGoNext(playback))
        playback.next();
}

void previous(PlaybackBloc &playback)
{
    if (canGoPrevious(playback))
        playback.previous();
}

} // namespace MediaTransport

bool MediaKeys::handleKey(int key)
{
    // The controller is held weakly: once it is gone, media keys count as unhandled and travel on.
    if (!m_playback)
        return false;
    PlaybackBloc &playback = *m_playback;
    switch (key) {
    // A media key counts as handled even when the function's own check turned the request down.
    case Qt::Key_MediaTogglePlayPause: MediaTransport::playPause(playback); return true;
    case Qt::Key_MediaPlay: MediaTransport::play(playback); return true;
    case Qt::Key_MediaPause: MediaTransport::pause(playback); return true;
    case Qt::Key_MediaStop: MediaTransport::stop(playback); return true;
    case Qt::Key_MediaNext: MediaTransport::next(playback); return true;
    case Qt::Key_MediaPrevious: MediaTransport::previous(playback); return true;
    default: return false;
    }
}

bool MediaKeys::eventFilter(QObject *watched, QEvent *event)
{
    // A key event reaches the window first and is then handed on to its focused item: acting
    // only at the window acts once.
    if (event->type() == QEvent::KeyPress && qobject_cast<QWindow *>(watched)) {
        if (handleKey(static_cast<QKeyEvent *>(event)->key())) {
            event->accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
