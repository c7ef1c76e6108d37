#pragma once

#include <QObject>
#include <QPointer>

class PlaybackBloc;

/// The transport as the desktop's controls use it (media keys, MPRIS): each call does what the
/// dock's button does and nothing when that button would be disabled.
namespace MediaTransport {
void play(PlaybackBloc &playback);
void pause(PlaybackBloc &playback);
void playPause(PlaybackBloc &playback);
void stop(PlaybackBloc &playback);
[[nodiscard]] bool canGoNext(const PlaybackBloc &playback);
[[nodiscard]] bool canGoPrevious(const PlaybackBloc &playback);
void next(PlaybackBloc &playback);
void previous(PlaybackBloc &playback);
} // namespace MediaTransport

/// The keyboard's media keys while a window of the program has the focus: play, pause,
/// play/pause, stop, next and previous act as the dock's buttons do. Installed on the
/// application; a key is taken once, where it reaches the window.
class MediaKeys : public QObject
{
    Q_OBJECT
public:
    explicit MediaKeys(PlaybackBloc &playback, QObject *parent = nullptr);

    /// Acts on a media key; false for any other key.
    bool handleKey(int key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<PlaybackBloc> m_playback;
};
