#pragma once

#include "core/preferencestore.h"
#include "core/scheduler.h"
#include "features/listening/seededrandom.h"
#include "platform/audioplayer.h"
#include "platform/audioplayerasync.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

/// The radio around the narration: an intro jingle before a story, a looping background-music
/// bed under it and a station opener at the start of a queue session, each on its own player.
/// Every step can be overtaken by a newer request; stale work is recognised by the tokens
/// (sessionToken, bedStartToken, openerGeneration) and the halted flag, re-checked after each
/// wait. No operation throws for a player failure.
class RadioBedService : public QObject
{
    Q_OBJECT
public:
    static constexpr double kClipVolume = 0.9;
    static constexpr std::chrono::milliseconds kPunchInLead{1000};
    static constexpr std::chrono::milliseconds kPunchInMinimumClip{1500};
    static constexpr std::chrono::milliseconds kPollInterval{80};
    static constexpr std::chrono::milliseconds kFadeOutLength{1750};
    static constexpr int kFadeOutSteps = 30;
    static constexpr std::chrono::milliseconds kFadeOutSafety{1750 + 400};

    /// Takes ownership of the three players (ids "tidelark-intro", "tidelark-bgm",
    /// "tidelark-opener" in the application). seed drives the track choice.
    RadioBedService(std::unique_ptr<AudioPlayer> intro, std::unique_ptr<AudioPlayer> bed,
                    std::unique_ptr<AudioPlayer> opener, Scheduler &scheduler, PreferenceStore &store,
                    std::uint32_t seed, QObject *parent = nullptr);
    ~RadioBedService() override;

    /// The audio context every player of the application uses.
    static AudioContext playbackContext();

    static const QStringList &bedTracks();
    static const QStringList &introJingles();
    static const QStringList &stationOpeners();

    /// Plays a jingle and returns at its punch-in point, with the bed started under it.
    QCoro::Task<> playIntro(quint64 token);
    /// Starts a fresh bed unless halted, not the owner, or a bed already plays (not fading).
    QCoro::Task<> startBed(quint64 token);
    QCoro::Task<> startFreshBed(quint64 token);
    /// Plays an opener and returns at its punch-in point or when the opener is aborted.
    QCoro::Task<> playStationOpenerUntilPunchIn(quint64 token);
    QCoro::Task<> abortStationOpener();
    QCoro::Task<> resumeOpenerIfPaused();
    QCoro::Task<> abortIntro();
    QCoro::Task<> stopBedImmediate();
    QCoro::Task<> pause();
    QCoro::Task<> resume();
    QCoro::Task<> stop();
    /// Silences all three players at once without waiting for any of them.
    void silenceImmediate();
    /// Fades the bed out now and returns when it is silent.
    QCoro::Task<> fadeOutNow();
    /// Arranges for the bed to be silent when the narration ends, remaining from now.
    void armFadeForRemaining(std::chrono::milliseconds remaining, quint64 token);
    /// Clamps to 0.1-0.2 and applies it to a playing bed that is not fading.
    QCoro::Task<> applyVolume(double volume);
    QCoro::Task<> applyBackgroundMusicEnabled(bool enabled);

    [[nodiscard]] quint64 sessionToken() const { return m_sessionToken; }
    /// The controller hands the bed to a new owner by writing its token.
    void setSessionToken(quint64 token) { m_sessionToken = token; }
    [[nodiscard]] bool isHalted() const { return m_halted; }
    [[nodiscard]] bool isBedPlaying() const { return m_bedPlaying; }
    [[nodiscard]] bool isFading() const { return m_fading; }
    [[nodiscard]] double bedVolume() const { return m_bedVolume; }
    [[nodiscard]] std::optional<QDateTime> fadeAt() const { return m_fadeAt; }
    [[nodiscard]] quint64 openerGeneration() const { return m_openerGeneration; }

    [[nodiscard]] AudioPlayer &introPlayer() const { return *m_intro; }
    [[nodiscard]] AudioPlayer &bedPlayer() const { return *m_bed; }
    [[nodiscard]] AudioPlayer &openerPlayer() const { return *m_opener; }

private:
    QCoro::Task<> ensureContext();
    QCoro::Task<> fadeIn(quint64 token, quint64 startToken);
    QCoro::Task<> introTail(quint64 token);
    QCoro::Task<> openerTail(quint64 generation);
    QCoro::Task<> waitForPunchIn(AudioPlayer *player, quint64 token, std::chrono::milliseconds lead,
                                 std::function<bool()> extraAbort, bool bindToSession = true,
                                 std::optional<OneShot<>> cut = std::nullopt);
    QCoro::Task<> runFade(quint64 token);
    void scheduleFade(quint64 token);
    void cancelFade();
    QString pickBedTrack();
    QString pickFrom(const QStringList &list);

    std::unique_ptr<AudioPlayer> m_intro;
    std::unique_ptr<AudioPlayer> m_bed;
    std::unique_ptr<AudioPlayer> m_opener;
    Scheduler &m_scheduler;
    PreferenceStore &m_store;
    SeededRandom m_random;

    quint64 m_sessionToken = 0;
    quint64 m_openerGeneration = 0;
    bool m_halted = false;
    quint64 m_bedStartToken = 0;
    bool m_bedPlaying = false;
    bool m_fading = false;
    int m_fadeStep = 0;
    std::optional<std::chrono::milliseconds> m_fadeDelay;
    std::optional<QDateTime> m_fadeAt;
    quint64 m_fadeToken = 0;
    // Completed when the jingle now playing is stopped, so its punch-in wait ends at once.
    std::optional<OneShot<>> m_introCut;
    TimerHandle m_fadeStartTimer;
    TimerHandle m_fadeStepTimer;
    std::optional<OneShot<>> m_fadeDone;
    bool m_contextConfigured = false;
    double m_bedVolume = 0.15;
    std::optional<QString> m_lastBedAsset;
};
