/*
 * Runs the sound around the narration as coroutines on three players. An intro or station opener
 * plays up to its punch-in point, where the caller gets control back while a detached tail lowers
 * the clip; after an intro a bed also starts, rises to its volume and loops until a fade or stop
 * ends it. These runs overlap, so the longer ones compare a captured token or generation after
 * their waits and give up once the member has moved on. For this reason pause and stop change
 * those members before waiting for a player. The fade is shared state that cancelFade() clears as
 * a whole.
 */
#include "radiobedservice.h"

#include "core/errortext.h"
#include "core/logging.h"
#include "data/storage/audiosettingsprefs.h"
#include "main/approot.h"
#include "platform/qtaudioplayer.h"

#include <QPointer>

#include <random>

using namespace Qt::StringLiterals;
using std::chrono::milliseconds;

namespace {

constexpr QStringView kTag = u"[RadioBed] ";
// Ten steps of 100 ms make a tail of one second, the same length as kPunchInLead, so a clip left
// at its punch-in point reaches silence about when it would end.
constexpr milliseconds kTailStep{100};
constexpr int kTailSteps = 10;
constexpr milliseconds kFadeInStep{100};
constexpr int kFadeInSteps = 8;

// 1750 ms over 30 steps rounds to 58 ms, so a whole fade takes about 1740 ms. The clamp only
// matters if the constants change: it keeps a step between 16 and 80 ms.
milliseconds fadeStepInterval()
{
    const auto raw =
        milliseconds(qRound(double(RadioBedService::kFadeOutLength.count()) / RadioBedService::kFadeOutSteps));
    return std::clamp(raw, milliseconds(16), milliseconds(80));
}

// Both ends are included: from 1 to 16 gives sixteen names. The numbers are not padded, so the
// assets must be named with 1, not 01.
QStringList numbered(const QString &pattern, int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << pattern.arg(i);
    return out;
}

} // namespace

RadioBedService::RadioBedService(std::unique_ptr<AudioPlayer> intro, std::unique_ptr<AudioPlayer> bed,
                                 std::unique_ptr<AudioPlayer> opener, Scheduler &scheduler, PreferenceStore &store,
                                 std::uint32_t seed, QObject *parent)
    : QObject(parent)
    , m_intro(std::move(intro))
    , m_bed(std::move(bed))
    , m_opener(std::move(opener))
    , m_scheduler(scheduler)
    , m_store(store)
    , m_random(seed)
{
}

// Only the two fade timers are held as members; the timers of a punch-in wait or a safety limit
// live in the coroutine that made them.
RadioBedService::~RadioBedService()
{
    m_fadeStartTimer.cancel();
    m_fadeStepTimer.cancel();
}

AudioContext RadioBedService::playbackContext()
{
    AudioContext context;
    context.systemRoute = true;
    context.takeAudioFocus = true;
    context.respectSilentSwitch = false;
    context.stayAwake = true;
    return context;
}

const QStringList &RadioBedService::bedTracks()
{
    static const QStringList tracks = numbered(u"audio/music/bgm_%1.m4a"_s, 1, 16);
    return tracks;
}

const QStringList &RadioBedService::introJingles()
{
    static const QStringList jingles =
        numbered(u"audio/intros/intro_%1.wav"_s, 1, 5) + numbered(u"audio/intros/intro_%1.mp3"_s, 6, 17);
    return jingles;
}

const QStringList &RadioBedService::stationOpeners()
{
    static const QStringList openers = numbered(u"audio/digest_openings/open-%1.m4a"_s, 1, 11);
    return openers;
}

// The list must not be empty: below(0) returns 0, and at(0) needs an element.
QString RadioBedService::pickFrom(const QStringList &list)
{
    return list.at(int(m_random.below(std::uint32_t(list.size()))));
}

// The first call has nothing to compare with and keeps its first draw. Later calls stop at the
// first track that differs; if all 12 redraws match as well, the repeat is accepted, so the loop
// always ends.
QString RadioBedService::pickBedTrack()
{
    QString track = pickFrom(bedTracks());
    // Avoid the same bed twice in a row, within reason: 13 draws in all.
    for (int redraw = 0; redraw < 12 && m_lastBedAsset && track == *m_lastBedAsset; ++redraw)
        track = pickFrom(bedTracks());
    m_lastBedAsset = track;
    return track;
}

QCoro::Task<> RadioBedService::ensureContext()
{
    if (m_contextConfigured)
        co_return;
    // Set before the first wait, so a second caller arriving meanwhile does not configure the
    // players again; it goes on without waiting for the first. A failure on one player skips those
    // after it, since the try surrounds the whole loop.
    m_contextConfigured = true; // tried once only
    const HandlerScope live(*this);
    try {
        for (AudioPlayer *player : {m_intro.get(), m_bed.get(), m_opener.get()}) {
            co_await live(player->setAudioContext(playbackContext()));
        }
    } catch (const std::exception &e) {
        logTagged(kTag, u"audio context: "_s + failureText(e));
    }
}

// A fading bed counts as replaceable: startFreshBed() cancels its fade and begins another track at
// volume 0.
QCoro::Task<> RadioBedService::startBed(quint64 token)
{
    if (!m_halted && token == m_sessionToken && (!m_bedPlaying || m_fading))
        co_await startFreshBed(token);
}

QCoro::Task<> RadioBedService::startFreshBed(quint64 token)
{
    if (m_halted || token != m_sessionToken)
        co_return;
    // This start does not raise m_bedStartToken itself; pause(), stop() and silenceImmediate() do.
    // A start that was waiting when one of them ran therefore stays invalid even if resume() has
    // cleared m_halted by then.
    const quint64 startToken = m_bedStartToken;
    const HandlerScope live(*this);
    const auto valid = [&] {
        return live.current() && !m_halted && token == m_sessionToken && m_bedStartToken == startToken;
    };

    // A fade armed before the bed sounded belongs to the story this bed is for.
    const std::optional<QDateTime> armedFade = m_fadeToken == token ? m_fadeAt : std::nullopt;
    // Must come after armedFade is copied, because cancelFade() resets m_fadeAt.
    cancelFade();
    co_await live(quietly(m_bed->stop()));
    m_bedPlaying = false;

    AudioSettingsPrefs prefs(m_store);
    if (!prefs.isBackgroundMusicEnabled() || !valid())
        co_return;
    // A stored volume of 0.5 becomes 0.2 here, and 0.05 becomes 0.1.
    m_bedVolume = std::clamp(prefs.backgroundMusicVolume(), 0.1, 0.2);
    if (!valid())
        co_return;

    const QString track = pickBedTrack();
    logTagged(kTag, u"bgm "_s + track + u" vol="_s + QString::number(m_bedVolume));
    try {
        co_await live(m_bed->setReleaseMode(ReleaseMode::Loop));
        // The track starts silent, and fadeIn() raises it once play() has returned and the start
        // is still valid.
        co_await live(m_bed->setVolume(0.0));
        if (!valid())
            co_return;
        co_await live(m_bed->play(AudioSource::asset(track)));
        if (valid()) {
            m_bedPlaying = true;
            // A fade armed while the player was loading has set m_fadeAt again and wins; otherwise
            // the copied one is put back. The time is absolute, so loading time counts: if it has
            // already passed, scheduleFade() starts the fade at once.
            if (!m_fadeAt && armedFade) {
                m_fadeAt = armedFade;
                m_fadeToken = token;
            }
            if (m_fadeAt && m_fadeToken == token)
                scheduleFade(token);
            fireAndForget(fadeIn(token, startToken));
        } else {
            // The request went stale while play() was under way, so the track it has just started
            // must be stopped again.
            co_await live(quietly(m_bed->stop()));
            m_bedPlaying = false;
        }
    } catch (const std::exception &e) {
        logTagged(kTag, u"bgm failed: "_s + failureText(e));
        m_bedPlaying = false;
    }
}

// Eight steps of 100 ms. With a bed volume of 0.16, step 4 sets 0.08 and step 8 the full 0.16.
// m_bedVolume is read at each step, so a change by applyVolume() is followed. The rise ends as
// soon as a fade-out begins, or both would set the volume in turn.
QCoro::Task<> RadioBedService::fadeIn(quint64 token, quint64 startToken)
{
    const HandlerScope live(*this);
    for (int i = 1; i <= kFadeInSteps; ++i) {
        co_await live(m_scheduler.delay(kFadeInStep));
        if (m_halted || token != m_sessionToken || startToken != m_bedStartToken || !m_bedPlaying || m_fading)
            co_return;
        co_await live(quietly(m_bed->setVolume(m_bedVolume * i / kFadeInSteps)));
    }
}

// Silences the earlier clips and bed before it takes the session. Stopping the old intro also
// completes its cut, which makes an earlier playIntro() return without starting a bed.
QCoro::Task<> RadioBedService::playIntro(quint64 token)
{
    const HandlerScope live(*this);
    co_await live(abortIntro());
    co_await live(abortStationOpener());
    co_await live(stopBedImmediate());

    m_halted = false;
    m_sessionToken = token;
    co_await live(ensureContext());

    if (token == m_sessionToken) {
        const QString jingle = pickFrom(introJingles());
        logTagged(kTag, u"intro "_s + jingle);
        try {
            co_await live(m_intro->setReleaseMode(ReleaseMode::Stop));
            co_await live(m_intro->setVolume(kClipVolume));
            co_await live(m_intro->play(AudioSource::asset(jingle)));
        } catch (const std::exception &e) {
            logTagged(kTag, u"intro failed: "_s + failureText(e));
        }
    }

    // A fresh cut for each jingle. abortIntro() completes it through m_introCut, while this
    // coroutine keeps its own copy to tell an abort from a normal punch-in.
    const OneShot<> cut;
    m_introCut = cut;
    co_await live(waitForPunchIn(m_intro.get(), token, 3s, {}, true, cut));
    // Read before complete() below, after which the cut would count as done in any case.
    const bool cutShort = cut.isDone();
    // A newer playIntro() may have stored its own cut during the wait; only this one may be
    // cleared.
    if (m_introCut && *m_introCut == cut)
        m_introCut.reset();
    cut.complete(); // lets the wait's watcher finish
    if (!cutShort && !m_halted && token == m_sessionToken) {
        // Neither is awaited, so the caller regains control at the punch-in point while the bed
        // rises and the jingle sinks.
        fireAndForget(startFreshBed(token));
        fireAndForget(introTail(token));
    }
}

// Volume falls evenly from kClipVolume: step 5 sets 0.45, step 10 sets 0. It is not restored
// afterwards, since playIntro() sets it before each jingle.
QCoro::Task<> RadioBedService::introTail(quint64 token)
{
    const HandlerScope live(*this);
    for (int i = 1; i <= kTailSteps; ++i) {
        co_await live(m_scheduler.delay(kTailStep));
        if (token != m_sessionToken || m_halted)
            co_return;
        co_await live(quietly(m_intro->setVolume((1.0 - double(i) / kTailSteps) * kClipVolume)));
    }
    if (token == m_sessionToken && !m_halted)
        co_await live(quietly(m_intro->stop()));
}

// Waits on one OneShot that several sources may complete: a position within kPunchInLead of the
// end, the end of the clip, an abort, the cut or the time limit. For a clip of 5000 ms the point
// is 4000 ms; one of 1200 ms is below kPunchInMinimumClip and runs to its end. With bindToSession
// false a new session token does not end the wait, only extraAbort does.
QCoro::Task<> RadioBedService::waitForPunchIn(AudioPlayer *player, quint64 token, milliseconds lead,
                                              std::function<bool()> extraAbort, bool bindToSession,
                                              std::optional<OneShot<>> cut)
{
    const HandlerScope live(*this);
    QPointer<AudioPlayer> guardedPlayer(player);
    const auto aborted = [this, token, bindToSession, extraAbort] {
        return (bindToSession && m_sessionToken != token) || (extraAbort && extraAbort());
    };
    if (aborted())
        co_return;

    // Shared by the signal handlers, the poll and the detached coroutines, some of which can still
    // be running after this function has returned.
    struct Wait
    {
        OneShot<> done;
        std::optional<milliseconds> known;
    };
    auto wait = std::make_shared<Wait>();
    if (cut) {
        // The values are passed as parameters, not captured: a coroutine copies its parameters
        // into its frame, while captures would vanish with the lambda object.
        auto follow = [](OneShot<> from, std::shared_ptr<Wait> w) -> QCoro::Task<> {
            co_await from.wait();
            w->done.complete();
        };
        start(follow(*cut, wait));
    }

    try {
        const auto d = co_await player->getDuration();
        if (d && d->count() > 0)
            wait->known = *d;
    } catch (...) {
    }
    // Stands outside the try, whose catch (...) would swallow anything thrown within it.
    live.check();
    if (!guardedPlayer)
        co_return;

    // Without a known duration no position can end the wait, so learning the duration later has to
    // be followed by a look at the position.
    const auto consider = [wait, aborted](milliseconds position) {
        if (wait->done.isDone())
            return;
        if (aborted()) {
            wait->done.complete();
            return;
        }
        if (wait->known && *wait->known >= kPunchInMinimumClip && position >= *wait->known - kPunchInLead)
            wait->done.complete();
    };
    // Asks the player for its position and considers the answer (errors ignored).
    const auto fetchPosition = [wait, guardedPlayer, consider]() {
        auto run = [](std::shared_ptr<Wait> w, QPointer<AudioPlayer> p, decltype(consider) c) -> QCoro::Task<> {
            if (!p || w->done.isDone())
                co_return;
            try {
                const auto position = co_await p->getCurrentPosition();
                if (position)
                    c(*position);
            } catch (...) {
            }
        };
        start(run(wait, guardedPlayer, consider));
    };

    QList<QMetaObject::Connection> connections;
    // The clip may already be past its punch-in point when its length becomes known, so the
    // position is fetched now instead of waiting for the next report.
    connections << connect(player, &AudioPlayer::durationChanged, this, [wait, fetchPosition](milliseconds d) {
        if (d.count() > 0 && !wait->done.isDone()) {
            wait->known = d;
            fetchPosition();
        }
    });
    connections << connect(player, &AudioPlayer::positionChanged, this, consider);
    connections << connect(player, &AudioPlayer::completed, this, [wait] { wait->done.complete(); });

    // Notices an abort within about 80 ms even when the player reports nothing, and asks for the
    // duration until it is known. From then on the position signals do the work.
    TimerHandle poll = m_scheduler.periodic(kPollInterval, this, [wait, aborted, guardedPlayer, fetchPosition] {
        if (wait->done.isDone())
            return;
        if (aborted()) {
            wait->done.complete();
            return;
        }
        if (wait->known || !guardedPlayer)
            return;
        auto ask = [](std::shared_ptr<Wait> w, QPointer<AudioPlayer> p, decltype(fetchPosition) f) -> QCoro::Task<> {
            try {
                const auto d = co_await p->getDuration();
                if (d && d->count() > 0 && !w->done.isDone() && !w->known) {
                    w->known = *d;
                    f();
                }
            } catch (...) {
            }
        };
        start(ask(wait, guardedPlayer, fetchPosition));
    });
    // The last resort: 33 seconds for an intro with its lead of 3 s, 38 for an opener with 8 s.
    TimerHandle limit = m_scheduler.singleShot(lead + 30s, this, [wait] { wait->done.complete(); });

    co_await live(wait->done.wait());
    poll.cancel();
    limit.cancel();
    // The player outlives this wait, so handlers left connected would pile up with each clip.
    for (const auto &c : connections)
        disconnect(c);
}

QCoro::Task<> RadioBedService::playStationOpenerUntilPunchIn(quint64 token)
{
    const HandlerScope live(*this);
    // Raising the generation retires the wait and the tail of an earlier opener, which compare
    // against the number they were given.
    const quint64 generation = ++m_openerGeneration;
    try {
        m_halted = false;
        m_sessionToken = token;
        co_await live(ensureContext());
        if (generation != m_openerGeneration || token != m_sessionToken)
            co_return;

        const QString opener = pickFrom(stationOpeners());
        logTagged(kTag, u"station opener "_s + opener);

        co_await live(m_opener->setReleaseMode(ReleaseMode::Stop));
        co_await live(m_opener->setVolume(kClipVolume));
        if (generation != m_openerGeneration)
            co_return;

        // The wait listens before the clip starts so no early position is missed.
        auto punchIn = waitForPunchIn(
            m_opener.get(), token, 8s, [this, generation] { return generation != m_openerGeneration; }, false);
        auto play = [](QPointer<RadioBedService> service, AudioPlayer *player, QString asset) -> QCoro::Task<> {
            try {
                co_await player->play(AudioSource::asset(asset));
            } catch (const std::exception &e) {
                if (service)
                    logTagged(kTag, u"station opener failed: "_s + failureText(e));
            }
        };
        // Not awaited, so it is the punch-in wait and not play() that decides when the caller
        // continues. The QPointer is checked since the service may be gone when a failure arrives.
        start(play(QPointer<RadioBedService>(this), m_opener.get(), opener));
        co_await live(std::move(punchIn));
        if (generation == m_openerGeneration)
            fireAndForget(openerTail(generation));
    } catch (const std::exception &e) {
        logTagged(kTag, u"station opener failed: "_s + failureText(e));
    }
}

// The same descent as introTail(), but tied to the opener generation instead of the session token,
// so it survives a change of owner.
QCoro::Task<> RadioBedService::openerTail(quint64 generation)
{
    const HandlerScope live(*this);
    for (int i = 1; i <= kTailSteps; ++i) {
        co_await live(m_scheduler.delay(kTailStep));
        if (generation != m_openerGeneration)
            co_return;
        co_await live(quietly(m_opener->setVolume((1.0 - double(i) / kTailSteps) * kClipVolume)));
    }
    if (generation == m_openerGeneration)
        co_await live(quietly(m_opener->stop()));
}

// Raises the generation first, so that a tail cannot set the volume again after the stop. A
// waiting opener sees the change at its next poll.
QCoro::Task<> RadioBedService::abortStationOpener()
{
    ++m_openerGeneration;
    co_await quietly(m_opener->stop());
}

// Clears m_halted even when no opener is paused, but leaves the bed to a separate start.
QCoro::Task<> RadioBedService::resumeOpenerIfPaused()
{
    m_halted = false;
    if (m_opener->state() == PlayerState::Paused)
        co_await quietly(m_opener->resume());
}

// The cut is taken out of the member before it is completed, so whatever runs on completion finds
// m_introCut empty.
QCoro::Task<> RadioBedService::abortIntro()
{
    // A stopped jingle never reaches its punch-in: the lead-in ends now, not at its limit.
    if (m_introCut)
        std::exchange(m_introCut, std::nullopt)->complete();
    co_await quietly(m_intro->stop());
}

// Ends the bed that sounds. A start still under way is turned away by the tokens, which are left
// as they are here.
QCoro::Task<> RadioBedService::stopBedImmediate()
{
    cancelFade();
    m_bedPlaying = false;
    co_await quietly(m_bed->stop());
}

// The session token stays the same, so resume() can start a bed for the same owner. The jingle is
// dropped for good, and any armed fade is forgotten and has to be armed again.
QCoro::Task<> RadioBedService::pause()
{
    const HandlerScope live(*this);
    m_halted = true;
    ++m_bedStartToken;
    co_await live(abortIntro());
    cancelFade();
    m_bedPlaying = false;
    // The opener is paused so it can go on; the bed restarts fresh on resume.
    co_await live(quietly(m_opener->pause()));
    co_await live(quietly(m_bed->stop()));
}

// pause() clears m_bedPlaying, so after it the second branch runs: another draw of the track and a
// new fade-in.
QCoro::Task<> RadioBedService::resume()
{
    m_halted = false;
    if (m_bedPlaying)
        co_await quietly(m_bed->resume());
    else
        fireAndForget(startFreshBed(m_sessionToken));
}

// All state changes come before the first wait, so work that wakes up during the three stops
// already finds itself stale. Raising the session token also disowns the caller's token, and a
// waiting intro ends at its next poll.
QCoro::Task<> RadioBedService::stop()
{
    const HandlerScope live(*this);
    ++m_sessionToken;
    m_halted = true;
    ++m_bedStartToken;
    cancelFade();
    m_bedPlaying = false;
    ++m_openerGeneration;
    co_await live(quietly(m_intro->stop()));
    co_await live(quietly(m_opener->stop()));
    co_await live(quietly(m_bed->stop()));
}

// Volume goes to 0 before the stop is requested, and neither call is awaited.
void RadioBedService::silenceImmediate()
{
    ++m_sessionToken;
    m_halted = true;
    ++m_bedStartToken;
    cancelFade();
    m_bedPlaying = false;
    ++m_openerGeneration;
    for (AudioPlayer *player : {m_intro.get(), m_opener.get(), m_bed.get()}) {
        fireAndForget(player->setVolume(0.0));
        fireAndForget(player->stop());
    }
}

QCoro::Task<> RadioBedService::fadeOutNow()
{
    const quint64 token = m_sessionToken;
    cancelFade();
    if (m_bedPlaying && token == m_sessionToken) {
        co_await runFade(token);
        co_return;
    }
    // No bed is marked as playing, but one may be loading, so the player is stopped all the same.
    const HandlerScope live(*this);
    co_await live(quietly(m_bed->stop()));
    m_bedPlaying = false;
}

// With 10000 ms remaining the fade starts in 8250 ms. With 1000 ms the delay is 0 and the fade
// starts at once, still taking its full length.
void RadioBedService::armFadeForRemaining(milliseconds remaining, quint64 token)
{
    cancelFade();
    if (token != m_sessionToken)
        return;
    m_fadeDelay = std::max(milliseconds(0), remaining - kFadeOutLength);
    m_fadeAt = m_scheduler.now().addMSecs(m_fadeDelay->count());
    m_fadeToken = token;
    // A bed still starting takes the fade over once it sounds (startFreshBed).
    if (m_bedPlaying)
        scheduleFade(token);
}

void RadioBedService::scheduleFade(quint64 token)
{
    if (!m_fadeAt || token != m_sessionToken || !m_bedPlaying)
        return;
    // Derived from the absolute time, so a bed that started late waits only for what is left.
    const qint64 wait = m_scheduler.now().msecsTo(*m_fadeAt);
    if (wait > 0) {
        m_fadeStartTimer.cancel();
        m_fadeStartTimer =
            m_scheduler.singleShot(milliseconds(wait), this, [this, token] { fireAndForget(runFade(token)); });
    } else {
        fireAndForget(runFade(token));
    }
}

// Each step computes the volume from m_bedVolume, not from the previous step: after 15 of 30 steps
// it is half. The last step stops the bed, clears the fade state and completes done.
QCoro::Task<> RadioBedService::runFade(quint64 token)
{
    if (m_sessionToken != token || !m_bedPlaying)
        co_return;
    m_fading = true;
    m_fadeStep = 0;
    m_fadeStepTimer.cancel();
    const OneShot<> done;
    m_fadeDone = done;
    m_fadeStepTimer = m_scheduler.periodic(fadeStepInterval(), this, [this, token, done] {
        ++m_fadeStep;
        const double t = std::min(1.0, double(m_fadeStep) / kFadeOutSteps);
        // A bed handed to a new token must not be turned down by the fade of its former owner.
        if (token == m_sessionToken)
            fireAndForget(m_bed->setVolume(m_bedVolume * (1.0 - t)));
        if (m_fadeStep >= kFadeOutSteps) {
            m_fadeStepTimer.cancel();
            m_fading = false;
            m_fadeAt.reset();
            m_fadeDelay.reset();
            if (token == m_sessionToken) {
                fireAndForget(m_bed->stop());
                m_bedPlaying = false;
            }
            if (m_fadeDone && *m_fadeDone == done)
                m_fadeDone.reset();
            done.complete();
        }
    });

    // Returns when the fade ends or is cancelled, or at the safety limit.
    const OneShot<> returned;
    auto follow = [](OneShot<> from, OneShot<> to) -> QCoro::Task<> {
        co_await from.wait();
        to.complete();
    };
    start(follow(done, returned));
    TimerHandle safety = m_scheduler.singleShot(kFadeOutSafety, this, [returned] { returned.complete(); });
    co_await returned.wait();
    safety.cancel();
}

// Completing m_fadeDone lets a waiting fadeOutNow() return at once. The player's volume stays
// where the fade left it, and m_fadeToken keeps its value, which means something only while
// m_fadeAt is set.
void RadioBedService::cancelFade()
{
    m_fadeStartTimer.cancel();
    m_fadeStepTimer.cancel();
    m_fadeAt.reset();
    m_fadeDelay.reset();
    m_fadeStep = 0;
    m_fading = false;
    if (m_fadeDone)
        std::exchange(m_fadeDone, std::nullopt)->complete();
}

// The value is stored even when it is not sent: a running fade multiplies m_bedVolume at its next
// step and so follows the change.
QCoro::Task<> RadioBedService::applyVolume(double volume)
{
    m_bedVolume = std::clamp(volume, 0.1, 0.2);
    if (m_bedPlaying && !m_fading)
        co_await quietly(m_bed->setVolume(m_bedVolume));
}

QCoro::Task<> RadioBedService::applyBackgroundMusicEnabled(bool enabled)
{
    if (enabled)
        co_return; // the next bed start reads the preference
    // Cleared before the wait, so a fade-in that wakes meanwhile sees no bed and ends.
    m_bedPlaying = false;
    cancelFade();
    co_await quietly(m_bed->stop());
}
