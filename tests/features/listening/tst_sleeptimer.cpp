// The sleep timer in virtual time on fake players.
#include "listeningrig.h"

#include "features/listening/sleeptimer.h"

#include <QSignalSpy>
#include <QTest>

using std::chrono::milliseconds;
using std::chrono::minutes;

namespace {

// The timer works on the bloc, the bed and the scheduler of the base rig. As a member of the
// derived struct it is built after them and destroyed before them, so its references stay valid
// throughout.
struct SleepRig : PlaybackRig
{
    SleepTimer timer{*bloc, *bed, time.scheduler()};

    // Ninety minutes leaves room for the longest choice of 60 minutes and the fade after it.
    SleepRig()
    {
        // Narrations long enough to outlast every countdown.
        voice->defaultLength = minutes(90);
    }
    /// Plays a story until its narration sounds.
    void startStory()
    {
        add(playStory(story(u"a1"_s)));
        waitForNarration();
    }
    // Steps by 100 ms for at most 100 rounds, so it gives up after 10 s of virtual time. A failed
    // QVERIFY returns only from this helper: the test is marked as failed but its body carries on.
    void waitForNarration()
    {
        for (int i = 0; i < 100 && !voice->isAudible(); ++i)
            advance(100ms);
        QVERIFY(voice->isAudible());
    }
};

} // namespace

// Every test owns a fresh rig, so players, bloc and countdown share nothing between cases. A
// choice either starts a countdown in minutes or, for kEndOfStory, sets a flag on the bloc. When a
// countdown ends during playback, the timer moves from active to fading and then reports finished.
class TestSleepTimer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void countdownFadesOutAndStops_data()
    {
        QTest::addColumn<int>("choice");
        QTest::newRow("15 min") << 15;
        QTest::newRow("30 min") << 30;
        QTest::newRow("45 min") << 45;
        QTest::newRow("60 min") << 60;
    }
    void countdownFadesOutAndStops()
    {
        QFETCH(int, choice);
        SleepRig rig;
        rig.startStory();
        QSignalSpy finished(&rig.timer, &SleepTimer::finished);
        rig.timer.choose(choice);
        QVERIFY(rig.timer.isActive());
        QCOMPARE(rig.timer.remainingMs(), double(milliseconds(minutes(choice)).count()));

        // One second before the deadline nothing has been turned down yet: the countdown runs at
        // full volume.
        rig.advance(minutes(choice) - 1000ms);
        QCOMPARE(rig.timer.remainingMs(), 1000.0);
        QCOMPARE(rig.state().status, PlaybackStatus::Playing);
        QCOMPARE(rig.voice->volume(), 1.0);
        // The bed plays well below 1.0, so its half-way mark is measured from its own level and
        // not from a fixed number.
        const double bedBefore = rig.bedPlayer->volume();
        QVERIFY(rig.bedPlayer->isAudible());

        // Half way through the fade both are at half their loudness, still sounding.
        rig.advance(1000ms + SleepTimer::kFadeLength / 2);
        QVERIFY(rig.timer.isFading());
        // Active covers only the countdown; during the fade it is already false although playback
        // has not stopped.
        QVERIFY(!rig.timer.isActive());
        QVERIFY(qAbs(rig.voice->volume() - 0.5) < 0.05);
        QVERIFY(qAbs(rig.bedPlayer->volume() - bedBefore / 2) < 0.02);
        QCOMPARE(rig.state().status, PlaybackStatus::Playing);
        QCOMPARE(finished.count(), 0);

        rig.advance(SleepTimer::kFadeLength / 2);
        // A zero advance lets the stop that was requested at the end of the fade be carried out
        // before the state is read.
        rig.advance(0ms);
        QCOMPARE(rig.state().status, PlaybackStatus::Stopped);
        QVERIFY(!rig.timer.isFading());
        QCOMPARE(finished.count(), 1);
        for (FakeAudioPlayer *p : {rig.voice, rig.intro, rig.bedPlayer, rig.opener})
            QVERIFY2(!p->isAudible(), qPrintable(p->playerId()));
    }

    void cancelKeepsPlaying()
    {
        SleepRig rig;
        rig.startStory();
        rig.timer.choose(15);
        rig.advance(minutes(10));
        rig.timer.cancel();
        QVERIFY(!rig.timer.isActive());
        QCOMPARE(rig.timer.remainingMs(), 0.0);
        // This brings the total to 20 minutes, past the 15-minute deadline that was cancelled.
        rig.advance(minutes(10));
        QCOMPARE(rig.state().status, PlaybackStatus::Playing);
        QCOMPARE(rig.voice->volume(), 1.0);
    }

    void aNewChoiceRestartsTheCountdown()
    {
        SleepRig rig;
        rig.startStory();
        rig.timer.choose(15);
        rig.advance(minutes(10));
        rig.timer.choose(30);
        // The clock passes the first deadline at 15 minutes without a stop. The new 30 minutes
        // count from the second choice, so 10 remain after these 20.
        rig.advance(minutes(20));
        QCOMPARE(rig.state().status, PlaybackStatus::Playing);
        QCOMPARE(rig.timer.remainingMs(), double(milliseconds(minutes(10)).count()));
    }

    void choosingDuringTheFadeKeepsListening()
    {
        SleepRig rig;
        rig.startStory();
        rig.timer.choose(15);
        rig.advance(minutes(15) + 1500ms);
        QVERIFY(rig.timer.isFading());
        // Choosing during the fade, even choosing "off", abandons the fade and brings the voice
        // back to full volume.
        rig.timer.choose(0);
        rig.advance(5000ms);
        QCOMPARE(rig.state().status, PlaybackStatus::Playing);
        QCOMPARE(rig.voice->volume(), 1.0);
    }

    void unknownChoiceTurnsTheTimerOff_data()
    {
        QTest::addColumn<int>("choice");
        QTest::newRow("20") << 20;
        QTest::newRow("negative") << -5;
        QTest::newRow("zero") << 0;
    }
    void unknownChoiceTurnsTheTimerOff()
    {
        QFETCH(int, choice);
        SleepRig rig;
        // A valid countdown runs first, so the test proves that an unknown value switches it off
        // and is not merely ignored.
        rig.timer.choose(30);
        rig.timer.choose(choice);
        QVERIFY(!rig.timer.isActive());
        QCOMPARE(rig.timer.choice(), 0);
        QVERIFY(!rig.bloc->stopsAfterCurrentStory());
    }

    // The interface language changes: playback is cut as always, the countdown goes on.
    void survivesALanguageChange()
    {
        SleepRig rig;
        rig.add(playStory(story(u"a1"_s, true, true)));
        rig.waitForNarration();
        rig.timer.choose(15);
        rig.advance(minutes(5));
        rig.languages.push(u"es"_s);
        rig.advance(0ms);
        QCOMPARE(rig.state().status, PlaybackStatus::Stopped);
        QCOMPARE(rig.timer.choice(), 15);
        // Five of the 15 minutes had passed at the change, and the stop it caused took nothing off
        // the rest.
        QCOMPARE(rig.timer.remainingMs(), double(milliseconds(minutes(10)).count()));

        rig.add(playStory(story(u"a1"_s, true, true), u"es"_s));
        rig.waitForNarration();
        // Waiting for the narration has already used up part of the 10 minutes, so this advance
        // goes past the deadline and the whole fade.
        rig.advance(minutes(10) + SleepTimer::kFadeLength + 100ms);
        QCOMPARE(rig.state().status, PlaybackStatus::Stopped);
    }

    void endOfStorySurvivesALanguageChange()
    {
        SleepRig rig;
        rig.voice->defaultLength = 10000ms;
        rig.timer.choose(SleepTimer::kEndOfStory);
        rig.languages.push(u"es"_s);
        rig.advance(0ms);
        // The choice in the timer and the flag on the bloc must both outlast the change, since the
        // bloc is what acts at the end of a story.
        QCOMPARE(rig.timer.choice(), int(SleepTimer::kEndOfStory));
        QVERIFY(rig.bloc->stopsAfterCurrentStory());
    }

    void deadlineWithNothingPlayingJustEnds()
    {
        SleepRig rig;
        QSignalSpy finished(&rig.timer, &SleepTimer::finished);
        rig.timer.choose(15);
        // The advance stops exactly at the deadline: with nothing to fade, finished is emitted at
        // once.
        rig.advance(minutes(15));
        QCOMPARE(finished.count(), 1);
        QVERIFY(!rig.timer.isActive());
        QVERIFY(!rig.timer.isFading());
    }

    void deadlineWhilePausedStops()
    {
        SleepRig rig;
        rig.startStory();
        rig.add(PausePlayback{});
        rig.advance(500ms);
        rig.timer.choose(15);
        // No fade length is added here, because a paused story has nothing sounding to turn down
        // and is stopped at the deadline.
        rig.advance(minutes(15));
        rig.advance(0ms);
        QCOMPARE(rig.state().status, PlaybackStatus::Stopped);
    }

    void endOfStoryInADigestStopsAfterTheCurrentItem()
    {
        SleepRig rig;
        rig.voice->defaultLength = 10000ms;
        QSignalSpy finished(&rig.timer, &SleepTimer::finished);
        rig.add(PlaySavedQueue{{story(u"d1"_s), story(u"d2"_s), story(u"d3"_s)}, u"en"_s});
        rig.waitForNarration();
        QCOMPARE(rig.state().feedItem->id(), u"d1"_s);
        rig.timer.choose(SleepTimer::kEndOfStory);
        QVERIFY(rig.timer.isActive());
        // Waiting for the end of a story has no deadline, so the timer is active while its
        // remaining time reads zero.
        QCOMPARE(rig.timer.remainingMs(), 0.0);

        rig.advance(15000ms); // d1 ends
        QCOMPARE(rig.state().status, PlaybackStatus::Stopped);
        QCOMPARE(finished.count(), 1);
        QVERIFY(!rig.timer.isActive());
        // The flag is used up by the stop, so a later queue would not be cut after its first
        // story.
        QVERIFY(!rig.bloc->stopsAfterCurrentStory());
        const int plays = rig.voice->playCount();
        rig.advance(30000ms);
        QCOMPARE(rig.voice->playCount(), plays); // d2 never started
        // The call list is searched as well as the play count, which also rules out that d2 was
        // loaded without being played.
        QVERIFY(rig.voice->calls().filter(narrationUrl(u"d2"_s)).isEmpty());
    }

    void endOfStoryCancelledLetsTheDigestGoOn()
    {
        SleepRig rig;
        rig.voice->defaultLength = 10000ms;
        rig.add(PlaySavedQueue{{story(u"d1"_s), story(u"d2"_s)}, u"en"_s});
        rig.waitForNarration();
        rig.timer.choose(SleepTimer::kEndOfStory);
        rig.timer.cancel();
        // The 10 s narration of d1 ends within these 15 s, and with the flag withdrawn the queue
        // moves on to d2.
        rig.advance(15000ms);
        QCOMPARE(rig.state().status, PlaybackStatus::Playing);
        QCOMPARE(rig.state().feedItem->id(), u"d2"_s);
    }
};

QTEST_GUILESS_MAIN(TestSleepTimer)
#include "tst_sleeptimer.moc"
