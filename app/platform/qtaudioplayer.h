#pragma once

#include "platform/audioplayer.h"
#include "platform/audioplayerasync.h"

#include <QAudioOutput>
#include <QMediaPlayer>

#include <memory>

/// AudioPlayer on Qt Multimedia: streams http(s) URLs and plays packaged assets, which are
/// embedded in the application and copied once into the cache directory (the media backend
/// reads files and network streams, not Qt resources). The media player and its output are
/// made on the first play: building them loads the media backend, which a run that never
/// plays should not pay for; volume, rate and loop settings given before wait for it.
class QtAudioPlayer final : public AudioPlayer
{
    Q_OBJECT
public:
    /// Whether a voice keeps its pitch when played faster or slower.
    enum class Pitch { FollowsRate, Kept };

    explicit QtAudioPlayer(QString playerId, QObject *parent = nullptr);
    QtAudioPlayer(QString playerId, Pitch pitch, QObject *parent = nullptr);
    ~QtAudioPlayer() override;

    QCoro::Task<> play(AudioSource source, std::optional<double> volume = std::nullopt) override;
    QCoro::Task<> pause() override;
    QCoro::Task<> resume() override;
    QCoro::Task<> stop() override;
    QCoro::Task<> seek(std::chrono::milliseconds position) override;
    QCoro::Task<> setVolume(double volume) override;
    QCoro::Task<> setPlaybackRate(double rate) override;
    QCoro::Task<> setReleaseMode(ReleaseMode mode) override;
    QCoro::Task<> setAudioContext(AudioContext context) override;
    QCoro::Task<std::optional<std::chrono::milliseconds>> getCurrentPosition() override;
    QCoro::Task<std::optional<std::chrono::milliseconds>> getDuration() override;
    [[nodiscard]] PlayerState state() const override { return m_state; }
    void dispose() override;

    /// A local file URL holding the packaged asset at path ("audio/music/bgm_1.m4a").
    /// Throws AudioPlayerError when the application carries no such asset.
    static QUrl assetFileUrl(const QString &path);

    /// Whether the tempo stage that keeps the pitch is in place (asked with Pitch::Kept); makes
    /// the media player when there is none yet.
    [[nodiscard]] bool keepsPitch();
    /// Whether the media player was made (by a play, or keepsPitch()).
    [[nodiscard]] bool hasMedia() const { return m_player != nullptr; }

private:
    void setState(PlayerState state);
    void notifyChange();
    void ensureUsable() const;
    void applyRate();
    static std::unique_ptr<QAudioOutput> makeOutput(Pitch pitch, bool *kept);
    QMediaPlayer &media();

    Pitch m_pitch;
    // The output is declared first so it outlives the player that plays into it.
    std::unique_ptr<QAudioOutput> m_output;
    std::unique_ptr<QMediaPlayer> m_player;
    bool m_keepsPitch = false;
    double m_volume = 1.0;
    double m_rate = 1.0;
    bool m_ratePending = false; // to be set once the source's length is known
    PlayerState m_state = PlayerState::Stopped;
    ReleaseMode m_releaseMode = ReleaseMode::Stop;
    AudioContext m_context;
    quint64 m_loadSerial = 0;
    QString m_loadError;
    OneShot<> m_changed;
};
