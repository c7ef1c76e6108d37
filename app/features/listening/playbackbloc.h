#pragma once

#include "main/approot.h"

#include "core/bloc.h"
#include "core/preferencestore.h"
#include "core/scheduler.h"
#include "features/listening/narrationchannel.h"
#include "features/listening/playbackqueue.h"
#include "features/listening/playbackstate.h"
#include "features/listening/stationopener.h"
#include "platform/audioplayer.h"
#include "platform/audioplayerasync.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class ArticleListenProgress;
class QJSEngine;
class QQmlEngine;
class AudioPlayerHandler;
class ListenResume;
class RadioBedService;

/// The application language as a stream of codes; the language controller pushes each new code.
class LanguageStream : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    void push(const QString &code) { Q_EMIT languageChanged(code); }
Q_SIGNALS:
    void languageChanged(const QString &code);
};

/// The listening controller: the one owner of everything that sounds. Plays single stories
/// (jingle, then the narration over the bed) and queue sessions (the saved digest and feed
/// radio: station opener, then item after item). Handlers interleave at every wait; the
/// generation counter, re-checked after each wait, lets a newer request silently cancel older work.
class PlaybackBloc : public Bloc<PlaybackState>
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Screens bind to narrow change signals: a position tick must not redraw every card.
    Q_PROPERTY(Status status READ qmlStatus NOTIFY statusChanged)
    Q_PROPERTY(bool active READ isActive NOTIFY statusChanged)
    Q_PROPERTY(bool playing READ isPlaying NOTIFY statusChanged)
    Q_PROPERTY(QString title READ title NOTIFY trackChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY trackChanged)
    Q_PROPERTY(QString imageUrl READ imageUrl NOTIFY trackChanged)
    Q_PROPERTY(QString currentArticleId READ currentArticleId NOTIFY trackChanged)
    /// Milliseconds.
    Q_PROPERTY(double position READ positionMs NOTIFY positionChanged)
    /// Milliseconds.
    Q_PROPERTY(double duration READ durationMs NOTIFY durationChanged)
    /// 0 when no queue runs.
    Q_PROPERTY(int queuePosition READ queuePosition NOTIFY queueChanged)
    /// 0 when no queue runs.
    Q_PROPERTY(int queueLength READ queueLength NOTIFY queueChanged)
    /// Bumped whenever which story is loaded, or whether it plays, changes; per-story checks
    /// (isPlayingArticle) list it so they re-run only then.
    Q_PROPERTY(int articleRevision READ articleRevision NOTIFY articleChanged)
    /// Narration speed (0.75-2); positions and durations stay in story time.
    Q_PROPERTY(double speed READ speed NOTIFY speedChanged)
public:
    enum class Status { Stopped, Preparing, Playing, Paused, Completed }; // same order as PlaybackStatus
    Q_ENUM(Status)

    static constexpr std::chrono::milliseconds kVoiceWatchdog{1500};
    static constexpr double kListenedRatio = 0.8;

    /// startLanguage is the application language now; later codes arrive on languages.
    PlaybackBloc(const QString &startLanguage, LanguageStream *languages, std::unique_ptr<AudioPlayer> narration,
                 RadioBedService &bed, AudioPlayerHandler &mediaSession, ArticleListenProgress &progress,
                 PreferenceStore &store, Scheduler &scheduler, QObject *parent = nullptr);
    ~PlaybackBloc() override;

    /// QML reaches the composition root's controller as a singleton.
    static PlaybackBloc *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine)
    {
        return AppRoot::create<PlaybackBloc>(qmlEngine, jsEngine);
    }

    /// Sends an event; it is handled at once, alongside handlers still waiting.
    void add(PlaybackEvent event);

    /// Volume of the narration player only (0-1); the bed, jingles and openers keep theirs.
    Q_INVOKABLE void applyMasterVolume(double volume);
    /// Silences everything at once and returns to the initial state.
    Q_INVOKABLE void cutPlaybackImmediate();
    /// Narration speed, rounded to the nearest offered one, saved and applied at once to the
    /// story playing and to every later one. The bed, jingles and openers stay at 1x.
    Q_INVOKABLE void setSpeed(double speed);

    // Events for screens.
    /// The listen button of a story: pauses or resumes it when it is the current one (nothing
    /// in other statuses), otherwise starts its narration in language.
    Q_INVOKABLE void listenTo(const FeedItem &item, const QString &language);
    Q_INVOKABLE void pause() { add(PausePlayback{}); }
    Q_INVOKABLE void resume() { add(ResumePlayback{}); }
    /// Pause while playing, else resume.
    Q_INVOKABLE void togglePlayPause();
    Q_INVOKABLE void seek(double positionMs);
    /// Seeks from the current position; the controller clamps to the story.
    Q_INVOKABLE void seekBy(double deltaMs);
    Q_INVOKABLE void previous() { add(PlayPrevious{}); }
    Q_INVOKABLE void next() { add(PlayNext{}); }
    Q_INVOKABLE void stop() { add(StopPlayback{}); }
    Q_INVOKABLE void hardStop() { add(HardStopPlayback{}); }
    Q_INVOKABLE [[nodiscard]] bool isCurrentArticle(const QString &id, const QString &title) const
    {
        return state().isCurrentArticle(id, title);
    }
    Q_INVOKABLE [[nodiscard]] bool isPlayingArticle(const QString &id, const QString &title) const
    {
        return state().isPlayingArticle(id, title);
    }

    [[nodiscard]] Status qmlStatus() const { return Status(state().status); }
    [[nodiscard]] bool isActive() const;
    [[nodiscard]] bool isPlaying() const { return state().status == PlaybackStatus::Playing; }
    [[nodiscard]] QString title() const { return state().title; }
    [[nodiscard]] QString subtitle() const { return state().subtitle; }
    [[nodiscard]] QString imageUrl() const { return state().imageUrl; }
    [[nodiscard]] QString currentArticleId() const { return state().feedItem ? state().feedItem->id() : QString(); }
    [[nodiscard]] double positionMs() const { return double(state().position.count()); }
    [[nodiscard]] double durationMs() const { return double(state().duration.count()); }
    [[nodiscard]] int queuePosition() const { return state().queuePosition.value_or(0); }
    [[nodiscard]] int queueLength() const { return state().queueLength.value_or(0); }
    [[nodiscard]] int articleRevision() const { return m_articleRevision; }
    [[nodiscard]] double speed() const { return m_speed; }

    /// Lower-case, cut at the first "-" (es-MX becomes es).
    [[nodiscard]] static QString normalizeLanguage(const QString &code);

    // Read by tests and the soak's invariants.
    [[nodiscard]] quint64 generation() const { return m_generation; }
    [[nodiscard]] const QList<FeedItem> &queue() const { return m_queue.items(); }
    [[nodiscard]] int queueIndex() const { return m_queue.index(); }
    [[nodiscard]] bool isOpenerActive() const { return m_opener.isActive(); }
    [[nodiscard]] std::optional<QString> pendingRemoteUrl() const { return m_pendingRemoteUrl; }
    [[nodiscard]] double masterVolume() const { return m_masterVolume; }
    [[nodiscard]] AudioPlayer &narrationPlayer() const { return m_narration.player(); }

    /// Where stories and queue sessions start again; none means always from the top.
    void setListenResume(ListenResume *resume);
    /// When set, the story now playing is the last: at its end nothing further starts.
    /// Cleared when it takes effect.
    void setStopAfterCurrentStory(bool stop) { m_stopAfterStory = stop; }
    [[nodiscard]] bool stopsAfterCurrentStory() const { return m_stopAfterStory; }

Q_SIGNALS:
    void statusChanged();
    void trackChanged();
    void positionChanged();
    void durationChanged();
    void queueChanged();
    void articleChanged();
    void speedChanged();
    /// The narration of the loaded story played to its end.
    void storyCompleted();
    /// Playback stopped at the end of a story because it was asked to stop there.
    void stoppedAfterStory();
    /// A seek settled at positionMs.
    void seeked(qint64 positionMs);

protected:
    void onClose() override;

private:
    // One overload per event for add()'s dispatch; each hands over to its named handler.
    QCoro::Task<> on(PlayArticleTts e) { return onPlayArticleTts(std::move(e)); }
    QCoro::Task<> on(PlaySavedQueue e) { return onPlaySavedQueue(std::move(e)); }
    QCoro::Task<> on(PlayFeedRadioQueue e) { return onPlayFeedRadioQueue(std::move(e)); }
    QCoro::Task<> on(ContinueSavedQueue) { return onContinueSavedQueue(); }
    QCoro::Task<> on(PlayNext) { return onPlayNext(); }
    QCoro::Task<> on(PlayPrevious) { return onPlayPrevious(); }
    QCoro::Task<> on(UpdateSavedQueueOrder e) { return onUpdateSavedQueueOrder(std::move(e)); }
    QCoro::Task<> on(PausePlayback) { return onPausePlayback(); }
    QCoro::Task<> on(ResumePlayback) { return onResumePlayback(); }
    QCoro::Task<> on(SeekPlayback e) { return onSeekPlayback(e); }
    QCoro::Task<> on(StopPlayback) { return onStopPlayback(); }
    QCoro::Task<> on(HardStopPlayback) { return onHardStopPlayback(); }
    void on(ImmediateHardStopPlayback) { onImmediateHardStopPlayback(); }
    void on(UpdatePlaybackPosition e) { onUpdatePlaybackPosition(e); }
    void on(UpdatePlaybackDuration e) { onUpdatePlaybackDuration(e); }
    QCoro::Task<> onPlayArticleTts(PlayArticleTts event);
    QCoro::Task<> onPlaySavedQueue(PlaySavedQueue event);
    QCoro::Task<> onPlayFeedRadioQueue(PlayFeedRadioQueue event);
    QCoro::Task<> onContinueSavedQueue();
    QCoro::Task<> onPlayNext();
    QCoro::Task<> onPlayPrevious();
    QCoro::Task<> onUpdateSavedQueueOrder(UpdateSavedQueueOrder event);
    QCoro::Task<> onPausePlayback();
    QCoro::Task<> onResumePlayback();
    QCoro::Task<> onSeekPlayback(SeekPlayback event);
    QCoro::Task<> onStopPlayback();
    QCoro::Task<> onHardStopPlayback();
    void onImmediateHardStopPlayback();
    void onUpdatePlaybackPosition(UpdatePlaybackPosition event);
    void onUpdatePlaybackDuration(UpdatePlaybackDuration event);

    QCoro::Task<> startTts(FeedItem item, QString imageUrl, QString language, QString subtitle, QString title,
                           bool playIntro = true, bool keepBed = false);
    QCoro::Task<> stopAllEngines(bool keepBed = false);
    QCoro::Task<> storyLeadIn(bool keepBed, bool playIntro, quint64 g);
    QCoro::Task<> playRemoteUrl(QCoro::Task<> leadIn, quint64 g, QString url);
    QCoro::Task<> startVoiceUrl(QString url);
    QCoro::Task<> ensureVoiceActuallyPlaying(quint64 g, QString url);
    QCoro::Task<> startQueueSession(QList<FeedItem> items, QString language, bool feedRadio);
    void armStationOpenerAndStartQueue();
    QCoro::Task<> playQueueItem();
    void skipFailedRemote();
    void silenceEnginesImmediate();
    void onVoiceCompleted();
    void advanceAfterStory();
    void onAppLanguageChanged(const QString &code);
    [[nodiscard]] bool narrationAtEnd() const;
    [[nodiscard]] bool hasNextInQueue() const;
    void markCurrentArticleListened();
    void trackListenProgress();
    void armDigestBedFade();
    void publishMediaSession();
    void publishMediaSessionIdle();
    [[nodiscard]] std::optional<QString> remoteAudioUrl(const FeedItem &item, const QString &language) const;
    [[nodiscard]] QString resolveVoice(const QString &language) const;
    [[nodiscard]] std::optional<std::chrono::milliseconds> resumePoint() const;
    [[nodiscard]] bool isSameArticle(const PlayArticleTts &event, const QString &voice) const;
    [[nodiscard]] bool isLoaded() const;
    [[nodiscard]] bool isCurrent(quint64 g) const { return !isClosed() && m_generation == g; }

    NarrationChannel m_narration;
    RadioBedService &m_bed;
    StationOpener m_opener; // the session's opener, beside the bed it plays on
    AudioPlayerHandler &m_media;
    ArticleListenProgress &m_progress;
    PreferenceStore &m_store;
    Scheduler &m_scheduler;

    quint64 m_generation = 0;
    PlaybackQueue m_queue; // the digest or feed radio session; empty for a single story
    QString m_activeLanguage;
    bool m_introPlayed = false;
    bool m_voiceStarted = false;
    bool m_suppressCompletion = false;
    std::optional<QString> m_pendingRemoteUrl;
    std::optional<quint64> m_pausing; // the generation a pause still settling belongs to
    QString m_appLanguage;
    double m_masterVolume = 1.0;
    double m_speed = 1.0;
    PlaybackState m_shown; // what the narrow signals last announced
    int m_articleRevision = 0;
    QPointer<ListenResume> m_resume;
    bool m_stopAfterStory = false;
    void announceChanges();
};
