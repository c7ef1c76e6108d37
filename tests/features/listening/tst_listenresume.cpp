// Where stories and queue sessions start again, in virtual time on fake players.
#include "listeningrig.h"

#include "data/storage/listenresumestore.h"
#include "features/listening/listenresume.h"

#include <QSignalSpy>
#include <QTest>

using std::chrono::milliseconds;

namespace {

/// A listening controller with the resume tracker attached, on the rig's store and clock.
struct ResumeRig : PlaybackRig
{
    // Order matters: the base rig is built first and supplies the preferences and the clock, and
    // the store must exist before the tracker that refers to it.
    ListenResumeStore store{prefs.store(), time.scheduler()};
    ListenResume resume{store};

    // Attached before any playback event is added, so the tracker sees each session from its
    // start.
    ResumeRig() { resume.attach(*bloc); }

    /// Plays the story until its narration has sounded for heard.
    void listen(const FeedItem &item, milliseconds heard, const QString &language = u"en"_s)
    {
        // Time spent on the jingle is not counted: the clock moves by the wanted amount only once
        // the voice can be heard.
        add(playStory(item, language));
        waitForNarration();
        advance(heard);
    }
    void waitForNarration()
    {
        // Moves virtual time in steps of 100 ms, at most 100 of them, so 10 s in all, and stops at
        // the first step on which the voice is audible. Narration may thus already have run for
        // part of a step when this returns.
        for (int i = 0; i < 100 && !voice->isAudible(); ++i)
            advance(100ms);
        // A failed QVERIFY leaves only this helper; the calling test goes on, with the failure
        // recorded.
        QVERIFY(voice->isAudible());
    }
    void stop()
    {
        // The stop is not expected to be complete at once, so 3 s of virtual time pass before the
        // status is checked.
        add(StopPlayback{});
        advance(3000ms);
        QCOMPARE(state().status, PlaybackStatus::Stopped);
    }
};

} // namespace

class TestListenResume : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void storeRules_data()
    {
        QTest::addColumn<qint64>("position");
        QTest::addColumn<qint64>("duration");
        QTest::addColumn<qint64>("resumeAt"); // -1: starts from the top
        QTest::addColumn<double>("heard");

        // The resume point is the position less a 2 s back-off, 30000 - 2000 = 28000, while the
        // heard fraction uses the full position, 30000 / 60000 = 0.5.
        QTest::newRow("half way") << qint64(30000) << qint64(60000) << qint64(28000) << 0.5;
        QTest::newRow("just before the cut-off") << qint64(94900) << qint64(100000) << qint64(92900) << 0.949;
        // The limit itself counts as finished: 95000 of 100000 is 95 % and leaves nothing stored,
        // while 94900 above is still kept.
        QTest::newRow("at the cut-off") << qint64(95000) << qint64(100000) << qint64(-1) << 0.0;
        QTest::newRow("past the cut-off") << qint64(99000) << qint64(100000) << qint64(-1) << 0.0;
        // 2000 - 2000 leaves 0, which is the same as starting from the top, so neither a point nor
        // a heard fraction exists. At 2500 the point is 500.
        QTest::newRow("within the back-off") << qint64(2000) << qint64(60000) << qint64(-1) << 0.0;
        QTest::newRow("just past the back-off") << qint64(2500) << qint64(60000) << qint64(500) << 2500.0 / 60000;
        // Without a duration neither the fraction nor the 95 % limit can be worked out, so the
        // position is not kept.
        QTest::newRow("no duration") << qint64(30000) << qint64(0) << qint64(-1) << 0.0;
    }
    void storeRules()
    {
        QFETCH(qint64, position);
        QFETCH(qint64, duration);
        QFETCH(qint64, resumeAt);
        QFETCH(double, heard);
        TempPreferences prefs;
        ManualScheduler clock;
        ListenResumeStore store(prefs.store(), clock);
        store.record(u"a1"_s, u"en"_s, milliseconds(position), milliseconds(duration));
        const auto point = store.resumePoint(u"a1"_s, u"en"_s);
        QCOMPARE(point ? point->count() : -1, resumeAt);
        // Compared with a tolerance, since the fraction is the result of a floating-point
        // division.
        QVERIFY(qAbs(store.heardFraction(u"a1"_s, u"en"_s) - heard) < 1e-9);
        // Survives a restart.
        ListenResumeStore reopened(prefs.store(), clock);
        // A second store on the same preferences, without any explicit save by the first, shows
        // that record() itself has written the entry.
        const auto kept = reopened.resumePoint(u"a1"_s, u"en"_s);
        QCOMPARE(kept ? kept->count() : -1, resumeAt);
    }

    void finishingForgetsAnEarlierPoint()
    {
        TempPreferences prefs;
        ManualScheduler clock;
        ListenResumeStore store(prefs.store(), clock);
        store.record(u"a1"_s, u"en"_s, 30000ms, 60000ms);
        QVERIFY(store.resumePoint(u"a1"_s, u"en"_s));
        // 58000 of 60000 is about 96.7 %, past the limit. The call must erase the older entry and
        // not just decline to store a new one, or the story would jump back to 28 s.
        store.record(u"a1"_s, u"en"_s, 58000ms, 60000ms);
        QVERIFY(!store.resumePoint(u"a1"_s, u"en"_s));
        QCOMPARE(store.heardFraction(u"a1"_s, u"en"_s), 0.0);
    }

    void keptPerLanguage()
    {
        TempPreferences prefs;
        ManualScheduler clock;
        ListenResumeStore store(prefs.store(), clock);
        store.record(u"a1"_s, u"en"_s, 30000ms, 60000ms);
        // Stored under "es-MX" and read back as "es", and the "en" entry is read as "EN": region
        // and letter case do not take part in the key.
        store.record(u"a1"_s, u"es-MX"_s, 10000ms, 40000ms);
        QCOMPARE(store.resumePoint(u"a1"_s, u"EN"_s), std::optional<milliseconds>(28000ms));
        QCOMPARE(store.resumePoint(u"a1"_s, u"es"_s), std::optional<milliseconds>(8000ms));
        QVERIFY(!store.resumePoint(u"a1"_s, u"uk"_s));
        // Removes one language's point only; the Spanish one for the same story must outlive it.
        store.forget(u"a1"_s, u"en"_s);
        QVERIFY(!store.resumePoint(u"a1"_s, u"en"_s));
        QCOMPARE(store.resumePoint(u"a1"_s, u"es"_s), std::optional<milliseconds>(8000ms));
    }

    void prunedAfterFourteenDays()
    {
        TempPreferences prefs;
        ManualScheduler clock;
        ListenResumeStore store(prefs.store(), clock);
        store.record(u"old"_s, u"en"_s, 30000ms, 60000ms);
        // The clock is set to one minute short of 14 days; the 120 s added below put "old" one
        // minute beyond the limit, while "new" is just two minutes old.
        clock.setNow(clock.now().addDays(14).addSecs(-60));
        store.record(u"new"_s, u"en"_s, 30000ms, 60000ms);
        QVERIFY(store.resumePoint(u"old"_s, u"en"_s)); // 14 days less a minute
        clock.setNow(clock.now().addSecs(120));
        // No write has happened since the clock moved, so the age is checked when reading as well.
        // A point that has expired is hidden before it is removed.
        QVERIFY(!store.resumePoint(u"old"_s, u"en"_s));
        QVERIFY(store.resumePoint(u"new"_s, u"en"_s));
        // The next write drops it from the file too.
        store.record(u"other"_s, u"en"_s, 30000ms, 60000ms);
        // Looks at the raw stored text, because resumePoint() alone could not tell a hidden entry
        // from a removed one. Keys have the form language, colon, story id.
        const QString stored = prefs.store().getString(QString::fromLatin1(ListenResumeStore::kPointsKey)).value();
        QVERIFY(!stored.contains(u"en:old"_s));
        QVERIFY(stored.contains(u"en:new"_s));
    }

    void damagedStorageReadsAsEmpty()
    {
        TempPreferences prefs;
        ManualScheduler clock;
        // Damaged in several ways: the closing brace is missing, one value is text, and one holds
        // a negative duration.
        prefs.store().setString(QString::fromLatin1(ListenResumeStore::kPointsKey),
                                u"{\"en:a1\": \"x\", \"en:a2\": [5000, -3, 0], \"broken\": [5000, 9000, 1]"_s);
        ListenResumeStore store(prefs.store(), clock);
        QVERIFY(!store.resumePoint(u"a1"_s, u"en"_s));
        // Bad contents must not block later writes: the new point is stored and read back as 5000
        // - 2000 = 3000.
        store.record(u"a3"_s, u"en"_s, 5000ms, 9000ms);
        QCOMPARE(store.resumePoint(u"a3"_s, u"en"_s), std::optional<milliseconds>(3000ms));
    }

    // The controller's story left part-way starts again 2 s before that place.
    void stoppedStoryResumesTwoSecondsEarlier()
    {
        ResumeRig rig;
        const FeedItem a1 = story(u"a1"_s);
        rig.listen(a1, 6000ms);
        const qint64 left = rig.state().position.count();
        // The state follows the player's position reports and may trail the 6000 ms played, so up
        // to 200 ms of lag is allowed. Later checks use the measured value, not 6000.
        QVERIFY(left >= 5800);
        rig.stop();
        QCOMPARE(rig.store.resumePoint(u"a1"_s, u"en"_s), std::optional<milliseconds>(milliseconds(left) - 2000ms));
        QVERIFY(rig.resume.heardFraction(u"a1"_s, u"en"_s) > 0.5);

        // Drops the calls of the first play, so that a seek found below can only belong to the
        // second.
        rig.voice->clearCalls();
        rig.add(playStory(a1));
        rig.waitForNarration();
        // Advancing by 0 ms runs the work that is already due without letting time pass.
        rig.advance(0ms);
        // With a place of 6000 the expected call is "seek 4000".
        QVERIFY2(rig.voice->calls().contains(u"seek %1"_s.arg(left - 2000)),
                 qPrintable(rig.voice->calls().join(u", ")));
        // The controller's state and the player are checked separately: a seek that reached only
        // one of them would show a wrong progress bar or play the wrong passage.
        QVERIFY(rig.state().position >= milliseconds(left - 2000));
        QVERIFY(rig.voice->position() >= milliseconds(left - 2000));
    }

    void leftInOneLanguageStartsFromTheTopInAnother()
    {
        ResumeRig rig;
        const FeedItem a1 = story(u"a1"_s, true, true);
        rig.listen(a1, 6000ms, u"en"_s);
        rig.stop();
        rig.voice->clearCalls();
        rig.listen(a1, 500ms, u"es"_s);
        // No seek of any kind may occur. Playing in Spanish must also leave the English point
        // alone, which the next check confirms.
        QVERIFY(rig.voice->calls().filter(u"seek"_s).isEmpty());
        QVERIFY(rig.store.resumePoint(u"a1"_s, u"en"_s));
    }

    void pauseAndStoryChangeKeepThePlace()
    {
        ResumeRig rig;
        const FeedItem a1 = story(u"a1"_s);
        rig.listen(a1, 3500ms);
        rig.add(PausePlayback{});
        rig.advance(500ms);
        QCOMPARE(rig.state().status, PlaybackStatus::Paused);
        // The story has not been stopped yet, so this point can only come from the pause.
        QVERIFY(rig.store.resumePoint(u"a1"_s, u"en"_s)); // written at the pause
        rig.add(ResumePlayback{});
        rig.advance(3000ms);
        rig.add(playStory(story(u"b2"_s))); // another story takes over once the bed faded out
        rig.advance(3000ms);
        QCOMPARE(rig.state().feedItem->id(), u"b2"_s);
        const auto point = rig.store.resumePoint(u"a1"_s, u"en"_s);
        // About 3.5 s before the pause and 3 s after it give 6.5 s, less the 2 s back-off 4.5 s.
        // The point written at the pause would be near 1.5 s, so a value of 4 s or more proves
        // that the change of story wrote a newer one.
        QVERIFY2(point && *point >= 4000ms, qPrintable(QString::number(point ? point->count() : -1)));
    }

    void stoppedDuringTheJingleKeepsTheEarlierPlace()
    {
        ResumeRig rig;
        // 6000 - 2000 gives the 4000 expected at the end.
        rig.store.record(u"a1"_s, u"en"_s, 6000ms, 10000ms);
        rig.add(playStory(story(u"a1"_s)));
        rig.advance(300ms); // the jingle, no narration yet
        QVERIFY(!rig.voice->isAudible());
        rig.stop();
        // A stop before any narration has sounded must not be recorded as a position of 0, which
        // would wipe out the earlier place.
        QCOMPARE(rig.store.resumePoint(u"a1"_s, u"en"_s), std::optional<milliseconds>(4000ms));
    }

    void storyHeardToItsEndStartsFromTheTop()
    {
        ResumeRig rig;
        rig.voice->tick = 3000ms; // the last report comes well before the 95 % mark
        const FeedItem a1 = story(u"a1"_s);
        // An existing point makes the story start at 2000 and leaves an entry that completion has
        // to remove.
        rig.store.record(u"a1"_s, u"en"_s, 4000ms, 10000ms);
        rig.add(playStory(a1));
        rig.advance(20000ms);
        QCOMPARE(rig.state().status, PlaybackStatus::Stopped);
        // The last position report alone would count as part-way and be kept, so it is the end of
        // the narration that must clear the entry.
        QVERIFY(!rig.store.resumePoint(u"a1"_s, u"en"_s));
        QCOMPARE(rig.resume.heardFraction(u"a1"_s, u"en"_s), 0.0);
    }

    void languageChangeKeepsThePlace()
    {
        ResumeRig rig;
        rig.listen(story(u"a1"_s), 4000ms);
        rig.languages.push(u"es"_s);
        rig.advance(0ms);
        QCOMPARE(rig.state().status, PlaybackStatus::Stopped);
        // Looked up under "en", the language the story was played in, although the interface is
        // now "es". 4000 less the 2 s back-off is 2000, with 200 ms allowed for late position
        // reports.
        const auto point = rig.store.resumePoint(u"a1"_s, u"en"_s);
        QVERIFY(point && *point >= 1800ms);
    }

    void digestResumesAtItsItemTheSameDayOnly_data()
    {
        QTest::addColumn<int>("daysLater");
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("startsAt");
        // Position 1 is "d2", where the first session was left. The other rows start at 0 because
        // the day or the language no longer matches.
        QTest::newRow("same day") << 0 << u"en"_s << 1;
        QTest::newRow("next day") << 1 << u"en"_s << 0;
        QTest::newRow("other language") << 0 << u"es"_s << 0;
    }
    void digestResumesAtItsItemTheSameDayOnly()
    {
        QFETCH(int, daysLater);
        QFETCH(QString, language);
        QFETCH(int, startsAt);
        ResumeRig rig;
        // A fixed morning time keeps the whole first session within one calendar day; near
        // midnight the same-day row could cross into the next.
        rig.time.scheduler().setNow(QDateTime(QDate(2025, 3, 7), QTime(9, 0)));
        const QList<FeedItem> digest{story(u"d1"_s, true, true), story(u"d2"_s, true, true),
                                     story(u"d3"_s, true, true)};
        rig.add(PlaySavedQueue{digest, u"en"_s});
        rig.waitForNarration();
        rig.add(PlayNext{});
        rig.waitForNarration();
        rig.advance(2000ms);
        QCOMPARE(rig.state().feedItem->id(), u"d2"_s);
        rig.stop();

        // A later run: a fresh tracker on the same store file.
        ListenResumeStore store(rig.prefs.store(), rig.time.scheduler());
        ListenResume resume(store);
        resume.attach(*rig.bloc);
        rig.time.scheduler().setNow(rig.time.scheduler().now().addDays(daysLater));
        rig.add(PlaySavedQueue{digest, language});
        rig.advance(0ms);
        // Checked before any narration sounds, so the queue must open at the right item and not
        // start at the first and then skip.
        QCOMPARE(rig.state().queuePosition, std::optional<int>(startsAt));
        rig.waitForNarration();
        QCOMPARE(rig.state().feedItem->id(), digest.at(startsAt).id());
    }

    void digestHeardToTheEndStartsFromTheTop()
    {
        ResumeRig rig;
        const QList<FeedItem> digest{story(u"d1"_s), story(u"d2"_s)};
        rig.add(PlaySavedQueue{digest, u"en"_s});
        rig.waitForNarration();
        rig.add(PlayNext{});
        rig.waitForNarration();
        rig.advance(20000ms); // d2 ends; the session with it
        QCOMPARE(rig.state().status, PlaybackStatus::Stopped);
        // Finishing the last item removes the session's entry, though it is still the same day;
        // otherwise the digest would reopen at "d2".
        QVERIFY(!rig.store.sessionItemToday(ListenResumeStore::Session::Digest, u"en"_s));
        rig.add(PlaySavedQueue{digest, u"en"_s});
        rig.advance(0ms);
        QCOMPARE(rig.state().queuePosition, std::optional<int>(0));
    }

    void feedRadioAndDigestAreKeptApart()
    {
        ResumeRig rig;
        const QList<FeedItem> feed{story(u"f1"_s), story(u"f2"_s), story(u"f3"_s)};
        rig.add(PlayFeedRadioQueue{feed, u"en"_s});
        rig.waitForNarration();
        // Two steps from "f1" lead to "f3", the item expected for the feed radio session.
        rig.add(PlayNext{});
        rig.add(PlayNext{});
        rig.waitForNarration();
        rig.stop();
        QCOMPARE(rig.store.sessionItemToday(ListenResumeStore::Session::FeedRadio, u"en"_s),
                 std::optional<QString>(u"f3"_s));
        // Both kinds use the same store and language, so this fails if the session kind is left
        // out of the key.
        QVERIFY(!rig.store.sessionItemToday(ListenResumeStore::Session::Digest, u"en"_s));
    }
};

QTEST_GUILESS_MAIN(TestListenResume)
#include "tst_listenresume.moc"
