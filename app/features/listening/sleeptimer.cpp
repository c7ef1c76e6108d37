/*
 * Ends playback after a countdown, or reacts when the playback object reports that it stopped
 * after a story. setChoice() alone arms or clears a choice; onDeadline() clears it first, then
 * either cuts playback or starts a stepped fade of four players, which fadeStep() finishes with
 * the same cut. The choice is therefore already 0 during the fade, and only m_fading tells that it
 * runs.
 */
#include "sleeptimer.h"
#include "main/approot.h"

#include "core/logging.h"
#include "features/listening/playbackbloc.h"
#include "features/listening/radiobedservice.h"
#include "platform/audioplayerasync.h"

#include <QJSEngine>

using namespace Qt::StringLiterals;
using std::chrono::milliseconds;

namespace {
constexpr QStringView kTag = u"[SleepTimer] ";
}

SleepTimer::SleepTimer(PlaybackBloc &playback, RadioBedService &bed, Scheduler &scheduler, QObject *parent)
    : QObject(parent)
    , m_playback(&playback)
    , m_bed(bed)
    , m_scheduler(scheduler)
{
    connect(&playback, &PlaybackBloc::stoppedAfterStory, this, [this] {
        if (m_choice != kEndOfStory)
            return;
        setChoice(0);
        Q_EMIT finished();
    });
}

SleepTimer *SleepTimer::create(QQmlEngine *, QJSEngine *)
{
    SleepTimer *self = &AppRoot::current().get<SleepTimer>();
    // The application root holds this object, so the QML engine must not delete it.
    QJSEngine::setObjectOwnership(self, QJSEngine::CppOwnership);
    return self;
}

QVariantList SleepTimer::choices()
{
    return {0, 15, 30, 45, 60, kEndOfStory};
}

double SleepTimer::remainingMs() const
{
    // kEndOfStory is negative and has no deadline, so it reports 0 too.
    if (m_choice <= 0 || !m_deadline.isValid())
        return 0;
    return double(std::max<qint64>(0, m_scheduler.now().msecsTo(m_deadline)));
}

// A value outside the list, such as 20, counts as off. Cancelling during the fade takes this path
// as well and brings the sound back.
void SleepTimer::choose(int choice)
{
    if (!choices().contains(choice))
        choice = 0;
    // A new choice during the fade keeps the listening going at its old loudness.
    if (m_fading && m_playback) {
        finishFade();
        fireAndForget(m_playback->narrationPlayer().setVolume(m_voiceStart));
        fireAndForget(m_bed.bedPlayer().setVolume(m_bedStart));
    }
    setChoice(choice);
    logTagged(kTag, choice == 0             ? u"off"_s
                    : choice == kEndOfStory ? u"end of this story"_s
                                            : QString::number(choice) + u" min"_s);
}

// Old timers go first, so a former deadline cannot fire into the new choice. Choosing 30 again
// after ten minutes restarts the full countdown: choiceChanged stays silent, but remainingChanged
// still tells of the new time.
void SleepTimer::setChoice(int choice)
{
    m_deadlineTimer.cancel();
    m_tickTimer.cancel();
    m_deadline = QDateTime();
    if (m_playback)
        m_playback->setStopAfterCurrentStory(choice == kEndOfStory);
    if (choice > 0) {
        const milliseconds length = std::chrono::minutes(choice);
        m_deadline = m_scheduler.now().addMSecs(length.count());
        m_deadlineTimer = m_scheduler.singleShot(length, this, [this] { onDeadline(); });
        m_tickTimer = m_scheduler.periodic(kTick, this, [this] { Q_EMIT remainingChanged(); });
    }
    const bool changed = m_choice != choice;
    m_choice = choice;
    if (changed)
        Q_EMIT choiceChanged();
    Q_EMIT remainingChanged();
}

void SleepTimer::onDeadline()
{
    setChoice(0);
    if (!m_playback || m_playback->state().status == PlaybackStatus::Stopped) {
        Q_EMIT finished();
        return;
    }
    if (m_playback->state().status != PlaybackStatus::Playing) {
        // Paused or starting: nothing sounds that could fade.
        m_playback->cutPlaybackImmediate();
        Q_EMIT finished();
        return;
    }
    logTagged(kTag, u"fading out"_s);
    m_fading = true;
    m_fadeStep = 0;
    // The starting volumes are kept both to scale each step and to let choose() undo the fade.
    m_voiceStart = m_playback->masterVolume();
    m_bedStart = m_bed.bedVolume();
    Q_EMIT fadingChanged();
    m_fadeTimer = m_scheduler.periodic(kFadeLength / kFadeSteps, this, [this] { fadeStep(); });
}

void SleepTimer::fadeStep()
{
    if (!m_playback) {
        finishFade();
        return;
    }
    ++m_fadeStep;
    // Step 15 of 30 leaves 0.5, so a bed at 0.16 is set to 0.08; step 30 leaves 0 and playback is
    // cut.
    const double left = 1.0 - std::min(1.0, double(m_fadeStep) / kFadeSteps);
    fireAndForget(m_playback->narrationPlayer().setVolume(m_voiceStart * left));
    fireAndForget(m_bed.bedPlayer().setVolume(m_bedStart * left));
    fireAndForget(m_bed.introPlayer().setVolume(RadioBedService::kClipVolume * left));
    fireAndForget(m_bed.openerPlayer().setVolume(RadioBedService::kClipVolume * left));
    if (m_fadeStep < kFadeSteps)
        return;
    finishFade();
    m_playback->cutPlaybackImmediate();
    Q_EMIT finished();
}

// Does not restore any volume and does not emit finished(); the callers decide on both.
void SleepTimer::finishFade()
{
    m_fadeTimer.cancel();
    if (!m_fading)
        return;
    m_fading = false;
    Q_EMIT fadingChanged();
}
