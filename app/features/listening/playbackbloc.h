#pragma once

#include "core/bloc.h"
#include "core/preferencestore.h"
#include "core/scheduler.h"
#include "features/listening/playbackstate.h"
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
public:
    static constexpr std::chrono::milliseconds kStartTimeout{12000};
    static constexpr std::chrono::milliseconds kVoiceWatchdog{1500};
    static constexpr double kListenedRatio = 0.8;

    /// startLanguage is the application language now; later codes arrive on languages.
    PlaybackBloc(const QString &startLanguage, LanguageStream *languages, std::unique_ptr<AudioPlayer> narration,
                 RadioBedService &bed, AudioPlayerHandler &mediaSession, ArticleListenProgress &progress,
                 PreferenceStore &store, Scheduler &scheduler, QObject *parent = nullptr);
    /// The application's controller: a Qt Multimedia narration player ("tidelark-voice"), the
    /// run's radio bed, media session, listened-progress store, preferences and scheduler.
    PlaybackBloc(const QString &startLanguage, LanguageStream *languages, QObject *parent = nullptr);
    ~PlaybackBloc() override;

    /// The run's controller, created on first use: it starts in the language controller's
    /// language and follows every later language state. QML reaches it as a singleton.
    static PlaybackBloc &instance();
    /// Puts a controller in the run's place (tests, before any engine asks for it); nullptr
    /// brings back the default, created on next use.
    static void setInstance(PlaybackBloc *instance);
    static PlaybackBloc *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    /// Sends an event; it is handled at once, alongside handlers still waiting.
    void add(PlaybackEvent event);

    /// Volume of the narration player only (0-1); the bed, jingles and openers keep theirs.
    void applyMasterVolume(double volume);
    /// Silences everything at once and returns to the initial state.
    void cutPlaybackImmediate();

    /// Lower-case, cut at the first "-" (es-MX becomes es).
    [[nodiscard]] static QString normalizeLanguage(const QString &code);

    // Read by tests and the soak's invariants.
    [[nodiscard]] quint64 generation() const { return m_generation; }
    [[nodiscard]] const QList<FeedItem> &queue() const { return m_queue; }
    [[nodiscard]] int queueIndex() const { return m_queueIndex; }
    [[nodiscard]] bool isOpenerActive() const { return m_openerActive; }
    [[nodiscard]] std::optional<QString> pendingRemoteUrl() const { return m_pendingRemoteUrl; }
    [[nodiscard]] double masterVolume() const { return m_masterVolume; }
    [[nodiscard]] AudioPlayer &narrationPlayer() const { return *m_voice; }

protected:
    void onClose() override;

private:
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
    QCoro::Task<> finishArticle();
    void skipFailedRemote();
    void silenceEnginesImmediate();
    void onVoiceCompleted();
    void onAppLanguageChanged(const QString &code);
    void markCurrentArticleListened();
    void trackListenProgress();
    void armDigestBedFade();
    void publishMediaSession();
    void publishMediaSessionIdle();
    [[nodiscard]] std::optional<QString> remoteAudioUrl(const FeedItem &item, const QString &language) const;
    [[nodiscard]] QString resolveVoice(const QString &language) const;
    [[nodiscard]] bool isSameArticle(const PlayArticleTts &event, const QString &voice) const;
    [[nodiscard]] bool isLoaded() const;
    [[nodiscard]] bool isCurrent(quint64 g) const { return !isClosed() && m_generation == g; }

    std::unique_ptr<AudioPlayer> m_voice;
    RadioBedService &m_bed;
    AudioPlayerHandler &m_media;
    ArticleListenProgress &m_progress;
    PreferenceStore &m_store;
    Scheduler &m_scheduler;

    quint64 m_generation = 0;
    quint64 m_voicePlays = 0; // play calls made on the narration player
    QList<FeedItem> m_queue;
    int m_queueIndex = 0;
    QString m_queueLanguage = QStringLiteral("en");
    QString m_activeLanguage;
    bool m_introPlayed = false;
    bool m_voiceStarted = false;
    bool m_suppressCompletion = false;
    std::optional<QString> m_pendingRemoteUrl;
    bool m_openerActive = false;
    std::optional<AudioCompletion> m_openerLeadIn;
    QString m_appLanguage;
    double m_masterVolume = 1.0;
};
