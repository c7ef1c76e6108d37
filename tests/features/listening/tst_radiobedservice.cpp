/*
 * Exercises the radio bed service in virtual time on fake players: a jingle or station opener
 * plays, the wait on it ends at the punch-in, and the looping bed comes up underneath until it is
 * faded, paused or stopped. Each test starts a service coroutine through track(), moves the clock
 * with advance(), and then reads the done flag, the players and the log. A session token ties
 * jingle, bed and fade to one owner, so work started for an older or different token must have no
 * effect.
 */
#include "listeningrig.h"

#include <QTest>

namespace {
// Starts a coroutine and reports when it has returned.
struct Tracked
{
    // Shared ownership lets the coroutine set the flag after track() has returned, even where the
    // caller discards the Tracked value.
    std::shared_ptr<bool> done = std::make_shared<bool>(false);
};
// The task and the flag are passed as parameters because a coroutine keeps its parameters in its
// own frame. Lambda captures would be gone once track() returns and the lambda is destroyed.
// Dropping the outer task does not cancel the coroutine, which runs on as the clock advances.
Tracked track(QCoro::Task<> task)
{
    Tracked t;
    auto run = [](QCoro::Task<> inner, std::shared_ptr<bool> flag) -> QCoro::Task<> {
        co_await std::move(inner);
        *flag = true;
    };
    (void)run(std::move(task), t.done);
    return t;
}
} // namespace

class TestRadioBedService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void introReturnsAtPunchInWithBedUnder()
    {
        BedRig rig;
        LogCapture logs;
        const Tracked intro = track(rig.bed->playIntro(1));
        // The fake player takes 50 ms to load, so the punch-in falls at 50 + 1000 = 1050 ms: still
        // waiting at 900 ms, returned by 1200 ms.
        rig.advance(900ms);
        QVERIFY(!*intro.done);
        QVERIFY(rig.intro->isAudible());
        rig.advance(300ms); // the 2 s jingle reaches 1 s before its end
        QVERIFY(*intro.done);
        QCOMPARE(logs.matching(u"[RadioBed] intro audio/intros/"_s).size(), 1);
        rig.advance(100ms);
        QVERIFY(rig.bed->isBedPlaying());
        QCOMPARE(rig.bedPlayer->releaseMode(), ReleaseMode::Loop);
        QCOMPARE(logs.matching(u"[RadioBed] bgm audio/music/bgm_"_s).size(), 1);
        QVERIFY(logs.matching(u"[RadioBed] bgm "_s).first().endsWith(u" vol=0.15"_s));
        rig.advance(1s); // fade-in to the bed volume, jingle tail out and stopped
        QCOMPARE(rig.bedPlayer->volume(), 0.15);
        QCOMPARE(rig.intro->state(), PlayerState::Stopped);
        QVERIFY(rig.intro->audioContext().has_value()); // the context is applied on first use
    }

    void musicOffStillPlaysJingle()
    {
        BedRig rig;
        // The preference governs only the bed, so the punch-in wait ends as before but the bed
        // player gets no play call.
        rig.prefs.store().setBool(u"bgm_enabled"_s, false);
        const Tracked intro = track(rig.bed->playIntro(1));
        rig.advance(1200ms);
        QVERIFY(*intro.done);
        rig.advance(2s);
        QCOMPARE(rig.intro->playCount(), 1);
        QCOMPARE(rig.bedPlayer->playCount(), 0);
        QVERIFY(!rig.bed->isBedPlaying());
    }

    void twoQuickIntrosOnlySecondOwnsBed()
    {
        BedRig rig;
        const Tracked first = track(rig.bed->playIntro(1));
        // Twenty milliseconds is less than the 50 ms load, so the second intro takes over while
        // the first jingle is still loading.
        rig.advance(20ms);
        const Tracked second = track(rig.bed->playIntro(2));
        // The second jingle starts at 20 ms and punches in at about 1070 ms; the clock now reaches
        // 1220 ms.
        rig.advance(1200ms);
        QVERIFY(*first.done); // its wait ended as soon as the session moved on
        QVERIFY(*second.done);
        rig.advance(2s);
        QCOMPARE(rig.bedPlayer->playCount(), 1); // the first one's bed never started
        QCOMPARE(rig.bed->sessionToken(), 2u);
        QCOMPARE(rig.intro->playCount(), 2);
        QCOMPARE(rig.intro->state(), PlayerState::Stopped); // only the second tail ran, and ended
    }

    void shortJingleEndsOnlyOnCompletion()
    {
        BedRig rig;
        rig.intro->defaultLength = 1200ms; // below the 1.5 s punch-in threshold
        const Tracked intro = track(rig.bed->playIntro(1));
        // With the usual rule of one second before the end, a 1200 ms jingle would punch in at 250
        // ms. Still waiting at 1000 ms shows that the rule is not applied to short jingles.
        rig.advance(1000ms);
        QVERIFY(!*intro.done);
        rig.advance(300ms); // loaded at 50 ms, ends at 1250 ms
        QVERIFY(*intro.done);
    }

    void failedJingleWaitsForTheLimit()
    {
        BedRig rig;
        LogCapture logs;
        // The jingle is picked by the service, so every candidate has to fail for the test not to
        // depend on the draw.
        for (const QString &jingle : RadioBedService::introJingles())
            rig.intro->failingSources.insert(jingle);
        const Tracked intro = track(rig.bed->playIntro(1));
        // A failed jingle delivers no completion, so only the 33 s limit can end the wait: 32 s is
        // just short of it and 34 s is past it.
        rig.advance(32s);
        QVERIFY(!*intro.done);
        QCOMPARE(logs.matching(u"[RadioBed] intro failed: "_s).size(), 1);
        rig.advance(2s); // 3 s lead + 30 s
        QVERIFY(*intro.done);
    }

    void openerPausesAndResumesWhereItStopped()
    {
        BedRig rig;
        LogCapture logs;
        const Tracked opener = track(rig.bed->playStationOpenerUntilPunchIn(1));
        rig.advance(1s);
        QVERIFY(rig.opener->isAudible());
        QCOMPARE(logs.matching(u"[RadioBed] station opener audio/digest_openings/open-"_s).size(), 1);
        (void)track(rig.bed->pause());
        rig.advance(0ms);
        QCOMPARE(rig.opener->state(), PlayerState::Paused);
        const auto heldAt = rig.opener->position();
        // Five seconds exceed the whole 4 s opener, so neither the position nor the wait may
        // follow the clock while paused.
        rig.advance(5s);
        QCOMPARE(rig.opener->position(), heldAt);
        QVERIFY(!*opener.done);
        (void)track(rig.bed->resumeOpenerIfPaused());
        rig.advance(0ms);
        QCOMPARE(rig.opener->state(), PlayerState::Playing);
        QVERIFY(!rig.bed->isHalted());
        // About 950 ms had played before the pause, and 2300 ms more gives 3250 ms, just past the
        // punch-in at 3000 ms.
        rig.advance(2300ms); // 4 s opener: punch-in 3 s into it, seen at the next position update
        QVERIFY(*opener.done);
    }

    void abortEndsOpenerWait()
    {
        BedRig rig;
        const Tracked opener = track(rig.bed->playStationOpenerUntilPunchIn(1));
        // Half a second in, the opener is far from its punch-in, so only the abort can end the
        // wait.
        rig.advance(500ms);
        (void)track(rig.bed->abortStationOpener());
        rig.advance(100ms); // noticed at the next poll
        QVERIFY(*opener.done);
        QCOMPARE(rig.opener->state(), PlayerState::Stopped);
    }

    // The fade lasts 1750 ms and should end with the remaining time, so it starts after remaining
    // minus 1750 ms, but not before now. For 10000 ms that gives 8250 ms; for 1000 ms and 1750 ms
    // it gives zero.
    void armFadeForRemaining_data()
    {
        QTest::addColumn<int>("remainingMs");
        QTest::addColumn<int>("fadeStartsAfterMs");
        QTest::newRow("1 s remaining fades now") << 1000 << 0;
        QTest::newRow("10 s remaining") << 10000 << 8250;
        QTest::newRow("exactly the fade length") << 1750 << 0;
    }
    void armFadeForRemaining()
    {
        QFETCH(int, remainingMs);
        QFETCH(int, fadeStartsAfterMs);
        BedRig rig;
        (void)track(rig.bed->playIntro(1));
        rig.advance(3s); // bed up at full bed volume
        QCOMPARE(rig.bedPlayer->volume(), 0.15);

        rig.bed->armFadeForRemaining(std::chrono::milliseconds(remainingMs), 1);
        QCOMPARE(rig.bed->fadeAt(), rig.time.scheduler().now().addMSecs(fadeStartsAfterMs));
        if (fadeStartsAfterMs > 0) {
            // Stopping one millisecond short checks that the fade begins at its due time and not
            // at an earlier tick.
            rig.advance(std::chrono::milliseconds(fadeStartsAfterMs - 1));
            QVERIFY(!rig.bed->isFading());
            QCOMPARE(rig.bedPlayer->volume(), 0.15);
            rig.advance(1ms);
        }
        QVERIFY(rig.bed->isFading());
        rig.advance(1000ms);
        QVERIFY(rig.bedPlayer->volume() < 0.15 && rig.bedPlayer->volume() > 0.0);
        // 1000 + 740 ms equals the 1740 ms that 30 steps take, slightly less than the nominal 1750
        // ms because the step length is whole milliseconds.
        rig.advance(740ms); // 30 steps of 58 ms
        QVERIFY(!rig.bed->isFading());
        QVERIFY(!rig.bed->isBedPlaying());
        QCOMPARE(rig.bedPlayer->volume(), 0.0);
        QCOMPARE(rig.bedPlayer->state(), PlayerState::Stopped);
    }

    void stoppedJingleEndsItsWaitAtOnce_data()
    {
        QTest::addColumn<bool>("paused");
        QTest::newRow("aborted") << false;
        QTest::newRow("paused") << true;
    }
    // Abort and pause both end the jingle wait, unlike the station opener, whose wait is held
    // through a pause.
    void stoppedJingleEndsItsWaitAtOnce()
    {
        QFETCH(bool, paused);
        BedRig rig;
        const Tracked intro = track(rig.bed->playIntro(1));
        rig.advance(300ms);
        QVERIFY(rig.intro->isAudible());
        QVERIFY(!*intro.done);
        (void)track(paused ? rig.bed->pause() : rig.bed->abortIntro());
        rig.advance(0ms);
        QVERIFY(*intro.done);
        // Three seconds go well beyond the point where the punch-in would have started the bed.
        rig.advance(3s);
        QVERIFY(!rig.bedPlayer->isAudible()); // a jingle that never punched in brings no bed
    }

    void fadeArmedBeforeTheBedSoundsRunsOnceItDoes()
    {
        BedRig rig;
        // The slow load opens a gap between asking for the bed and hearing it, and the fade is
        // armed inside that gap.
        rig.bedPlayer->loadDelay = 1000ms;
        // No intro runs here to set the session, so the token is set by hand to match the owner
        // passed to startBed.
        rig.bed->setSessionToken(1);
        (void)track(rig.bed->startBed(1));
        rig.advance(100ms);
        QVERIFY(!rig.bed->isBedPlaying());
        // Armed at 100 ms, the fade is due at 3350 ms. The checks fall at 1100 ms with the bed
        // sounding, at 3300 ms just before the fade, and at 3400 ms just after it starts.
        rig.bed->armFadeForRemaining(5000ms, 1); // the fade is due 3.25 s from now
        rig.advance(1s);
        QVERIFY(rig.bed->isBedPlaying());
        QVERIFY(!rig.bed->isFading());
        rig.advance(2200ms);
        QVERIFY(!rig.bed->isFading());
        rig.advance(100ms);
        QVERIFY(rig.bed->isFading());
    }

    void armFadeIgnoredForAnotherOwner()
    {
        BedRig rig;
        (void)track(rig.bed->playIntro(1));
        rig.advance(3s);
        // The session belongs to token 1, so a request for 99 sets no fade time, and the bed is
        // still playing long after the 1 s has passed.
        rig.bed->armFadeForRemaining(1s, 99);
        QVERIFY(!rig.bed->fadeAt());
        rig.advance(3s);
        QVERIFY(rig.bed->isBedPlaying());
    }

    // Requests are held to the range 0.1 to 0.2, so asking for silence still leaves a faint bed.
    // The stored value and the running player must agree.
    void applyVolume_data()
    {
        QTest::addColumn<double>("requested");
        QTest::addColumn<double>("stored");
        QTest::newRow("too loud") << 0.5 << 0.2;
        QTest::newRow("silent") << 0.0 << 0.1;
        QTest::newRow("within") << 0.17 << 0.17;
    }
    void applyVolume()
    {
        QFETCH(double, requested);
        QFETCH(double, stored);
        BedRig rig;
        (void)track(rig.bed->playIntro(1));
        rig.advance(3s);
        (void)track(rig.bed->applyVolume(requested));
        rig.advance(0ms);
        QCOMPARE(rig.bed->bedVolume(), stored);
        QCOMPARE(rig.bedPlayer->volume(), stored);
    }

    void stopDuringFadeInStopsTouchingVolume()
    {
        BedRig rig;
        (void)track(rig.bed->playIntro(1));
        // The punch-in comes at about 1050 ms, which leaves the bed partway through its fade-in
        // here.
        rig.advance(1300ms); // bed started, fading in
        QVERIFY(rig.bed->isBedPlaying());
        const double during = rig.bedPlayer->volume();
        QVERIFY(during < 0.15);
        (void)track(rig.bed->stop());
        rig.advance(0ms);
        const double atStop = rig.bedPlayer->volume();
        // Two seconds would be enough for the fade-in to finish, so an unchanged volume shows that
        // its remaining steps no longer run.
        rig.advance(2s);
        QCOMPARE(rig.bedPlayer->volume(), atStop);
        QCOMPARE(rig.bedPlayer->state(), PlayerState::Stopped);
        QVERIFY(rig.bed->isHalted());
    }

    void pauseStopsBedAndResumeStartsFresh()
    {
        BedRig rig;
        (void)track(rig.bed->playIntro(1));
        rig.advance(3s);
        (void)track(rig.bed->pause());
        rig.advance(0ms);
        QVERIFY(!rig.bedPlayer->isAudible());
        QVERIFY(rig.bed->isHalted());
        (void)track(rig.bed->startBed(1)); // halted: nothing starts
        rig.advance(1s);
        // The count stays at 1 because a halted service ignores startBed; only resume() lifts the
        // halt and begins a second play.
        QCOMPARE(rig.bedPlayer->playCount(), 1);
        (void)track(rig.bed->resume());
        rig.advance(1s);
        QCOMPARE(rig.bedPlayer->playCount(), 2);
        QVERIFY(rig.bedPlayer->isAudible());
    }

    void silenceImmediateMutesEverythingAtOnce()
    {
        BedRig rig;
        (void)track(rig.bed->playIntro(1));
        rig.advance(1300ms);
        (void)track(rig.bed->playStationOpenerUntilPunchIn(rig.bed->sessionToken()));
        // The opener is started under the current token while the bed is still fading in, so timed
        // work is pending for more than one player when the silence comes.
        rig.advance(200ms);
        rig.bed->silenceImmediate();
        for (FakeAudioPlayer *p : {rig.intro, rig.bedPlayer, rig.opener})
            QVERIFY(!p->isAudible());
        // Leftover fades or waits would have time to run here, and none may bring a player back.
        rig.advance(5s);
        for (FakeAudioPlayer *p : {rig.intro, rig.bedPlayer, rig.opener})
            QVERIFY(!p->isAudible());
    }

    // Each fresh draw must come from the known tracks and differ from the one directly before it;
    // older tracks may return.
    void bedTrackRedrawsAvoidRepeats()
    {
        BedRig rig(12345);
        QString last;
        for (int i = 0; i < 40; ++i) {
            (void)track(rig.bed->startFreshBed(rig.bed->sessionToken()));
            rig.advance(200ms);
            const QString now = rig.bedPlayer->source().location;
            QVERIFY(RadioBedService::bedTracks().contains(now));
            QVERIFY2(now != last, qPrintable(now));
            last = now;
        }
    }
};

QTEST_GUILESS_MAIN(TestRadioBedService)
#include "tst_radiobedservice.moc"
