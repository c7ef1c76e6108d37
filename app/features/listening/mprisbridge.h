#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <functional>

class AudioPlayerHandler;
class PlaybackBloc;

/// Shows the media session to the desktop over D-Bus (MPRIS): the panel applet, the lock
/// screen, headset buttons and tools like playerctl read the now-playing story from the
/// media-session handler and drive the listening controller through the same calls as the
/// dock. Changes are announced only when a value changes, never for position ticks.
class MprisBridge : public QObject
{
    Q_OBJECT
public:
    static constexpr auto kServiceName = "org.mpris.MediaPlayer2.tidelark";
    static constexpr auto kObjectPath = "/org/mpris/MediaPlayer2";
    static constexpr auto kPlayerInterface = "org.mpris.MediaPlayer2.Player";

    MprisBridge(PlaybackBloc &playback, AudioPlayerHandler &session, QObject *parent = nullptr);
    ~MprisBridge() override;

    /// Publishes the player on connection (a second instance takes an ".instance<pid>" name).
    /// Without a bus it logs one line and returns false; nothing else changes.
    bool publishOn(QDBusConnection connection);
    /// The bus name taken, empty when not published.
    [[nodiscard]] QString serviceName() const { return m_service; }

    void setRaiseHandler(std::function<void()> raise) { m_raise = std::move(raise); }
    void setQuitHandler(std::function<void()> quit) { m_quit = std::move(quit); }

    /// The object path that names a story in Metadata ("mpris:trackid").
    [[nodiscard]] static QDBusObjectPath trackId(const QString &storyId);

    // Read by the D-Bus interfaces.
    [[nodiscard]] QString playbackStatus() const;
    [[nodiscard]] QVariantMap metadata() const;
    /// Microseconds.
    [[nodiscard]] qlonglong position() const;
    [[nodiscard]] double volume() const;
    /// The narration speed.
    [[nodiscard]] double rate() const;
    [[nodiscard]] bool canGoNext() const;
    [[nodiscard]] bool canGoPrevious() const;
    [[nodiscard]] bool canPlay() const;
    [[nodiscard]] bool canPause() const;
    [[nodiscard]] bool canSeek() const;

    // Called by the D-Bus interfaces.
    void play();
    void pause();
    void playPause();
    void stop();
    void next();
    void previous();
    /// offset in microseconds; past the end moves to the next item when there is one.
    void seek(qlonglong offset);
    /// Ignored unless track is the current story and position (microseconds) lies within it.
    void setPosition(const QDBusObjectPath &track, qlonglong position);
    void raise();
    void quit();
    /// Sets the narration speed, held to the offered range; 0 pauses; not a number is ignored.
    void setRate(double rate);

Q_SIGNALS:
    /// Microseconds.
    void seeked(qlonglong position);

private:
    [[nodiscard]] QVariantMap playerProperties() const;
    void announceChanges();

    QPointer<PlaybackBloc> m_playback;
    AudioPlayerHandler &m_session;
    QDBusConnection m_connection;
    QString m_service;
    QVariantMap m_announced;
    std::function<void()> m_raise;
    std::function<void()> m_quit;
};
