/*
 * Turns the radio bed's opener playback into a one-time wait for the session's first item; cut and
 * resume go straight to the radio bed.
 */
#include "features/listening/stationopener.h"

#include "core/handlerscope.h"
#include "features/listening/radiobedservice.h"

void StationOpener::play(quint64 session)
{
    const OneShot<> punchIn;
    m_leadIn = punchIn;
    // The wait ends when the opener punches in, fails or is cut.
    auto follow = [](QCoro::Task<> opener, OneShot<> done) -> QCoro::Task<> {
        try {
            co_await std::move(opener);
        } catch (...) {
        }
        // Reached after a failure too, since the catch swallows it; otherwise the waiting item
        // would never start.
        done.complete();
    };
    start(follow(m_bed.playStationOpenerUntilPunchIn(session), punchIn));
}

QCoro::Task<> StationOpener::cut()
{
    return m_bed.abortStationOpener();
}

QCoro::Task<> StationOpener::resumeIfPaused()
{
    return m_bed.resumeOpenerIfPaused();
}
