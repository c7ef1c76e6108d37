/*
 * Simulates playback on the scheduler's clock: while a clip runs, its position is computed from
 * elapsed time, not stored. play sets the state to Playing, waits for the load, then startRunning
 * arms an end timer and a tick timer; reachEnd loops or completes. m_basePosition holds the
 * position at the last halt and m_startedAt the time the current run began, so a change of
 * position or rate must halt first, then change, then start again. m_serial tells a load in flight
 * that it has been replaced or abandoned.
 */
#include "fakeaudioplayer.h"

#include <QPointer>

using namespace Qt::StringLiterals;
using std::chrono::milliseconds;

FakeAudioPlayer::FakeAudioPlayer(QString playerId, Scheduler &scheduler, QObject *parent)
    : AudioPlayer(std::move(playerId), parent)
    , m_scheduler(scheduler)
{
}

qint64 FakeAudioPlayer::nowMs() const
{
    return m_scheduler.now().toMSecsSinceEpoch();
}

milliseconds FakeAudioPlayer::lengthOf(const AudioSource &source) const
{
    return lengths.value(source.location, defaultLength);
}

milliseconds FakeAudioPlayer::position() const
{
    if (!m_running)
        return milliseconds(m_basePosition);
    // With a base of 1000, 500 ms elapsed and rate 1.5 this gives 1750. The cap below keeps a late
    // reading from passing the clip's end.
    const qint64 advanced = m_basePosition + qint64(double(nowMs() - m_startedAt) * m_rate);
    return milliseconds(std::min<qint64>(advanced, m_duration.count()));
}

bool FakeAudioPlayer::isAudible() const
{
    return m_state == PlayerState::Playing && m_loaded && !isSilent() && m_volume > 0.0;
}

void FakeAudioPlayer::setState(PlayerState state)
{
    if (m_state == state)
        return;
    // Stored before the signal goes out, so a slot that asks for state() gets the new value.
    m_state = state;
    Q_EMIT playerStateChanged(state);
}

void FakeAudioPlayer::startRunning()
{
    haltRunning();
    if (isSilent())
        return; // a stream that never really starts: no progress, no end
    m_running = true;
    m_startedAt = nowMs();
    // A seek made during loading has no upper limit, so the base can exceed the length: 12000 in a
    // 10000 ms clip leaves 0, not -2000. With 6000 left at rate 2.0 the end timer is set to 3000
    // ms.
    const qint64 left = std::max<qint64>(0, m_duration.count() - m_basePosition);
    m_endTimer = m_scheduler.singleShot(milliseconds(qint64(double(left) / m_rate)), this, [this] { reachEnd(); });
    m_tickTimer = m_scheduler.periodic(tick, this, [this] {
        if (m_running)
            Q_EMIT positionChanged(position());
    });
}

void FakeAudioPlayer::haltRunning()
{
    // Progress must be folded into the base before m_running is cleared, because position()
    // ignores elapsed time once the flag is false.
    if (m_running)
        m_basePosition = position().count();
    m_running = false;
    m_tickTimer.cancel();
    m_endTimer.cancel();
}

void FakeAudioPlayer::reachEnd()
{
    haltRunning();
    if (m_releaseMode == ReleaseMode::Loop) {
        m_basePosition = 0;
        Q_EMIT positionChanged(milliseconds(0));
        startRunning();
        return;
    }
    // The end timer's delay is truncated, so the folded position can fall short: 10000 ms at rate
    // 3.0 ends after 3333 ms, which computes to 9999. Setting the base outright makes it exact.
    m_basePosition = m_duration.count();
    Q_EMIT positionChanged(m_duration);
    setState(PlayerState::Completed);
    Q_EMIT completed();
}

void FakeAudioPlayer::releaseHung()
{
    // A fresh OneShot is in place before the old one completes, so a hanging play started by a
    // resumed caller waits for the next release.
    std::exchange(m_hung, OneShot<>()).complete();
}

QCoro::Task<> FakeAudioPlayer::settle()
{
    co_await delayWhileAlive(m_scheduler, this, milliseconds(0));
}

QCoro::Task<> FakeAudioPlayer::play(AudioSource source, std::optional<double> volume)
{
    m_calls << u"play "_s + source.location;
    ++m_playCount;
    if (m_state == PlayerState::Disposed)
        throw AudioPlayerError("player disposed");
    if (volume)
        m_volume = *volume;
    // Halting writes the old clip's progress into the base, so it has to come before the reset to
    // 0.
    haltRunning();
    m_basePosition = 0;
    m_loaded = false;
    m_source = source;
    // This call's own number; a later play, a stop during loading or a dispose moves m_serial on,
    // and this call then returns quietly without starting the clip.
    const quint64 serial = ++m_serial;
    setState(PlayerState::Playing);

    QPointer self(this);
    if (hangingSources.contains(source.location)) {
        co_await m_hung.wait();
        if (!self)
            co_return;
    } else {
        co_await delayWhileAlive(m_scheduler, this, loadDelay);
    }
    if (m_serial != serial)
        co_return; // stopped or replaced while loading
    if (failingSources.contains(source.location)) {
        setState(PlayerState::Stopped);
        Q_EMIT log(u"error: cannot load "_s + source.location);
        throw AudioPlayerError(QString(u"cannot load "_s + source.location).toStdString());
    }
    m_loaded = true;
    m_duration = lengthOf(source);
    Q_EMIT durationChanged(m_duration);
    // A pause during loading leaves the clip loaded but not started; resume then starts it.
    if (m_state == PlayerState::Playing)
        startRunning();
}

QCoro::Task<> FakeAudioPlayer::pause()
{
    m_calls << u"pause"_s;
    if (failOtherCalls)
        throw AudioPlayerError("pause failed");
    if (m_state == PlayerState::Playing) {
        haltRunning();
        setState(PlayerState::Paused);
    }
    co_await settle();
}

QCoro::Task<> FakeAudioPlayer::resume()
{
    m_calls << u"resume"_s;
    if (failOtherCalls)
        throw AudioPlayerError("resume failed");
    if (m_state == PlayerState::Paused) {
        setState(PlayerState::Playing);
        // While the clip is still loading, only the state changes here, and play starts the clip
        // when the load ends.
        if (m_loaded)
            startRunning();
    } else if ((m_state == PlayerState::Stopped || m_state == PlayerState::Completed) && m_loaded) {
        if (m_state == PlayerState::Completed)
            m_basePosition = 0;
        setState(PlayerState::Playing);
        startRunning();
    }
    co_await settle();
}

QCoro::Task<> FakeAudioPlayer::stop()
{
    m_calls << u"stop"_s;
    if (failOtherCalls)
        throw AudioPlayerError("stop failed");
    if (m_state != PlayerState::Disposed) {
        if (!m_loaded)
            ++m_serial; // a load in flight is abandoned
        haltRunning();
        m_basePosition = 0;
        setState(PlayerState::Stopped);
    }
    co_await settle();
}

QCoro::Task<> FakeAudioPlayer::seek(milliseconds target)
{
    m_calls << u"seek %1"_s.arg(target.count());
    if (failOtherCalls)
        throw AudioPlayerError("seek failed");
    // Read before haltRunning clears it; a paused or loading player just gets a new base and stays
    // halted.
    const bool wasRunning = m_running;
    haltRunning();
    qint64 clamped = std::max<qint64>(0, target.count());
    if (m_loaded)
        clamped = std::min<qint64>(clamped, m_duration.count());
    m_basePosition = clamped;
    if (wasRunning)
        startRunning();
    Q_EMIT positionChanged(milliseconds(clamped));
    co_await settle();
}

QCoro::Task<> FakeAudioPlayer::setVolume(double volume)
{
    if (failOtherCalls)
        throw AudioPlayerError("volume failed");
    m_volume = volume;
    co_await settle();
}

QCoro::Task<> FakeAudioPlayer::setPlaybackRate(double rate)
{
    if (failOtherCalls)
        throw AudioPlayerError("rate failed");
    const bool wasRunning = m_running;
    haltRunning();
    // Halting first counts the time already played at the old rate. The rate must stay above zero
    // because startRunning divides by it.
    m_rate = rate > 0 ? rate : 1.0;
    if (wasRunning)
        startRunning();
    co_await settle();
}

QCoro::Task<> FakeAudioPlayer::setReleaseMode(ReleaseMode mode)
{
    if (failOtherCalls)
        throw AudioPlayerError("release mode failed");
    m_releaseMode = mode;
    co_await settle();
}

QCoro::Task<> FakeAudioPlayer::setAudioContext(AudioContext context)
{
    if (failOtherCalls)
        throw AudioPlayerError("audio context failed");
    m_context = context;
    co_await settle();
}

QCoro::Task<std::optional<milliseconds>> FakeAudioPlayer::getCurrentPosition()
{
    if (failOtherCalls)
        throw AudioPlayerError("position failed");
    co_await settle();
    co_return position();
}

QCoro::Task<std::optional<milliseconds>> FakeAudioPlayer::getDuration()
{
    if (failOtherCalls)
        throw AudioPlayerError("duration failed");
    co_await settle();
    if (!m_loaded)
        co_return std::nullopt;
    co_return m_duration;
}

void FakeAudioPlayer::dispose()
{
    m_calls << u"dispose"_s;
    ++m_serial;
    haltRunning();
    setState(PlayerState::Disposed);
}
