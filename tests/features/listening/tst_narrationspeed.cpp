// Narration speed in virtual time: the chosen speed reaches only the narration player, is kept
// in the preference store, and everything that waits for a story's end (the digest's bed fade,
// the 80 % listened mark, queue advance) follows the real, speed-adjusted time.
#include "listeningrig.h"

#include "data/storage/audiosettingsprefs.h"
#include "features/listening/mprisbridge.h"
#include "features/listening/narrationspeed.h"

#include <QDBusAbstractAdaptor>

#include <cmath>

#include <QSignalSpy>
#include <QTest>

namespace {

// Steps in small slices until pred holds (at most limit of virtual time); false if it never did.
template<typename Pred>
bool advanceUntil(PlaybackRig &rig, Pred pred, std::chrono::milliseconds limit = 30s)
{
    for (std::chrono::milliseconds spent{0}; spent < limit; spent += 10ms) {
        if (pred())
            return true;
        rig.advance(10ms);
    }
    return pred();
}

std::chrono::milliseconds ms(double seconds)
{
    return std::chrono::milliseconds(qint64(seconds * 1000));
}

} // namespace

class TestNarrationSpeed : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void steps_data()
    {
        QTest::addColumn<double>("speed");
        QTest::addColumn<double>("faster");
        QTest::addColumn<double>("slower");
        QTest::addColumn<double>("cycled");
        QTest::newRow("slowest") << 0.75 << 1.0 << 0.75 << 1.0;
        QTest::newRow("normal") << 1.0 << 1.25 << 0.75 << 1.25;
        QTest::newRow("1.5") << 1.5 << 1.75 << 1.25 << 1.75;
        QTest::newRow("fastest") << 2.0 << 2.0 << 1.75 << 0.75;
        QTest::newRow("between steps rounds first") << 1.3 << 1.5 << 1.0 << 1.5;
        QTest::newRow("above the range") << 9.0 << 2.0 << 1.75 << 0.75;
        QTest::newRow("zero is normal") << 0.0 << 1.25 << 0.75 << 1.25;
        QTest::newRow("not a number is normal") << qQNaN() << 1.25 << 0.75 << 1.25;
    }
    void steps()
    {
        QFETCH(double, speed);
        QFETCH(double, faster);
        QFETCH(double, slower);
        QFETCH(double, cycled);
        QCOMPARE(NarrationSpeed::faster(speed), faster);
        QCOMPARE(NarrationSpeed::slower(speed), slower);
        QCOMPARE(NarrationSpeed::cycled(speed), cycled);
    }

    void labelsAndRealTime()
    {
        QCOMPARE(NarrationSpeed::label(1.0), u"1×"_s);
        QCOMPARE(NarrationSpeed::label(1.25), u"1.25×"_s);
        QCOMPARE(NarrationSpeed::label(0.75), u"0.75×"_s);
        QCOMPARE(NarrationSpeed::label(2.0), u"2×"_s);
        QCOMPARE(NarrationSpeed::realTime(10000ms, 2.0), 5000ms);
        QCOMPARE(NarrationSpeed::realTime(10000ms, 0.75), 13333ms);
        QCOMPARE(NarrationSpeed::realTime(10000ms, 1.5), 6667ms);
    }

    void savedSpeedIsRestored_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<double>("speed");
        QTest::newRow("nothing stored") << QVariant() << 1.0;
        QTest::newRow("1.5") << QVariant(1.5) << 1.5;
        QTest::newRow("0.75") << QVariant(0.75) << 0.75;
        QTest::newRow("between steps") << QVariant(1.3) << 1.25;
        QTest::newRow("too fast") << QVariant(7.0) << 2.0;
        QTest::newRow("negative") << QVariant(-1.0) << 1.0;
        QTest::newRow("not a number") << QVariant(u"fast"_s) << 1.0;
    }
    void savedSpeedIsRestored()
    {
        QFETCH(QVariant, stored);
        QFETCH(double, speed);
        PlaybackRig rig;
        if (stored.typeId() == QMetaType::Double)
            rig.prefs.store().setDouble(u"narration_speed"_s, stored.toDouble());
        else if (stored.isValid())
            rig.prefs.store().setString(u"narration_speed"_s, stored.toString());
        auto voice = std::make_unique<FakeAudioPlayer>(u"tidelark-voice"_s, rig.time.scheduler());
        FakeAudioPlayer *player = voice.get();
        PlaybackBloc later(u"en"_s, &rig.languages, std::move(voice), *rig.bed, rig.media, rig.progress,
                           rig.prefs.store(), rig.time.scheduler());
        QCOMPARE(later.speed(), speed);
        later.add(playStory(story(u"a1"_s)));
        QVERIFY(advanceUntil(rig, [&] { return player->isAudible(); }));
        QCOMPARE(player->playbackRate(), speed);
        later.close();
    }

    void chosenSpeedIsSavedAndReachesOnlyTheNarration()
    {
        PlaybackRig rig;
        QSignalSpy changed(rig.bloc.get(), &PlaybackBloc::speedChanged);
        rig.bloc->setSpeed(1.5);
        QCOMPARE(rig.bloc->speed(), 1.5);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(AudioSettingsPrefs(rig.prefs.store()).narrationSpeed(), 1.5);
        rig.bloc->setSpeed(1.5); // unchanged: nothing announced
        QCOMPARE(changed.count(), 1);

        // A later session plays every story at that speed; the opener, jingles and bed stay at 1x.
        rig.add(PlaySavedQueue{{story(u"a"_s), story(u"b"_s)}, u"en"_s});
        QVERIFY(advanceUntil(rig, [&] { return rig.voice->isAudible(); }));
        QCOMPARE(rig.voice->playbackRate(), 1.5);
        QVERIFY(advanceUntil(rig, [&] { return rig.state().feedItem->id() == u"b"_s && rig.voice->isAudible(); }));
        QCOMPARE(rig.voice->playbackRate(), 1.5);
        for (FakeAudioPlayer *other : {rig.intro, rig.bedPlayer, rig.opener})
            QCOMPARE(other->playbackRate(), 1.0);

        // Changed while a story plays: the narration follows at once.
        rig.bloc->setSpeed(0.6);
        QCOMPARE(rig.bloc->speed(), 0.75);
        QCOMPARE(rig.voice->playbackRate(), 0.75);
        QCOMPARE(rig.state().status, PlaybackStatus::Playing);
    }

    // 10 s of story left at speed s take 10 / s seconds to hear; the bed starts its 1.75 s fade
    // that long before they end.
    void digestBedFadeFollowsTheSpeed_data()
    {
        QTest::addColumn<double>("speed");
        QTest::addColumn<bool>("chosenWhilePlaying");
        QTest::addColumn<double>("fadeAfter"); // seconds of real time
        QTest::newRow("1x") << 1.0 << false << 8.25;
        QTest::newRow("1.5x") << 1.5 << false << 10.0 / 1.5 - 1.75;
        QTest::newRow("0.75x") << 0.75 << false << 10.0 / 0.75 - 1.75;
        QTest::newRow("2x") << 2.0 << false << 3.25;
        QTest::newRow("2x chosen with 10 s left") << 2.0 << true << 3.25;
        QTest::newRow("0.75x chosen with 10 s left") << 0.75 << true << 10.0 / 0.75 - 1.75;
    }
    void digestBedFadeFollowsTheSpeed()
    {
        QFETCH(double, speed);
        QFETCH(bool, chosenWhilePlaying);
        QFETCH(double, fadeAfter);
        PlaybackRig rig;
        rig.voice->defaultLength = 30s;
        if (!chosenWhilePlaying)
            rig.bloc->setSpeed(speed);
        rig.add(PlaySavedQueue{{story(u"a"_s), story(u"b"_s)}, u"en"_s});
        QVERIFY(advanceUntil(rig, [&] { return rig.voice->isAudible() && rig.state().duration > 0ms; }));
        QVERIFY(advanceUntil(rig, [&] { return rig.bedPlayer->isAudible(); }));
        rig.add(SeekPlayback{20s}); // 10 s of story left
        rig.advance(0ms);
        if (chosenWhilePlaying)
            rig.bloc->setSpeed(speed);

        rig.advance(ms(fadeAfter - 0.3));
        QVERIFY(!rig.bed->isFading());
        QVERIFY(rig.bedPlayer->isAudible());
        rig.advance(600ms);
        QVERIFY(rig.bed->isFading());
        QCOMPARE(rig.state().feedItem->id(), u"a"_s);
        // The fade is over (1.75 s) by the story's end, which comes 10 / s after the seek.
        rig.advance(1750ms);
        QVERIFY(!rig.bedPlayer->isAudible());
    }

    // The 80 % mark, the end of the story and the move to the next item at every speed.
    void listenedMarkAndQueueAdvanceFollowTheSpeed_data()
    {
        QTest::addColumn<double>("speed");
        for (double s : NarrationSpeed::kSteps)
            QTest::addRow("%gx", s) << s;
    }
    void listenedMarkAndQueueAdvanceFollowTheSpeed()
    {
        QFETCH(double, speed);
        PlaybackRig rig;
        rig.bloc->setSpeed(speed);
        rig.add(PlaySavedQueue{{story(u"a"_s), story(u"b"_s)}, u"en"_s});
        QVERIFY(advanceUntil(rig, [&] { return rig.voice->isAudible(); }));
        // The 10 s story reaches 8 s of story time after 8 / s real seconds (positions come
        // every 200 ms).
        rig.advance(ms(8.0 / speed - 0.3));
        QVERIFY(!rig.progress.isListened(u"a"_s));
        QVERIFY(rig.state().position < 8000ms);
        rig.advance(500ms);
        QVERIFY(rig.progress.isListened(u"a"_s));
        QCOMPARE(rig.state().feedItem->id(), u"a"_s);
        // It ends 2 / s later and the queue moves on to b, again at that speed.
        rig.advance(ms(2.0 / speed));
        QVERIFY(advanceUntil(
            rig, [&] { return rig.state().feedItem->id() == u"b"_s; }, 500ms));
        QVERIFY(advanceUntil(rig, [&] { return rig.voice->isAudible(); }));
        QCOMPARE(rig.voice->playbackRate(), speed);
        QCOMPARE(rig.state().queuePosition, std::optional<int>(1));
        // b ends after 10 / s and the session stops.
        rig.advance(ms(10.0 / speed + 0.3));
        QVERIFY(rig.progress.isListened(u"b"_s));
        QVERIFY(advanceUntil(
            rig, [&] { return rig.state().status == PlaybackStatus::Stopped; }, 3s));
    }

    void pausedStoryKeepsItsFadeUntilResumed()
    {
        PlaybackRig rig;
        rig.voice->defaultLength = 30s;
        rig.add(PlaySavedQueue{{story(u"a"_s), story(u"b"_s)}, u"en"_s});
        QVERIFY(advanceUntil(rig, [&] { return rig.voice->isAudible() && rig.bedPlayer->isAudible(); }));
        rig.add(SeekPlayback{25s});
        rig.advance(0ms);
        rig.add(PausePlayback{});
        rig.advance(100ms);
        rig.bloc->setSpeed(2.0); // 5 s left would fade after 0.75 s, but nothing plays
        rig.advance(3s);
        QVERIFY(!rig.bed->isFading());
        QCOMPARE(rig.state().status, PlaybackStatus::Paused);
        rig.add(ResumePlayback{});
        rig.advance(400ms);
        QVERIFY(!rig.bed->isFading());
        rig.advance(600ms);
        QVERIFY(rig.bed->isFading());
    }

    // The desktop's media controls read and set the narration speed as the player's Rate,
    // through the same D-Bus adaptor a client reaches.
    void mprisRateIsTheNarrationSpeed_data()
    {
        QTest::addColumn<double>("asked");
        QTest::addColumn<double>("speed"); // 0: paused at the speed before
        QTest::newRow("offered") << 1.5 << 1.5;
        QTest::newRow("between steps") << 1.3 << 1.25;
        QTest::newRow("below the range") << 0.2 << 0.75;
        QTest::newRow("above the range") << 8.0 << 2.0;
        QTest::newRow("negative") << -1.0 << 0.75;
        QTest::newRow("not a number") << std::nan("") << 1.25;
        QTest::newRow("zero pauses") << 0.0 << 0.0;
    }
    void mprisRateIsTheNarrationSpeed()
    {
        QFETCH(double, asked);
        QFETCH(double, speed);
        PlaybackRig rig;
        MprisBridge bridge(*rig.bloc, rig.media);
        QObject *player = nullptr;
        for (QDBusAbstractAdaptor *adaptor : bridge.findChildren<QDBusAbstractAdaptor *>()) {
            if (adaptor->metaObject()->indexOfProperty("Rate") >= 0)
                player = adaptor;
        }
        QVERIFY(player);
        QCOMPARE(player->property("MinimumRate").toDouble(), 0.75);
        QCOMPARE(player->property("MaximumRate").toDouble(), 2.0);
        rig.bloc->setSpeed(1.25);
        QCOMPARE(player->property("Rate").toDouble(), 1.25);

        rig.add(playStory(story(u"a"_s)));
        QVERIFY(advanceUntil(rig, [&] { return rig.voice->isAudible(); }));
        QVERIFY(player->setProperty("Rate", asked));
        rig.advance(300ms);
        if (speed == 0.0) {
            QCOMPARE(rig.state().status, PlaybackStatus::Paused);
            QCOMPARE(rig.bloc->speed(), 1.25);
            return;
        }
        QCOMPARE(rig.state().status, PlaybackStatus::Playing);
        QCOMPARE(rig.bloc->speed(), speed);
        QCOMPARE(rig.voice->playbackRate(), speed);
        QCOMPARE(player->property("Rate").toDouble(), speed);
    }
};

QTEST_GUILESS_MAIN(TestNarrationSpeed)
#include "tst_narrationspeed.moc"
