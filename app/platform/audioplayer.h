#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>
#include <stdexcept>

/// What a player plays: a streamed URL or a packaged asset (a path under the asset root,
/// such as "audio/intros/intro_1.wav").
struct AudioSource
{
    enum class Kind { Url, Asset };
    Kind kind = Kind::Url;
    QString location;

    static AudioSource url(QString location) { return {Kind::Url, std::move(location)}; }
    static AudioSource asset(QString path) { return {Kind::Asset, std::move(path)}; }
    bool operator==(const AudioSource &) const = default;
};

/// Transport state a player reports.
enum class PlayerState { Stopped, Playing, Paused, Completed, Disposed };

/// Lower-case name of a player state, as written in log lines ("playing").
QString playerStateName(PlayerState state);

/// What a player does at the end of its source.
enum class ReleaseMode { Stop, Loop };

/// How a player asks the platform for output. On the desktop there is no audio focus and no
/// silent switch, so this is recorded but changes nothing.
struct AudioContext
{
    bool systemRoute = true;
    bool takeAudioFocus = true;
    bool respectSilentSwitch = false;
    bool stayAwake = true;
    bool operator==(const AudioContext &) const = default;
};

/// A failed player call (the source cannot be loaded, the player is gone).
class AudioPlayerError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// One audio player with an id. Calls are awaitable: a call finishes once the player has
/// carried it out (for play: once the source is loaded and playing) and throws
/// AudioPlayerError when it cannot. Several players can sound at once.
class AudioPlayer : public QObject
{
    Q_OBJECT
public:
    explicit AudioPlayer(QString playerId, QObject *parent = nullptr)
        : QObject(parent)
        , m_playerId(std::move(playerId))
    {
    }

    [[nodiscard]] QString playerId() const { return m_playerId; }

    /// Sets the source and starts it; with a volume, that volume is applied first.
    virtual QCoro::Task<> play(AudioSource source, std::optional<double> volume = std::nullopt) = 0;
    virtual QCoro::Task<> pause() = 0;
    /// Continues a paused player (or restarts a stopped or completed source from the top).
    virtual QCoro::Task<> resume() = 0;
    virtual QCoro::Task<> stop() = 0;
    virtual QCoro::Task<> seek(std::chrono::milliseconds position) = 0;
    virtual QCoro::Task<> setVolume(double volume) = 0;
    virtual QCoro::Task<> setPlaybackRate(double rate) = 0;
    virtual QCoro::Task<> setReleaseMode(ReleaseMode mode) = 0;
    virtual QCoro::Task<> setAudioContext(AudioContext context) = 0;
    /// Current position; nullopt when the player cannot tell.
    virtual QCoro::Task<std::optional<std::chrono::milliseconds>> getCurrentPosition() = 0;
    /// Length of the loaded source; nullopt while unknown.
    virtual QCoro::Task<std::optional<std::chrono::milliseconds>> getDuration() = 0;
    [[nodiscard]] virtual PlayerState state() const = 0;
    /// Releases the player; it plays nothing afterwards.
    virtual void dispose() = 0;

    /// The process-wide audio context (every player of the application uses the same one).
    static void setGlobalAudioContext(const AudioContext &context);
    [[nodiscard]] static AudioContext globalAudioContext();

Q_SIGNALS:
    void positionChanged(std::chrono::milliseconds position);
    void durationChanged(std::chrono::milliseconds duration);
    void playerStateChanged(PlayerState state);
    /// The source played to its end (never emitted while looping).
    void completed();
    /// Diagnostic messages from the player.
    void log(const QString &message);

private:
    QString m_playerId;
};
