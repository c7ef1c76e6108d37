#pragma once

#include "core/scheduler.h"
#include "platform/audioplayer.h"
#include "platform/audioplayerasync.h"

#include <QHash>
#include <QSet>
#include <QStringList>

/// An AudioPlayer that plays in virtual time. A clip "plays" once its load delay has passed:
/// its position advances with the scheduler's clock, position updates come every tick and
/// completion comes at the clip's end. Each test sets clip lengths, failing, hanging and
/// silent sources. Every call takes effect at once and finishes at the next turn of the
/// scheduler, so callers really suspend.
class FakeAudioPlayer final : public AudioPlayer
{
    Q_OBJECT
public:
    FakeAudioPlayer(QString playerId, Scheduler &scheduler, QObject *parent = nullptr);

    // --- set by the test ---
    std::chrono::milliseconds defaultLength = std::chrono::milliseconds(10000);
    QHash<QString, std::chrono::milliseconds> lengths; ///< by source location
    QSet<QString> failingSources;                      ///< play throws once the load delay is over
    QSet<QString> hangingSources;                      ///< play never completes (until releaseHung)
    QSet<QString> silentSources;                       ///< "plays" with the position stuck at zero
    std::chrono::milliseconds loadDelay = std::chrono::milliseconds(50);
    std::chrono::milliseconds tick = std::chrono::milliseconds(200);
    bool failOtherCalls = false; ///< every call but play throws (after taking no effect)

    // --- observed by the test ---
    [[nodiscard]] AudioSource source() const { return m_source; }
    [[nodiscard]] double volume() const { return m_volume; }
    [[nodiscard]] double playbackRate() const { return m_rate; }
    [[nodiscard]] ReleaseMode releaseMode() const { return m_releaseMode; }
    [[nodiscard]] std::optional<AudioContext> audioContext() const { return m_context; }
    [[nodiscard]] std::chrono::milliseconds position() const;
    [[nodiscard]] bool isLoaded() const { return m_loaded; }
    /// Playing, loaded, not silent and with a volume above zero: the listener hears it.
    [[nodiscard]] bool isAudible() const;
    [[nodiscard]] const QStringList &calls() const { return m_calls; }
    [[nodiscard]] int playCount() const { return m_playCount; }
    void clearCalls() { m_calls.clear(); }

    // --- driven by the test ---
    /// Completes every hung play call as if its source had loaded.
    void releaseHung();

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

private:
    QCoro::Task<> settle();
    [[nodiscard]] qint64 nowMs() const;
    [[nodiscard]] std::chrono::milliseconds lengthOf(const AudioSource &source) const;
    [[nodiscard]] bool isSilent() const { return silentSources.contains(m_source.location); }
    void setState(PlayerState state);
    void startRunning();
    void haltRunning();
    void reachEnd();

    Scheduler &m_scheduler;
    AudioSource m_source;
    PlayerState m_state = PlayerState::Stopped;
    double m_volume = 1.0;
    double m_rate = 1.0;
    ReleaseMode m_releaseMode = ReleaseMode::Stop;
    std::optional<AudioContext> m_context;
    std::chrono::milliseconds m_duration{0};
    bool m_loaded = false;
    bool m_running = false;
    qint64 m_basePosition = 0;
    qint64 m_startedAt = 0;
    quint64 m_serial = 0;
    TimerHandle m_tickTimer;
    TimerHandle m_endTimer;
    OneShot<> m_hung;
    QStringList m_calls;
    int m_playCount = 0;
};
