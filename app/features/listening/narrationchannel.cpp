/*
 * Sets up one audio player for narration and runs each start on it as a chain of waits: stop,
 * settings, then play under a time limit. Starts can overlap, so two counters tell them apart: the
 * owner's generation shows whether a start is still wanted, and m_plays which play call came last.
 */
#include "features/listening/narrationchannel.h"

#include "core/errortext.h"
#include "core/handlerscope.h"
#include "core/logging.h"
#include "features/listening/radiobedservice.h"
#include "platform/audioplayerasync.h"

using namespace Qt::StringLiterals;

namespace {
constexpr QStringView kTag = u"[Playback] ";
}

NarrationChannel::NarrationChannel(std::unique_ptr<AudioPlayer> player, Scheduler &scheduler, QObject &owner)
    : m_player(std::move(player))
    , m_scheduler(scheduler)
    , m_owner(owner)
{
}

QCoro::Task<> NarrationChannel::configure(double volume)
{
    const HandlerScope live(m_owner);
    try {
        co_await live(m_player->setReleaseMode(ReleaseMode::Stop));
        co_await live(m_player->setVolume(volume));
        co_await live(m_player->setAudioContext(RadioBedService::playbackContext()));
        AudioPlayer::setGlobalAudioContext(RadioBedService::playbackContext());
    } catch (const std::exception &e) {
        logTagged(kTag, u"audio context: "_s + failureText(e));
    }
}

QCoro::Task<> NarrationChannel::start(QString url, double volume, double rate, const quint64 *generation)
{
    const HandlerScope live(m_owner);
    // The counter is read again through the pointer after the waits, so it must outlive them. A
    // start that began at 4 and wakes to find 5 leaves the player to the newer request.
    const quint64 g = *generation;
    co_await live(m_player->stop());
    if (*generation != g)
        co_return;
    co_await live(m_player->setReleaseMode(ReleaseMode::Stop));
    if (*generation != g)
        co_return;
    co_await live(m_player->setVolume(volume));
    if (*generation != g)
        co_return;
    co_await live(m_player->setPlaybackRate(rate));
    if (*generation != g)
        co_return;
    // If this start takes number 1 and a newer one takes 2 meanwhile, the numbers differ below and
    // the player is not silenced.
    const quint64 play = ++m_plays;
    const bool started =
        co_await live(finishesWithin(m_player->play(AudioSource::url(url), volume), kStartTimeout, m_scheduler));
    if (!started)
        throw AudioPlayerError("narration did not start within 12 s");
    // Silence only our own late start: when a newer start already played on the player, the
    // narration sounding now is that one's.
    if (*generation != g && play == m_plays) {
        fireAndForget(m_player->setVolume(0.0));
        fireAndForget(m_player->stop());
    }
}

QCoro::Task<bool> NarrationChannel::standsStill()
{
    // Nothing of the channel is touched after the wait: the caller's scope decides what follows.
    AudioPlayer *player = m_player.get();
    // A missing position or a failed read leaves this at 0, which gives true.
    qint64 position = 0;
    try {
        const auto p = co_await player->getCurrentPosition();
        position = p ? p->count() : 0;
    } catch (...) {
    }
    co_return position == 0;
}
