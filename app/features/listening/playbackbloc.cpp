/*
 * Turns playback requests and player signals into sound and one published state. Every request
 * enters through add() and reaches its handler; a start stops the old sound, publishes the new
 * story, waits out a lead-in and then streams the narration, while completion sends the next event
 * for the queue. m_generation ties the parts together: a start or stop raises it, and a waiting
 * handler that finds another number gives up. Handlers therefore change shared fields before their
 * first wait and check the number after it. State changes leave as narrow Qt signals and media
 * session updates.
 */
#include "playbackbloc.h"

#include "core/errortext.h"
#include "core/logging.h"
#include "data/models/voices.h"
#include "data/storage/articlelistenprogress.h"
#include "data/storage/audiosettingsprefs.h"
#include "features/listening/articlenarration.h"
#include "features/listening/audioplayerhandler.h"
#include "features/listening/listenresume.h"
#include "features/listening/narrationspeed.h"
#include "features/listening/radiobedservice.h"
#include "features/profile/languagebloc.h"
#include "platform/qtaudioplayer.h"

#include <QJSEngine>

#include <cmath>

using namespace Qt::StringLiterals;
using std::chrono::milliseconds;

namespace {

constexpr QStringView kTag = u"[Playback] ";
constexpr QStringView kVoiceTag = u"[VoicePlayer] ";
const QString kStorySubtitle = u"Tidelark • Story"_s;
const QString kItemSubtitleSuffix = u" • Tidelark"_s;

// A lead-in with nothing to wait for. onResumePlayback() hands it to playRemoteUrl() when the
// jingle was already cut by a pause, so the narration starts without another one.
QCoro::Task<> alreadyOver()
{
    co_return;
}

// Preparing counts as loaded although nothing sounds yet; Stopped and Completed do not, so a
// request for the same story then starts it afresh instead of toggling it.
bool isLoadedStatus(PlaybackStatus status)
{
    return status == PlaybackStatus::Preparing || status == PlaybackStatus::Playing || status == PlaybackStatus::Paused;
}

} // namespace

PlaybackBloc::PlaybackBloc(const QString &startLanguage, LanguageStream *languages,
                           std::unique_ptr<AudioPlayer> narration, RadioBedService &bed,
                           AudioPlayerHandler &mediaSession, ArticleListenProgress &progress, PreferenceStore &store,
                           Scheduler &scheduler, QObject *parent)
    : Bloc<PlaybackState>(PlaybackState{}, parent)
    , m_narration(std::move(narration), scheduler, *this)
    , m_bed(bed)
    , m_opener(bed)
    , m_media(mediaSession)
    , m_progress(progress)
    , m_store(store)
    , m_scheduler(scheduler)
    , m_appLanguage(normalizeLanguage(startLanguage))
    , m_speed(NarrationSpeed::normalized(AudioSettingsPrefs(store).narrationSpeed()))
{
    m_progress.ensureLoaded();

    start(m_narration.configure(m_masterVolume));

    addSubscription(connect(&m_narration.player(), &AudioPlayer::log, this,
                            [](const QString &message) { logTagged(kVoiceTag, message); }));
    addSubscription(connect(&m_narration.player(), &AudioPlayer::playerStateChanged, this,
                            [](PlayerState s) { logTagged(kVoiceTag, u"state="_s + playerStateName(s)); }));
    // Ticks are sent as events rather than handled in the slot, so they pass the closed check in
    // add() like any request.
    addSubscription(connect(&m_narration.player(), &AudioPlayer::positionChanged, this,
                            [this](milliseconds p) { add(UpdatePlaybackPosition{p}); }));
    addSubscription(connect(&m_narration.player(), &AudioPlayer::durationChanged, this,
                            [this](milliseconds d) { add(UpdatePlaybackDuration{d}); }));
    // Completion skips the event path: onVoiceCompleted() first has to decide whether this end is
    // a real one, and only then sends an event itself.
    addSubscription(connect(&m_narration.player(), &AudioPlayer::completed, this, [this] { onVoiceCompleted(); }));
    if (languages) {
        addSubscription(connect(languages, &LanguageStream::languageChanged, this,
                                [this](const QString &code) { onAppLanguageChanged(code); }));
    }
    // One slot compares whole states, so a handler only publishes and need not know which narrow
    // signals its change calls for.
    connect(this, &BlocBase::stateChanged, this, &PlaybackBloc::announceChanges);
}

void PlaybackBloc::announceChanges()
{
    const PlaybackState now = state();
    // The shown state is replaced before any signal goes out. If a slot causes another publish,
    // the nested call compares with this state and does not announce the same change twice.
    const PlaybackState before = std::exchange(m_shown, now);
    const auto idOf = [](const PlaybackState &s) { return s.feedItem ? s.feedItem->id() : QString(); };
    const bool statusMoved = before.status != now.status;
    const bool trackMoved = before.title != now.title || before.subtitle != now.subtitle
                            || before.imageUrl != now.imageUrl || idOf(before) != idOf(now);
    if (statusMoved || trackMoved) {
        // Raised before the emit, so a binding that re-runs on articleChanged already reads the
        // new number.
        ++m_articleRevision;
        Q_EMIT articleChanged();
    }
    if (statusMoved)
        Q_EMIT statusChanged();
    if (trackMoved)
        Q_EMIT trackChanged();
    if (before.position != now.position)
        Q_EMIT positionChanged();
    if (before.duration != now.duration)
        Q_EMIT durationChanged();
    if (before.queuePosition != now.queuePosition || before.queueLength != now.queueLength)
        Q_EMIT queueChanged();
}

bool PlaybackBloc::isActive() const
{
    return isLoadedStatus(state().status);
}

// A second press on the current story toggles it. Preparing shares the branch of Playing, and
// onPausePlayback() turns a pause in that status into a full stop.
void PlaybackBloc::listenTo(const FeedItem &item, const QString &language)
{
    if (!item.isValid())
        return;
    const QString title = item.titleFor(language);
    if (state().isCurrentArticle(item.id(), title)) {
        switch (state().status) {
        case PlaybackStatus::Preparing:
        case PlaybackStatus::Playing: add(PausePlayback{}); break;
        case PlaybackStatus::Paused: add(ResumePlayback{}); break;
        default: break;
        }
        return;
    }
    add(PlayArticleTts{buildArticleNarration(item, language), title, item.sourceName() + kItemSubtitleSuffix,
                       item.imageUrl(), language, item.forLanguage(language)});
}

// While Preparing this sends a resume, which onResumePlayback() ignores because the status is not
// Paused; only Playing and Paused react.
void PlaybackBloc::togglePlayPause()
{
    if (state().status == PlaybackStatus::Playing)
        add(PausePlayback{});
    else
        add(ResumePlayback{});
}

void PlaybackBloc::seek(double positionMs)
{
    // Infinity and NaN have no defined result in llround(), so they are dropped before the
    // rounding.
    if (!std::isfinite(positionMs))
        return;
    // Only the lower bound is set here: -250 becomes 0 and 1499.6 becomes 1500. The upper bound
    // needs the duration and is applied in onSeekPlayback().
    add(SeekPlayback{milliseconds(qint64(std::llround(std::max(0.0, positionMs))))});
}

void PlaybackBloc::seekBy(double deltaMs)
{
    // Works from the last published position. At 4000 ms a step of -10000 gives -6000, which
    // seek() raises to 0.
    seek(double(state().position.count()) + deltaMs);
}

PlaybackBloc::~PlaybackBloc()
{
    // Closing has to happen in this destructor: once it has finished, the members are gone and a
    // virtual call no longer reaches this class's onClose().
    close();
}

QString PlaybackBloc::normalizeLanguage(const QString &code)
{
    // split() keeps empty parts, so an empty code yields one empty string and first() stays valid.
    // Only a hyphen separates: "pt_BR" becomes "pt_br", not "pt".
    return code.toLower().split(u'-').first();
}

void PlaybackBloc::add(PlaybackEvent event)
{
    if (isClosed())
        return;
    // The variant's type picks the on() overload. Handlers with data take their event by value,
    // because a coroutine may still be waiting when add() has returned and its own argument is
    // gone.
    std::visit([this](auto &&e) { handle([&] { return on(std::move(e)); }); }, std::move(event));
}

void PlaybackBloc::onClose()
{
    m_narration.player().dispose();
    fireAndForget(m_bed.stop());
}

// ---- helpers ----

bool PlaybackBloc::isLoaded() const
{
    return isLoadedStatus(state().status);
}

// Decides whether a story can play at all; every start path asks it first. Missing or blank text
// gives nullopt silently, another scheme gives nullopt with a log line, and a usable address comes
// back trimmed.
std::optional<QString> PlaybackBloc::remoteAudioUrl(const FeedItem &item, const QString &language) const
{
    const QString url = item.audioUrlFor(language).value_or(QString()).trimmed();
    if (url.isEmpty())
        return std::nullopt;
    const QUrl parsed(url);
    const QString scheme = parsed.scheme().toLower();
    if (parsed.isValid() && (scheme == u"http"_s || scheme == u"https"_s))
        return url;
    logTagged(kTag, u"ignoring non-http voice url: "_s + url);
    return std::nullopt;
}

QString PlaybackBloc::resolveVoice(const QString &language) const
{
    return AudioSettingsPrefs(m_store).getVoiceForLanguage(language);
}

// Tells a repeated press from a new request. Ids decide when both sides have one, otherwise the
// titles do. The language must match after normalizing, so "es-MX" fits a story loaded as "es".
bool PlaybackBloc::isSameArticle(const PlayArticleTts &event, const QString &voice) const
{
    if (!isLoaded())
        return false;
    const auto &loaded = state().feedItem;
    const bool same = (!loaded || loaded->id().isEmpty() || event.feedItem.id().isEmpty())
                          ? state().title == event.title
                          : loaded->id() == event.feedItem.id();
    if (!same)
        return false;
    if (m_activeLanguage != normalizeLanguage(event.languageCode))
        return false;
    if (state().voiceStyle.compare(voice, Qt::CaseInsensitive) == 0)
        return true;
    // A different voice setting does not make it another story as long as the story has a remote
    // recording: the press then still pauses or resumes instead of restarting it.
    return remoteAudioUrl(event.feedItem, event.languageCode).has_value();
}

void PlaybackBloc::setListenResume(ListenResume *resume)
{
    m_resume = resume;
}

// No value means start from the top. m_resume is a QPointer, so it also reads as null once the
// object it pointed to has been destroyed.
std::optional<milliseconds> PlaybackBloc::resumePoint() const
{
    if (!m_resume || !state().feedItem)
        return std::nullopt;
    return m_resume->resumePoint(*state().feedItem, m_activeLanguage);
}

void PlaybackBloc::publishMediaSession()
{
    if (!isClosed())
        publishPlaybackState(m_media, state());
}

void PlaybackBloc::publishMediaSessionIdle()
{
    if (!isClosed())
        m_media.publishIdle();
}

// ---- single stories ----

QCoro::Task<> PlaybackBloc::onPlayArticleTts(PlayArticleTts event)
{
    const HandlerScope live(*this);
    const QString voice = resolveVoice(event.languageCode);
    const QString language = normalizeLanguage(event.languageCode);

    const bool otherLanguageLoaded = isLoaded() && !m_activeLanguage.isEmpty() && m_activeLanguage != language;
    // The same story is toggled rather than restarted. While it is still Preparing, neither case
    // applies and the request ends without effect.
    if (!otherLanguageLoaded && isSameArticle(event, voice)) {
        switch (state().status) {
        case PlaybackStatus::Playing: co_await onPausePlayback(); break;
        case PlaybackStatus::Paused:
            // onResumePlayback() looks at the opener first and would only resume that. Dropping it
            // here steers the resume towards the narration.
            if (m_opener.isActive()) {
                co_await live(m_opener.cut());
                m_opener.release();
            }
            co_await onResumePlayback();
            break;
        default: break;
        }
        co_return;
    }

    // A story that cannot play changes nothing: checked before the running session is
    // taken apart, not after.
    if (!remoteAudioUrl(event.feedItem, event.languageCode)) {
        logTagged(kTag, u"start lang="_s + event.languageCode + u" remote=none"_s);
        logTagged(kTag, u"no R2 audio for lang="_s + event.languageCode + u" id="_s + event.feedItem.id());
        co_return;
    }

    co_await live(m_opener.cut());
    m_opener.release();
    // Must precede startTts(): with an empty queue it clears the queue fields from the state, and
    // a failed stream later stops playback instead of moving to an item of the old session.
    m_queue.clear();
    co_await startTts(event.feedItem, event.imageUrl, event.languageCode,
                      event.subtitle.isEmpty() ? kStorySubtitle : event.subtitle, event.title, true, false);
}

// Shared by single stories and queue items. The arguments are taken by value because they are used
// after waits, when a caller's references might no longer be valid.
QCoro::Task<> PlaybackBloc::startTts(FeedItem item, QString imageUrl, QString language, QString subtitle, QString title,
                                     bool playIntro, bool keepBed)
{
    const HandlerScope live(*this);
    const std::optional<QString> url = remoteAudioUrl(item, language);
    logTagged(kTag, u"start lang="_s + language + u" remote="_s + url.value_or(u"none"_s));
    if (!url) {
        logTagged(kTag, u"no R2 audio for lang="_s + language + u" id="_s + item.id());
        co_return;
    }

    // stopAllEngines() raises the generation exactly once, so any other value afterwards means
    // someone else stepped in. From 7 it becomes 8 and this start goes on as 9; if a stop arrives
    // during the wait it is already 9, not the expected 8, and this start ends.
    const quint64 stopping = m_generation + 1;
    co_await live(stopAllEngines(keepBed));
    // A newer start or stop took over while the old sound was being stopped: it owns the
    // players now (and may have armed an opener this start must not take).
    if (m_generation != stopping)
        co_return;

    m_activeLanguage = normalizeLanguage(language);
    const quint64 g = ++m_generation;
    m_introPlayed = !playIntro;
    m_voiceStarted = false;
    // stopAllEngines() switched completion off to ignore the end of the old sound. Without this
    // line the new story would finish and nothing would follow.
    m_suppressCompletion = false;
    m_pendingRemoteUrl.reset();
    // While an opener still has its wait pending, the bed stays with the opener; storyLeadIn()
    // hands it to this story when that wait is over.
    if (keepBed && !m_opener.hasLeadIn())
        m_bed.setSessionToken(g);

    PlaybackState::Changes changes;
    changes.status = PlaybackStatus::Playing;
    changes.source = PlaybackSource::Audio;
    changes.title = title;
    changes.subtitle = subtitle;
    changes.imageUrl = imageUrl;
    // Both times go back to zero so the old story's numbers cannot count for the new one. With a
    // duration of 0, trackListenProgress() marks nothing and armDigestBedFade() arms nothing.
    changes.position = milliseconds(0);
    changes.duration = milliseconds(0);
    changes.languageCode = language;
    changes.voiceStyle = resolveVoice(language);
    changes.feedItem = item;
    changes.prepareProgress = 100;
    if (!m_queue.isEmpty()) {
        changes.queuePosition = m_queue.index();
        changes.queueLength = m_queue.size();
    } else {
        changes.clearQueue = true;
        changes.clearDigestSession = true;
    }
    publish(state().copyWith(changes));
    publishMediaSession();

    // QCoro tasks run as soon as they are called, so the lead-in is already under way when
    // playRemoteUrl() receives it and starts to wait for it.
    co_await playRemoteUrl(storyLeadIn(keepBed, playIntro, g), g, *url);
}

// Clears the way for a new start. With keepBed the intro and bed are cut without a fade, for the
// next item of a session; without it the bed fades out before it is stopped.
QCoro::Task<> PlaybackBloc::stopAllEngines(bool keepBed)
{
    const HandlerScope live(*this);
    // Raised before the first wait, so handlers of the old story that wake up meanwhile fail
    // isCurrent() and leave the player alone.
    ++m_generation;
    m_suppressCompletion = true;
    m_voiceStarted = false;
    m_pendingRemoteUrl.reset();
    // The first queue item is started while the station opener is still active. Releasing the
    // opener here would take away the wait that this item has yet to pick up in storyLeadIn().
    const bool keepOpener = keepBed && m_opener.isActive();
    if (!keepOpener)
        m_opener.release();
    co_await live(quietly(m_narration.player().stop()));
    if (keepBed) {
        co_await live(m_bed.abortIntro());
        co_await live(m_bed.stopBedImmediate());
        // This is the number startTts() takes next: with the generation at 8 here, the bed is
        // given 9, the coming story's own value.
        if (!keepOpener)
            m_bed.setSessionToken(m_generation + 1);
    } else {
        co_await live(m_bed.fadeOutNow());
        co_await m_bed.stop();
    }
}

// Picks what is heard before the narration: the rest of the station opener, the jingle, or just
// the bed. The opener is tested first, so a session that begins at index 3, where playIntro is
// true, still opens with it and not with the jingle.
QCoro::Task<> PlaybackBloc::storyLeadIn(bool keepBed, bool playIntro, quint64 g)
{
    // The opener's wait belongs to the queue item it opens. A single story only meets a pending
    // one when a queue session started while the story's own start was still stopping the old
    // sound; taking it would leave that session's first item without its opener.
    if (m_opener.hasLeadIn() && keepBed) {
        const OneShot<> openerPunchIn = *m_opener.takeLeadIn();
        const HandlerScope live(*this);
        co_await live(openerPunchIn.wait());
        // From here on next and previous move through the queue; while the opener was active they
        // only cut it short.
        m_opener.deactivate();
        // Only the session that is still current may take the bed over.
        if (!isCurrent(g))
            co_return;
        if (keepBed && !m_bed.isHalted()) {
            m_bed.setSessionToken(g);
            // Not awaited, so the narration can start without waiting for the bed.
            fireAndForget(m_bed.startBed(g));
        }
        co_return;
    }
    if (playIntro && !m_introPlayed) {
        m_introPlayed = true;
        co_await m_bed.playIntro(g);
        co_return;
    }
    if (keepBed) {
        m_bed.setSessionToken(g);
        fireAndForget(m_bed.startBed(g));
    }
}

// Brings one narration from lead-in to sound. Each wait may let a pause, stop or newer start in,
// so the generation is checked after each one before a field or the player is touched.
QCoro::Task<> PlaybackBloc::playRemoteUrl(QCoro::Task<> leadIn, quint64 g, QString url)
{
    const HandlerScope live(*this);
    try {
        co_await live(std::move(leadIn));
        if (!isCurrent(g))
            co_return;
        // A pause of this story still settling cut the jingle short; Paused is not published yet.
        if (state().status != PlaybackStatus::Playing || m_pausing == g) {
            m_pendingRemoteUrl = url; // paused during the lead-in: resume starts it
            co_return;
        }
        co_await live(startVoiceUrl(url));
        if (!isCurrent(g))
            co_return;
        // Set only once the player holds this story. Until then a resume must not wake the player,
        // which may still hold the previous one.
        m_voiceStarted = true;
        m_pendingRemoteUrl.reset();
        // Normally already cleared when the opener punched in. When two sessions start at once,
        // one item can take the other's opener wait; once a narration sounds, no opener may
        // still hold next, previous or resume.
        m_opener.deactivate();
        // Paused and resumed while it loaded: that resume found no narration yet, so the
        // player still holds the pause under a playing state.
        if (state().status == PlaybackStatus::Playing && m_pausing != g
            && m_narration.player().state() == PlayerState::Paused) {
            co_await live(quietly(m_narration.player().resume()));
            if (!isCurrent(g))
                co_return;
        }
        if (const std::optional<milliseconds> at = resumePoint(); at && at->count() > 0) {
            co_await live(quietly(m_narration.player().seek(*at)));
            if (!isCurrent(g))
                co_return;
            // Published at once, so the fade armed below is measured from the resume point and not
            // from zero.
            publish(state().copyWith({.position = *at}));
            logTagged(kTag, u"resuming at "_s + QString::number(at->count()) + u" ms"_s);
        }
        armDigestBedFade();
        logTagged(kTag, u"streaming remote "_s + url + u" state="_s + playerStateName(m_narration.player().state()));
        // Runs beside the playing story and checks later whether the position has moved.
        fireAndForget(ensureVoiceActuallyPlaying(g, url));
    } catch (const std::exception &e) {
        logTagged(kTag, u"remote stream failed: "_s + failureText(e));
        // A failure that belongs to an older generation is only logged; skipping then would cut
        // off the story that replaced it.
        if (isCurrent(g))
            skipFailedRemote();
    }
}

QCoro::Task<> PlaybackBloc::startVoiceUrl(QString url)
{
    const HandlerScope live(*this);
    // The generation goes in by address, so the channel can see the counter move while the address
    // is loading; a copy would stay at its old value.
    co_await live(m_narration.start(url, m_masterVolume, m_speed, &m_generation));
}

// Second look at a stream that was started but may not be moving. It waits 1500 ms, does nothing
// if the story was paused or replaced meanwhile, and otherwise starts the same address once more.
// The retry arms no further check, so it happens once per start.
QCoro::Task<> PlaybackBloc::ensureVoiceActuallyPlaying(quint64 g, QString url)
{
    const HandlerScope live(*this);
    co_await live(m_scheduler.delay(kVoiceWatchdog));
    if (!isCurrent(g) || state().status != PlaybackStatus::Playing || state().source != PlaybackSource::Audio)
        co_return;
    const bool standsStill = co_await live(m_narration.standsStill());
    if (!isCurrent(g) || !standsStill)
        co_return;
    logTagged(kTag, u"voice position still 0 (state="_s + playerStateName(m_narration.player().state())
                        + u"), retrying "_s + url);
    try {
        co_await live(startVoiceUrl(url));
    } catch (const std::exception &e) {
        logTagged(kTag, u"voice retry failed: "_s + failureText(e));
        if (isCurrent(g))
            skipFailedRemote();
    }
}

// A story that cannot be streamed is passed over like a skipped one. It is not marked as listened
// and storyCompleted is not emitted.
void PlaybackBloc::skipFailedRemote()
{
    if (m_queue.hasNext())
        add(PlayNext{});
    else
        add(StopPlayback{});
}

// ---- transport ----

QCoro::Task<> PlaybackBloc::onPausePlayback()
{
    const HandlerScope live(*this);
    // While Preparing there is no narration to hold, so the pause becomes a stop.
    if (state().status == PlaybackStatus::Preparing) {
        co_await onStopPlayback();
        co_return;
    }
    if (state().status != PlaybackStatus::Playing)
        co_return;
    const quint64 g = m_generation;
    m_suppressCompletion = true;
    // Covers the gap until Paused is published. A lead-in ending in that gap still sees Playing;
    // this value makes playRemoteUrl() keep the address for the resume instead of starting it.
    m_pausing = g;
    co_await live(quietly(m_narration.player().pause()));
    co_await live(m_bed.pause());
    // A later pause for a newer generation may have written its own number here; only this pause's
    // mark is removed.
    if (m_pausing == g)
        m_pausing.reset();
    // A start or stop that arrived meanwhile owns the state now.
    if (!isCurrent(g))
        co_return;
    publish(state().copyWith({.status = PlaybackStatus::Paused}));
    publishMediaSession();
}

QCoro::Task<> PlaybackBloc::onResumePlayback()
{
    const HandlerScope live(*this);
    if (state().status != PlaybackStatus::Paused)
        co_return;
    m_suppressCompletion = false;
    // Published before anything is started, because playRemoteUrl() checks for Playing and would
    // otherwise store the address as pending again.
    publish(state().copyWith({.status = PlaybackStatus::Playing}));

    // During the opener only the opener is resumed; the first item's narration follows when the
    // opener's wait ends.
    if (m_opener.isActive()) {
        co_await m_opener.resumeIfPaused();
    } else {
        const quint64 g = m_generation;
        co_await live(m_opener.cut());
        if (!isCurrent(g))
            co_return;
        // Three cases meet here. A started narration is resumed. No narration and no pending
        // address means the lead-in is still running and will start it. A pending address means
        // the lead-in ended during the pause, so the narration has to be started below.
        if (m_voiceStarted || !m_pendingRemoteUrl) {
            // Paused right at the end, for example after a seek to the full length: resuming has
            // nothing left to play, so the story counts as heard and the queue moves on.
            if (m_voiceStarted && narrationAtEnd() && hasNextInQueue()) {
                markCurrentArticleListened();
                add(PlayNext{});
            } else {
                if (m_voiceStarted && narrationAtEnd()) {
                    // Play on the last story once it has run out starts it again, rather
                    // than ending the session under the listener's press.
                    markCurrentArticleListened();
                    co_await live(quietly(m_narration.player().seek(milliseconds(0))));
                    if (!isCurrent(g))
                        co_return;
                    publish(state().copyWith({.position = milliseconds(0)}));
                }
                // Before its narration started the player still holds the previous story;
                // the lead-in starts the new one.
                if (m_voiceStarted)
                    co_await live(quietly(m_narration.player().resume()));
                if (!isCurrent(g))
                    co_return;
                co_await m_bed.resume();
            }
        } else {
            // Paused during the jingle: the narration starts now, over a fresh bed.
            const QString url = *m_pendingRemoteUrl;
            co_await live(m_bed.resume());
            if (!isCurrent(g))
                co_return;
            co_await playRemoteUrl(alreadyOver(), g, url);
        }
    }
    live.check();
    armDigestBedFade(); // the pause cancelled it
    publishMediaSession();
}

QCoro::Task<> PlaybackBloc::onSeekPlayback(SeekPlayback event)
{
    const HandlerScope live(*this);
    milliseconds target = std::max(milliseconds(0), event.position);
    // The upper bound applies only once the duration is known. With 60000 ms loaded a request for
    // 75000 becomes 60000; with a duration of 0 it passes unchanged.
    if (state().duration.count() > 0)
        target = std::min(target, state().duration);
    if (state().source != PlaybackSource::Audio)
        co_return;
    co_await live(quietly(m_narration.player().seek(target)));
    publish(state().copyWith({.position = target}));
    armDigestBedFade(); // the story now ends at another time
    publishMediaSession();
    // Carries the position after clamping, which may differ from the one requested.
    Q_EMIT seeked(target.count());
}

QCoro::Task<> PlaybackBloc::onStopPlayback()
{
    const HandlerScope live(*this);
    m_suppressCompletion = true;
    m_voiceStarted = false;
    m_pendingRemoteUrl.reset();
    m_opener.release();
    // Raised before the first wait, so older handlers stop at their next check. A start arriving
    // during the fade raises it again, and this stop then leaves the queue and state to that
    // start.
    const quint64 g = ++m_generation;

    // The narration goes silent at once; only the bed fades out. After each wait: a start
    // that arrived meanwhile owns the players and the state.
    co_await live(quietly(m_narration.player().stop()));
    if (!isCurrent(g))
        co_return;
    co_await live(quietly(m_narration.player().seek(milliseconds(0))));
    if (!isCurrent(g))
        co_return;
    co_await live(m_bed.fadeOutNow());
    if (!isCurrent(g))
        co_return;
    co_await live(m_bed.stop());
    if (!isCurrent(g))
        co_return;

    m_queue.clear();
    m_activeLanguage.clear();
    publishMediaSessionIdle();
    // Title, subtitle and image are not among these changes; onImmediateHardStopPlayback() differs
    // by publishing a fresh default state.
    PlaybackState::Changes changes;
    changes.status = PlaybackStatus::Stopped;
    changes.source = PlaybackSource::None;
    changes.position = milliseconds(0);
    changes.duration = milliseconds(0);
    changes.clearFeedItem = true;
    changes.clearQueue = true;
    changes.clearDigestSession = true;
    publish(state().copyWith(changes));
}

QCoro::Task<> PlaybackBloc::onHardStopPlayback()
{
    m_introPlayed = false;
    // The stop that follows clears the queue only if nothing overtakes it; a newer request that
    // does finds the queue rewound.
    m_queue.rewind();
    co_await onStopPlayback();
}

// The variant without waits: flags, generation and queue are reset in one go, so no handler can
// run in between and find half of it done.
void PlaybackBloc::silenceEnginesImmediate()
{
    m_suppressCompletion = true;
    m_voiceStarted = false;
    m_pendingRemoteUrl.reset();
    m_opener.release();
    ++m_generation;
    m_queue.clear();
    m_activeLanguage.clear();
    m_bed.silenceImmediate();
    // Muted as well as stopped, since neither call is awaited. The next narration start passes
    // m_masterVolume again, so the zero does not stick.
    fireAndForget(m_narration.player().setVolume(0.0));
    fireAndForget(m_narration.player().stop());
}

void PlaybackBloc::onImmediateHardStopPlayback()
{
    silenceEnginesImmediate();
    m_introPlayed = false;
    publishMediaSessionIdle();
    publish(PlaybackState{});
    fireAndForget(m_narration.player().seek(milliseconds(0)));
    fireAndForget(m_bed.stop());
}

// Silences directly and then sends the event, whose handler silences again before it resets the
// state. The generation rises twice, say from 12 to 14, which is harmless because handlers only
// test whether it is still their own.
void PlaybackBloc::cutPlaybackImmediate()
{
    silenceEnginesImmediate();
    if (!isClosed())
        add(ImmediateHardStopPlayback{});
}

void PlaybackBloc::applyMasterVolume(double volume)
{
    // Kept as well as applied: every later narration start hands this value to the channel. A
    // request of 1.4 is stored as 1.0.
    m_masterVolume = std::clamp(volume, 0.0, 1.0);
    fireAndForget(m_narration.player().setVolume(m_masterVolume));
}

void PlaybackBloc::setSpeed(double speed)
{
    // Compared after rounding, so two inputs that land on the same offered speed cause no write
    // and no signal.
    const double chosen = NarrationSpeed::normalized(speed);
    if (chosen == m_speed || isClosed())
        return;
    m_speed = chosen;
    // Failing to save must not block the change: the new speed still applies to this session and
    // is only missing from the preferences.
    try {
        AudioSettingsPrefs(m_store).setNarrationSpeed(chosen);
    } catch (const std::exception &e) {
        logTagged(kTag, u"speed not saved: "_s + failureText(e));
    }
    // The narration player only ever plays narration; one still loading takes the rate once
    // it plays.
    fireAndForget(m_narration.player().setPlaybackRate(chosen));
    // The story now ends at another real time; a paused story's fade waits for its resume.
    if (state().status == PlaybackStatus::Playing && m_voiceStarted)
        armDigestBedFade();
    Q_EMIT speedChanged();
}

// Moving between regions of one language changes nothing: "es" and "es-MX" both normalize to "es".
// A real change cuts playback, because the loaded narration is in the old language.
void PlaybackBloc::onAppLanguageChanged(const QString &code)
{
    const QString language = normalizeLanguage(code);
    if (language == m_appLanguage)
        return;
    m_appLanguage = language;
    if (!isClosed())
        cutPlaybackImmediate();
}

// ---- player signals ----

void PlaybackBloc::onUpdatePlaybackPosition(UpdatePlaybackPosition event)
{
    // The state goes first, because the listening progress below is computed from the published
    // position and not from the event.
    publish(state().copyWith({.position = event.position}));
    publishMediaSession();
    trackListenProgress();
}

void PlaybackBloc::onUpdatePlaybackDuration(UpdatePlaybackDuration event)
{
    publish(state().copyWith({.duration = event.duration}));
    publishMediaSession();
    trackListenProgress();
    // Without a duration no remaining time can be worked out, so this is often the first moment
    // the fade can be armed.
    armDigestBedFade();
}

void PlaybackBloc::onVoiceCompleted()
{
    // Pausing, stopping and replacing a story set m_suppressCompletion, so a completion the player
    // reports because of them does not advance the queue.
    if (isClosed() || m_suppressCompletion || state().status != PlaybackStatus::Playing)
        return;
    advanceAfterStory();
}

void PlaybackBloc::advanceAfterStory()
{
    markCurrentArticleListened();
    // Emitted before the stop request is read, so a directly connected slot can still call
    // setStopAfterCurrentStory() for this very ending.
    Q_EMIT storyCompleted();
    // Read and cleared in one step: the request holds for one ending, and the next session runs
    // through as usual.
    if (std::exchange(m_stopAfterStory, false)) {
        logTagged(kTag, u"stopping at the end of the story as asked"_s);
        Q_EMIT stoppedAfterStory();
        add(StopPlayback{});
        return;
    }
    if (hasNextInQueue())
        add(PlayNext{});
    else
        add(StopPlayback{});
}

bool PlaybackBloc::hasNextInQueue() const
{
    return m_queue.hasNext();
}

// Two signs count as the end: the player reports Completed, or the published position has reached
// a known duration. The second also covers a paused story that was moved to its end.
bool PlaybackBloc::narrationAtEnd() const
{
    if (m_narration.player().state() == PlayerState::Completed)
        return true;
    const auto length = state().duration;
    return length.count() > 0 && state().position >= length;
}

void PlaybackBloc::markCurrentArticleListened()
{
    const auto &item = state().feedItem;
    if (item && !item->id().isEmpty())
        m_progress.mark(item->id());
}

// A story counts as listened before its very end. With kListenedRatio at 0.8, one of 120000 ms is
// marked from 96000 ms on. The isListened() test keeps later ticks from marking it again.
void PlaybackBloc::trackListenProgress()
{
    const auto &item = state().feedItem;
    if (!item || item->id().isEmpty() || state().duration.count() <= 0 || m_progress.isListened(item->id()))
        return;
    const double ratio = double(state().position.count()) / double(state().duration.count());
    if (ratio >= kListenedRatio)
        m_progress.mark(item->id());
}

void PlaybackBloc::armDigestBedFade()
{
    if (!state().isDigestQueueActive)
        return;
    // The bed fades in real time: what is left of the story, heard at the chosen speed.
    const milliseconds remaining = NarrationSpeed::realTime(state().duration - state().position, m_speed);
    // An unknown duration is 0 and leaves nothing positive, so no fade is armed. The generation
    // goes along to tie the fade to this story.
    if (remaining.count() > 0)
        m_bed.armFadeForRemaining(remaining, m_generation);
}

// ---- queue sessions ----

QCoro::Task<> PlaybackBloc::onPlaySavedQueue(PlaySavedQueue event)
{
    // A second press on the saved digest toggles it, and one during Preparing is ignored. A
    // running feed radio is not the same session, so the digest replaces it.
    if (state().isDigestQueueActive && !state().isFeedRadioActive) {
        switch (state().status) {
        case PlaybackStatus::Preparing: co_return;
        case PlaybackStatus::Playing: co_await onPausePlayback(); co_return;
        case PlaybackStatus::Paused: co_await onResumePlayback(); co_return;
        default: break;
        }
    }
    co_await startQueueSession(std::move(event.items), std::move(event.languageCode), false);
}

QCoro::Task<> PlaybackBloc::onPlayFeedRadioQueue(PlayFeedRadioQueue event)
{
    // Unlike the saved digest, feed radio has no toggle: each request starts a new session.
    co_await startQueueSession(std::move(event.items), std::move(event.languageCode), true);
}

QCoro::Task<> PlaybackBloc::startQueueSession(QList<FeedItem> items, QString language, bool feedRadio)
{
    const HandlerScope live(*this);
    // Filtered before anything is stopped, so a list without playable items leaves the current
    // sound running.
    QList<FeedItem> playable;
    for (const FeedItem &item : items) {
        if (!item.id().isEmpty() && remoteAudioUrl(item, language))
            playable.append(item);
    }
    if (playable.isEmpty()) {
        logTagged(kTag,
                  (feedRadio ? u"feed radio has no R2 audio for "_s : u"queue has no R2 audio for "_s) + language);
        co_return;
    }

    // The same test as in startTts(): one step is expected from stopAllEngines(), and any further
    // step means a newer request has taken over.
    const quint64 stopping = m_generation + 1;
    co_await live(stopAllEngines(false));
    if (isClosed() || m_generation != stopping)
        co_return; // overtaken while the old sound faded out

    // Play All again later the same day goes back to the item the session was left on.
    const int startIndex = m_resume ? m_resume->sessionStartIndex(playable, feedRadio, language) : 0;
    m_queue.start(playable, startIndex, language);
    m_activeLanguage = normalizeLanguage(language);
    ++m_generation;
    const QString voice = resolveVoice(language);
    // Activated before the state is published, so a next, previous or resume sent in answer to
    // that change already meets the opener.
    m_opener.activate();

    PlaybackState::Changes changes;
    changes.status = PlaybackStatus::Playing;
    changes.source = PlaybackSource::Audio;
    changes.title = feedRadio ? u"Feed Radio"_s : u"My Digest Radio"_s;
    changes.subtitle = u"Tidelark"_s;
    changes.imageUrl = QString();
    changes.position = milliseconds(0);
    changes.duration = milliseconds(0);
    changes.languageCode = language;
    changes.voiceStyle = voice;
    // No story is loaded while the opener sounds, so neither listening progress nor a resume point
    // can be tied to the previous one.
    changes.clearFeedItem = true;
    changes.queuePosition = m_queue.index();
    changes.queueLength = m_queue.size();
    changes.isDigestQueueActive = true;
    changes.isFeedRadioActive = feedRadio;
    changes.prepareProgress = 100;
    changes.hasDigestOpeningPlayed = true;
    publish(state().copyWith(changes));
    publishMediaSession();

    armStationOpenerAndStartQueue();
}

void PlaybackBloc::armStationOpenerAndStartQueue()
{
    fireAndForget(m_narration.player().stop());
    // The bed gets the session's number before the opener plays on it; startTts() later takes a
    // higher one for the first item.
    m_bed.setSessionToken(m_generation);
    m_opener.play(m_generation);
    if (!isClosed() && m_opener.isActive())
        add(ContinueSavedQueue{});
}

QCoro::Task<> PlaybackBloc::onContinueSavedQueue()
{
    const HandlerScope live(*this);
    if (m_queue.isEmpty() || state().status == PlaybackStatus::Stopped)
        co_return;
    // startTts() publishes Playing for the item, which would undo a pause made before the queue
    // got going, so that pause is remembered and applied again afterwards.
    const bool wasPaused = state().status == PlaybackStatus::Paused;
    co_await live(playQueueItem());
    if (wasPaused && state().status == PlaybackStatus::Playing)
        co_await onPausePlayback();
}

// Starts the item the queue stands on, or the one moveToPlayable() settles on when that has no
// recording in the session's language. If none is found, the whole session stops.
QCoro::Task<> PlaybackBloc::playQueueItem()
{
    const QString language = m_queue.language();
    const bool found = m_queue.moveToPlayable(
        [&](const FeedItem &item) { return remoteAudioUrl(item, language).has_value(); },
        [&](const FeedItem &item) { logTagged(kTag, u"skip "_s + item.id() + u": no R2 audio for "_s + language); });
    if (!found) {
        co_await onStopPlayback();
        co_return;
    }
    const FeedItem item = m_queue.current();
    // The jingle is asked for only after the first place in the queue, as it separates one story
    // from the next. keepBed is true throughout, so the session's bed survives the change of
    // story.
    co_await startTts(item, item.imageUrl(), language, item.sourceName() + kItemSubtitleSuffix, item.titleFor(language),
                      m_queue.index() > 0, true);
}

QCoro::Task<> PlaybackBloc::onPlayNext()
{
    if (m_opener.isActive()) {
        co_await m_opener.cut(); // its wait ends and item 0 starts at once
        co_return;
    }
    // At the end of the queue nothing happens and the current story goes on.
    if (m_queue.next())
        co_await playQueueItem();
}

QCoro::Task<> PlaybackBloc::onPlayPrevious()
{
    // During the opener, previous acts like next: there is nothing to go back to, so the opener is
    // cut and the waiting item starts.
    if (m_opener.isActive()) {
        co_await m_opener.cut();
        co_return;
    }
    if (m_queue.previous())
        co_await playQueueItem();
}

QCoro::Task<> PlaybackBloc::onUpdateSavedQueueOrder(UpdateSavedQueueOrder event)
{
    // Only the order changes, not the sound. The current item may have a new place, so index and
    // length are read back from the queue and published.
    if (m_queue.isEmpty() || !state().isDigestQueueActive || !m_queue.reorder(event.items))
        co_return;
    publish(state().copyWith({.queuePosition = m_queue.index(), .queueLength = m_queue.size()}));
    publishMediaSession();
}
