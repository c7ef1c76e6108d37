/*
 * Drives the playback controller through a rig of fake players on a virtual clock: a test adds
 * events, steps the clock, then compares published state, player sound, log lines, the listened
 * mark and the media item. The step lengths rest on a shared timeline. A single story's jingle
 * gives way to the narration a little over 1 s in, a queue's opener after 3 s, a story lasts 10 s
 * unless a test sets another length, and the bed takes 1.75 s to fade. Much of the suite overlaps
 * two requests, or a request and a pause, stop or failure, and checks that the later one decides
 * what is heard.
 */
#include "listeningrig.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Puts the address into the article row unchanged, so a test can give a story an en address that
// is not http and see how the controller treats it.
FeedItem withRawAudio(const QString &id, const QString &url)
{
    QJsonObject row;
    row.insert(u"id"_s, id);
    row.insert(u"title"_s, QString(u"Story "_s + id));
    row.insert(u"audio_url_en"_s, url);
    return FeedItem::fromArticle(Article::fromMap(row), u"en"_s);
}

// Every state the controller publishes, in order (the list lives as long as the rig's bloc).
const QList<PlaybackState> &recordStates(PlaybackRig &rig)
{
    // The list is on the heap because the lambdas below outlive this call. It is deleted when the
    // bloc is destroyed, so the returned reference must not be used once a test has reset the
    // bloc.
    auto *states = new QList<PlaybackState>;
    QObject::connect(rig.bloc.get(), &QObject::destroyed, [states] { delete states; });
    // Appends a copy of the state at each signal. States that are replaced before an advance
    // returns, such as the one that opens a session, can therefore still be examined afterwards.
    QObject::connect(rig.bloc.get(), &BlocBase::stateChanged, rig.bloc.get(),
                     [states, bloc = rig.bloc.get()] { states->append(bloc->state()); });
    return *states;
}

// Returns the earliest match, since later states may carry the same title. Without a match the
// caller gets a default state, and the warning tells that apart from a published state with empty
// fields.
PlaybackState firstTitled(const QList<PlaybackState> &states, const QString &title)
{
    for (const PlaybackState &s : states) {
        if (s.title == title)
            return s;
    }
    qWarning("no state titled %s", qPrintable(title));
    return {};
}

// Covers the four players a listener could hear, so a test for silence also catches a jingle, bed
// or opener left running after the narration has stopped.
bool anyAudible(const PlaybackRig &rig)
{
    for (FakeAudioPlayer *p : {rig.voice, rig.intro, rig.bedPlayer, rig.opener}) {
        if (p->isAudible())
            return true;
    }
    return false;
}

} // namespace

// Every test builds its own rig, so clocks, queues, listened marks and player call counts start
// afresh and the tests can run in any order.
class TestPlaybackBloc : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Follows one story from request to silence. The steps add up to 13.3 s: about 1.1 s of
    // jingle, 10 s of narration and the 1.75 s fade of the bed end at about 12.9 s.
    void singleStoryLifecycle()
    {
        PlaybackRig rig;
        LogCapture logs;
        const FeedItem a1 = story(u"a1"_s);
        rig.add(playStory(a1));
        rig.advance(0ms);
        // Playing is published as soon as the request is handled, more than a second before the
        // narration sounds. The status alone therefore never proves that the voice can be heard,
        // which is why the tests also ask the player.
        QCOMPARE(rig.state().status, PlaybackStatus::Playing);
        QCOMPARE(rig.state().source, PlaybackSource::Audio);
        QCOMPARE(rig.state().feedItem->id(), u"a1"_s);
        QCOMPARE(rig.state().subtitle, u"Wire • Tidelark"_s);
        QCOMPARE(rig.state().voiceStyle, u"M1"_s);
        QCOMPARE(rig.state().prepareProgress, 0); // single stories clear the session fields
        QVERIFY(!rig.state().queuePosition);
        QVERIFY(logs.contains(u"[Playback] start lang=en remote="_s + narrationUrl(u"a1"_s)));
        QCOMPARE(rig.media.mediaItem()->id, u"a1"_s);

        rig.advance(1000ms); // the jingle is still ahead of its punch-in
        QVERIFY(!rig.voice->isAudible());
        QVERIFY(rig.intro->isAudible());
        rig.advance(200ms);
        QVERIFY(rig.voice->isAudible());
        QCOMPARE(rig.voice->source(), AudioSource::url(narrationUrl(u"a1"_s)));
        QVERIFY(logs.contains(u"[Playback] streaming remote "_s + narrationUrl(u"a1"_s) + u" state=playing"_s));
        QVERIFY(logs.contains(u"[VoicePlayer] state=playing"_s));
        rig.advance(500ms);
        QVERIFY(rig.bedPlayer->isAudible());
        // The marks below depend on this length: 80 % of 10 s is 8 s of story.
        QCOMPARE(rig.state().duration, 10000ms);

        rig.advance(7000ms); // about 7.6 s into the 10 s narration
        QVERIFY(!rig.progress.isListened(u"a1"_s));
        // Moves the story from about 7.6 s to about 8.2 s, just across the 8 s mark, so a mark set
        // too early or too late fails one of the two checks.
        rig.advance(600ms);
        QVERIFY(rig.progress.isListened(u"a1"_s)); // 80 %
        QVERIFY(rig.state().position >= 8000ms);

        rig.advance(2000ms); // completes, then the bed fades out and everything stops
        // The narration ended about 1.8 s into the step before, so this one has to cover the rest
        // of the 1.75 s fade before the state turns to Stopped.
        rig.advance(2000ms);
        QCOMPARE(rig.state().status, PlaybackStatus::Stopped);
        QCOMPARE(rig.state().source, PlaybackSource::None);
        QVERIFY(!rig.state().feedItem);
        QCOMPARE(rig.state().position, 0ms);
        QCOMPARE(rig.state().title, u"Story a1"_s); // kept after a normal stop
        QVERIFY(!anyAudible(rig));
        QVERIFY(!rig.media.mediaItem());
    }

    // A pause and a resume while the narration is still loading: the resume finds no narration
    // to resume yet, and the player must not stay paused under a "playing" state once it loads.
    void pauseAndResumeWhileTheNarrationLoads()
    {
        // The load delay holds open the gap between the play call and the first sound, and both
        // the pause and the resume have to land in it.
        PlaybackRig rig;
        rig.voice->loadDelay = 400ms;
        rig.add(playStory(story(u"a1"_s)));
        // Steps by 1 ms to stop right after the play call, whatever the exact punch-in time is.
        // The limit of 5000 steps makes a play that never comes fail the next check instead of
        // looping forever.
        for (int step = 0; step < 5000 && rig.voice->playCount() == 0; ++step)
            rig.advance(1ms);
        QCOMPARE(rig.voice->playCount(), 1); // the narration is loading
        rig.add(PausePlayback{});
        rig.advance(10ms);
        QCOMPARE(rig.state().status, PlaybackStatus::Paused);
        rig.add(ResumePlayback{});
        rig.advance(10ms);
        QCOMPARE(rig.state().status, PlaybackStatus::Playing);

        // The load takes 400 ms from the play call and only about 20 ms of it has passed, so it
        // finishes inside this second.
        rig.advance(1s); // loaded
        QCOMPARE(rig.state().status, PlaybackStatus::Playing);
        QCOMPARE(rig.voice->state(), PlayerState::Playing);
        QVERIFY(rig.voice->isAudible());
        QCOMPARE(rig.voice->playCount(), 1); // resumed, not restarted
    }

    // Asking for the story that is already current works as a pause and resume switch, while
    // asking for a different one starts over with a jingle.
    void togglingTheSameStory()
    {
        PlaybackRig rig;
        const FeedItem a1 = story(u"a1"_s);
        rig.add(playStory(a1));
        rig.advance(2s);
        rig.add(playStory(a1));
        rig.advance(10ms);
        QCOMPARE(rig.state().status, PlaybackStatus::Paused);
        QCOMPARE(rig.voice->state(), PlayerState::Paused);
        QVERIFY(!anyAudible(rig));
        // Kept so that the resume can be shown to go on from this point. A restart would begin
        // again near zero and raise the play count as well.
        const auto heldAt = rig.voice->position();

        rig.add(playStory(a1));
        rig.advance(10ms);
        QCOMPARE(rig.state().status, PlaybackStatus::Playing);
        QVERIFY(rig.voice->isAudible());
        QCOMPARE(rig.voice->playCount(), 1); // resumed, not restarted
        QVERIFY(rig.voice->position() >= heldAt);
        rig.advance(500ms);
        QVERIFY(rig.bedPlayer->isAudible()); // a fresh bed after the pause

        rig.add(playStory(story(u"b2"_s)));
        // Leaves room for the old bed's 1.75 s fade and the new jingle's 1.1 s or so, about 2.9 s
        // before b2 can be heard.
        rig.advance(5s);
        // One jingle for a1 and one for b2. The resume of a1 in between added none.
        QCOMPARE(rig.intro->playCount(), 2); // the new story gets its jingle
        QCOMPARE(rig.voice->source(), AudioSource::url(narrationUrl(u"b2"_s)));
        QCOMPARE(rig.state().feedItem->id(), u"b2"_s);
        QCOMPARE(rig.state().status, PlaybackStatus::Playing);
    }

    // The language is part of what makes a request the same one: the same item asked for in es
    // starts again with the es narration instead of pausing.
    void anotherLanguageRestarts()
    {
        PlaybackRig rig;
        const FeedItem item = story(u"a1"_s, true, true);
        rig.add(playStory(item, u"en"_s));
        rig.advance(2s);
        rig.add(playStory(item, u"es"_s));
        rig.advance(5s);
        QCOMPARE(rig.state().status, PlaybackStatus::Playing);
        QCOMPARE(rig.state().languageCode, u"es"_s);
        QCOMPARE(rig.voice->source(), AudioSource::url(narrationUrl(u"a1"_s, u"es"_s)));
        QVERIFY(rig.voice->isAudible());
    }

    // An empty address selects a story built without audio, any other goes through withRawAudio.
    // Both refusals have their own log line, which is how the test knows which check turned the
    // request away.
    void requestWithoutAudioChangesNothing_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("no audio for the language") << QString() << u"[Playback] no R2 audio for lang=en id=x9"_s;
        QTest::newRow("not http") << u"ftp://audio.test/x9.m4a"_s
                                  << u"[Playback] ignoring non-http voice url: ftp://audio.test/x9.m4a"_s;
    }
    void requestWithoutAudioChangesNothing()
    {
        QFETCH(QString, url);
        QFETCH(QString, logLine);
        PlaybackRig rig;
        LogCapture logs;
        rig.add(playStory(story(u"a1"_s)));
        rig.advance(2s);
        // Taken while a1 plays, so the refused request can be shown to leave the current item in
        // place.
        const PlaybackState before = rig.state();
        rig.add(playStory(url.isEmpty() ? story(u"x9"_s, false) : withRawAudio(u"x9"_s, url)));
        rig.advance(3s);
        QVERIFY(logs.contains(logLine));
        QCOMPARE(rig.state().feedItem, before.feedItem);
        QCOMPARE(rig.state().status, PlaybackStatus::Playing);
        QCOMPARE(rig.voice->source(), AudioSource::url(narrationUrl(u"a1"_s)));
        QVERIFY(rig.voice->isAudible());
    }

    // A refused story must not cancel the opener's wait either. At 3.5 s in all, the queue's first
    // item has passed its 3 s punch-in and plays as if nothing had been asked.
    void storyWithoutAudioLeavesTheQueueAlone()
    {
        PlaybackRig rig;
        rig.add(PlaySavedQueue{{story(u"a"_s), story(u"b"_s)}, u"en"_s});
        rig.advance(500ms); // in the opener
        rig.add(playStory(story(u"x9"_s, false)));
        rig.advance(3s);
        QCOMPARE(rig.bloc->queue().size(), 2);
        QCOMPARE(rig.state().feedItem->id(), u"a"_s);
        QVERIFY(rig.voice->isAudible());
    }

    // Pausing in the lead-in is a special case because the narration player has not been given
    // anything to pause. The address is kept as pending, and the resume starts the story from
    // that.
    void pauseDuringJingleEndsTheLeadIn()
    {
        PlaybackRig rig;
        rig.add(playStory(story(u"a1"_s)));
        rig.advance(300ms); // in the jingle
        rig.add(PausePlayback{});
        rig.advance(10ms);
        QCOMPARE(rig.state().status, PlaybackStatus::Paused);
        QVERIFY(!anyAudible(rig));
        // The stopped jingle ends the lead-in at once, not at its wait's limit.
        QCOMPARE(rig.bloc->pendingRemoteUrl(), std::optional<QString>(narrationUrl(u"a1"_s)));
        QCOMPARE(rig.voice->playCount(), 0);
        // Runs well past the time the narration would have started, to show that nothing left over
        // from the ended lead-in starts it during the pause.
        rig.advance(5s);
        QVERIFY(!anyAudible(rig));

        rig.add(ResumePlayback{});
        for (int step = 0; step < 12; ++step) { // the normal punch-in time
            // Twelve steps of 100 ms make 1.2 s, just past the punch-in. Checking after each step
            // catches a bed that comes in ahead of the narration, which a single check at the end
            // would miss.
            rig.advance(100ms);
            QVERIFY2(!rig.bedPlayer->isAudible() || rig.voice->isAudible(), "the bed plays without narration");
        }
        QCOMPARE(rig.state().status, PlaybackStatus::Playing);
        QVERIFY(rig.voice->isAudible());
        QCOMPARE(rig.voice->source(), AudioSource::url(narrationUrl(u"a1"_s)));
        // The pending address is gone once the narration has taken it, so a later resume continues
        // the player instead of starting the story again.
        QVERIFY(!rig.bloc->pendingRemoteUrl());
        QVERIFY(rig.bedPlayer->isAudible()); // the story has its bed again
    }

    void stopSilencesTheNarrationBeforeTheBedFades_data()
    {
        QTest::addColumn<bool>("hard");
        QTest::newRow("stop") << false;
        QTest::newRow("hard stop") << true;
    }
    // Both kinds of stop cut the voice at once and let the bed fade. The check at 100 ms falls
    // early in the 1.75 s fade, and the 2.5 s step after it outlasts the fade.
    void stopSilencesTheNarrationBeforeTheBedFades()
    {
        QFETCH(bool, hard);
        PlaybackRig rig;
        rig.add(playStory(story(u"a1"_s)));
        rig.advance(3s);
        QVERIFY(rig.voice->isAudible());
        QVERIFY(rig.bedPlayer->isAudible());
        if (hard)
            rig.add(HardStopPlayback{});
        else
            rig.add(StopPlayback{});
        rig.advance(100ms);
        QVERIFY(!rig.voice->isAudible());
        QVERIFY(rig.bed->isFading()); // only the bed fades out
        rig.advance(2500ms);
        QCOMPARE(rig.state().status, PlaybackStatus::Stopped);
        QVERIFY(!anyAudible(rig));
    }

    // Covers a narration that reports an error and one that never answers. The outcome depends on
    // what follows: the next queue item plays, or playback stops when there is none.
    void failedNarrationSkipsOrStops_data()
    {
        QTest::addColumn<int>("queueSize"); // 0: a single story
        QTest::addColumn<int>("failingIndex");
        QTest::addColumn<bool>("hangs");           // never completes instead of failing
        QTest::addColumn<QString>("playingAfter"); // "" when stopped
        QTest::addColumn<QString>("logPrefix");
        const QString failed = u"[Playback] remote stream failed: cannot load "_s;
        const QString timedOut = u"[Playback] remote stream failed: narration did not start within 12 s"_s;
        QTest::newRow("single story fails") << 0 << 0 << false << QString() << failed;
        QTest::newRow("single story times out") << 0 << 0 << true << QString() << timedOut;
        QTest::newRow("first of two fails") << 2 << 0 << false << u"q1"_s << failed;
        QTest::newRow("first of two times out") << 2 << 0 << true << u"q1"_s << timedOut;
        QTest::newRow("last of two fails") << 2 << 1 << false << QString() << failed;
    }
    void failedNarrationSkipsOrStops()
    {
        QFETCH(int, queueSize);
        QFETCH(int, failingIndex);
        QFETCH(bool, hangs);
        QFETCH(QString, playingAfter);
        QFETCH(QString, logPrefix);
        PlaybackRig rig;
        LogCapture logs;
        QList<FeedItem> items;
        // A queue size of 0 stands for a single story, which still needs one item, hence the lower
        // bound of 1.
        for (int i = 0; i < std::max(queueSize, 1); ++i) {
            items << story(u"q%1"_s.arg(i));
            // At 120 s the story that survives is still playing at the check after 30 s. With 10 s
            // it would have ended by then and looked the same as a stop.
            rig.voice->lengths.insert(narrationUrl(u"q%1"_s.arg(i)), 120s);
        }
        const QString bad = narrationUrl(u"q%1"_s.arg(failingIndex));
        (hangs ? rig.voice->hangingSources : rig.voice->failingSources).insert(bad);
        // Replaces the 120 s set in the loop, so that the first story ends soon enough for the
        // failing second one to be reached: 3 s of opener and 5 s of story leave over 20 s for the
        // failure.
        if (failingIndex > 0)
            rig.voice->lengths.insert(narrationUrl(u"q0"_s), 5s);
        if (queueSize == 0)
            rig.add(playStory(items.first()));
        else
            rig.add(PlaySavedQueue{items, u"en"_s});
        // Long enough for the slowest row: 3 s of opener, the 12 s start limit, and then the
        // jingle and start of the next story.
        rig.advance(30s);
        QVERIFY(!logs.matching(logPrefix).isEmpty());
        if (playingAfter.isEmpty()) {
            QCOMPARE(rig.state().status, PlaybackStatus::Stopped);
            QVERIFY(!rig.state().isDigestQueueActive);
            QVERIFY(!anyAudible(rig));
        } else {
            QCOMPARE(rig.state().status, PlaybackStatus::Playing);
            QCOMPARE(rig.state().feedItem->id(), playingAfter);
            QCOMPARE(rig.voice->source(), AudioSource::url(narrationUrl(playingAfter)));
            QVERIFY(rig.voice->isAudible());
        }
    }

    // A silent source claims to be playing while its position stays at 0, so neither an error nor
    // the start limit would notice it. The controller has to watch the position and play the
    // source again.
    void watchdogRetriesOnce()
    {
        PlaybackRig rig;
        LogCapture logs;
        const QString url = narrationUrl(u"a1"_s);
        rig.voice->silentSources.insert(url);
        rig.add(playStory(story(u"a1"_s)));
        rig.advance(1200ms);
        // The first play came at about 1.1 s, so this check sits before the retry and the one at
        // 2.7 s sits after it.
        QCOMPARE(rig.voice->playCount(), 1);
        rig.advance(1500ms);
        QVERIFY(logs.contains(u"[Playback] voice position still 0 (state=playing), retrying "_s + url));
        QCOMPARE(rig.voice->playCount(), 2);
        rig.advance(10s);
        QCOMPARE(rig.voice->playCount(), 2); // only one retry
        QCOMPARE(rig.state().status, PlaybackStatus::Playing);
    }

    // The source is only silent at first and is made to fail between the first play and the retry.
    // Marking it as failing from the start would make the first play fail and never reach the
    // retry.
    void failedRetrySkips()
    {
        PlaybackRig rig;
        LogCapture logs;
        const QString url = narrationUrl(u"a1"_s);
        rig.voice->silentSources.insert(url);
        rig.add(playStory(story(u"a1"_s)));
        rig.advance(1200ms);
        rig.voice->failingSources.insert(url);
        rig.advance(1500ms);
        QVERIFY(logs.contains(u"[Playback] voice retry failed: cannot load "_s + url));
        // With no queue behind it, skipping the story means stopping, and this step gives any bed
        // time to fade.
        rig.advance(3s);
        QCOMPARE(rig.state().status, PlaybackStatus::Stopped);
    }

    // Unlike a stop, which keeps the title and fades the bed, a change of language resets the
    // state to its default and cuts all sound.
    void languageChangeSilencesEverything()
    {
        PlaybackRig rig;
        rig.add(PlaySavedQueue{{story(u"a"_s), story(u"b"_s)}, u"en"_s});
        rig.advance(5s);
        QVERIFY(rig.voice->isAudible());
        QVERIFY(rig.bedPlayer->isAudible());

        // Only the language part of the tag counts, and en-GB matches the en the session was
        // started in.
        rig.languages.push(u"en-GB"_s); // the same language: nothing happens
        rig.advance(10ms);
        QVERIFY(rig.voice->isAudible());

        rig.languages.push(u"es-MX"_s);
        QVERIFY(!anyAudible(rig)); // at once, without waiting
        QCOMPARE(rig.state(), PlaybackState{});
        // Outlasts the rest of the queue, so a completion or timer left over from the old session
        // would show itself by starting b or publishing a state.
        rig.advance(30s);
        QVERIFY(!anyAudible(rig));
        QCOMPARE(rig.state(), PlaybackState{});
        QVERIFY(rig.bloc->queue().isEmpty());
        QVERIFY(!rig.media.mediaItem());
    }

    void seekIsClamped_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("expected");
        QTest::newRow("beyond the duration") << 15000 << 10000;
        QTest::newRow("negative") << -1000 << 0;
        QTest::newRow("inside") << 3000 << 3000;
    }
    // The target is limited to between 0 and the 10 s duration. The published state and the player
    // are both checked, since they have to agree on the limited value: 15000 becomes 10000 in
    // each.
    void seekIsClamped()
    {
        QFETCH(int, target);
        QFETCH(int, expected);
        PlaybackRig rig;
        rig.add(playStory(story(u"a1"_s)));
        rig.advance(2s);
        rig.voice->clearCalls();
        rig.add(PausePlayback{}); // hold the position still
        rig.advance(10ms);
        rig.add(SeekPlayback{std::chrono::milliseconds(target)});
        rig.advance(10ms);
        QCOMPARE(rig.state().position, std::chrono::milliseconds(expected));
        QCOMPARE(rig.voice->position(), std::chrono::milliseconds(expected));
    }

    // Without a loaded story there is no duration to limit the target to, so the request must
    // neither publish a state nor reach the narration player.
    void seekWithNothingLoadedDoesNothing()
    {
        PlaybackRig rig;
        QSignalSpy spy(rig.bloc.get(), &BlocBase::stateChanged);
        rig.add(SeekPlayback{3s});
        rig.advance(10ms);
        QCOMPARE(spy.count(), 0);
        QVERIFY(rig.voice->calls().filter(u"seek"_s).isEmpty());
    }

    // A completion that arrives while paused would otherwise move the queue on to b and start it
    // although the listener has asked for silence.
    void completionAfterPauseIsIgnored()
    {
        PlaybackRig rig;
        rig.add(PlaySavedQueue{{story(u"a"_s), story(u"b"_s)}, u"en"_s});
        rig.advance(5s);
        rig.add(PausePlayback{});
        rig.advance(10ms);
        Q_EMIT rig.voice->completed(); // the player's completion raced the pause
        rig.advance(3s);
        QCOMPARE(rig.state().status, PlaybackStatus::Paused);
        QCOMPARE(rig.bloc->queueIndex(), 0);
        QCOMPARE(rig.voice->playCount(), 1);
    }

    // Play on a paused story whose narration has run out (seeked to its end) replays it when
    // nothing follows, and goes on to the next story of a queue.
    void playAtTheEnd_data()
    {
        QTest::addColumn<bool>("queue");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("queueIndex");
        QTest::newRow("single story replays") << false << u"Story a"_s << 0;
        QTest::newRow("queue goes on") << true << u"Story b"_s << 1;
    }
    void playAtTheEnd()
    {
        QFETCH(bool, queue);
        QFETCH(QString, title);
        QFETCH(int, queueIndex);
        PlaybackRig rig;
        if (queue)
            rig.add(PlaySavedQueue{{story(u"a"_s), story(u"b"_s)}, u"en"_s});
        else
            rig.add(playStory(story(u"a"_s)));
        // Both times fall inside story a: it starts after about 3.1 s in a queue and about 1.1 s
        // alone, and has several seconds left in either case.
        rig.advance(queue ? 9s : 5s);
        QCOMPARE(rig.state().title, u"Story a"_s);
        rig.add(PausePlayback{});
        rig.advance(10ms);
        rig.add(SeekPlayback{rig.state().duration});
        rig.advance(10ms);
        rig.add(ResumePlayback{});
        // Going on to b takes a jingle first and needs the longer step, whereas a replay of the
        // single story has to be under way within a second.
        rig.advance(queue ? 6s : 1s);
        QCOMPARE(rig.state().status, PlaybackStatus::Playing);
        QCOMPARE(rig.state().title, title);
        QCOMPARE(rig.bloc->queueIndex(), queueIndex);
        // The seek put a at 10 s, so a position below 6 s shows that the story really began again,
        // or that b did.
        QVERIFY2(rig.state().position < 6000ms, qPrintable(QString::number(rig.state().position.count())));
        // Less than 8 s of a was heard in either row, so it is the seek to the end that takes it
        // past the 80 % mark.
        QVERIFY(rig.progress.isListened(u"a"_s));
    }

    void queueSessionRunsOpenerThenItems()
    {
        PlaybackRig rig;
        const QList<PlaybackState> &published = recordStates(rig);
        rig.add(PlaySavedQueue{{story(u"a"_s), story(u"b"_s), story(u"c"_s)}, u"en"_s});
        rig.advance(0ms);
        // The session first publishes a state with its own title and no item, and the first item
        // replaces it within the same instant. Only the recorded list still has it.
        const PlaybackState session = firstTitled(published, u"My Digest Radio"_s);
        QCOMPARE(session.subtitle, u"Tidelark"_s);
        QCOMPARE(session.queuePosition, std::optional<int>(0));
        QCOMPARE(session.queueLength, std::optional<int>(3));
        QVERIFY(session.isDigestQueueActive);
        QVERIFY(!session.isFeedRadioActive);
        QVERIFY(session.hasDigestOpeningPlayed);
        QCOMPARE(session.prepareProgress, 100);
        QVERIFY(!session.feedItem);
        // Item 0 is loaded at once and waits for the opener's punch-in.
        QCOMPARE(rig.state().feedItem->id(), u"a"_s);
        QVERIFY(rig.state().isDigestQueueActive);
        QCOMPARE(rig.state().queuePosition, std::optional<int>(0));
        rig.advance(500ms);
        QVERIFY(rig.opener->isAudible());
        QVERIFY(!rig.voice->isAudible());

        rig.advance(3s); // the 4 s opener punches in after 3 s
        QVERIFY(rig.voice->isAudible());
        QCOMPARE(rig.state().feedItem->id(), u"a"_s);
        QCOMPARE(rig.intro->playCount(), 0); // the first item has no jingle
        rig.advance(1s);
        QVERIFY(rig.bedPlayer->isAudible());

        // a lasts 10 s from about 3.1 s; the bed fades out over its last 1.75 s.
        rig.advance(8400ms);
        QVERIFY(rig.voice->isAudible());
        // The clock is at 12.9 s and a ends at about 13.1 s. The fade began at about 11.35 s, so
        // roughly 1.55 s of its 1.75 s have passed and the volume is close to zero.
        QVERIFY(rig.bed->isFading());
        QVERIFY(rig.bedPlayer->volume() < 0.03);
        rig.advance(2s);
        QCOMPARE(rig.bloc->queueIndex(), 1);
        QCOMPARE(rig.state().queuePosition, std::optional<int>(1));
        QCOMPARE(rig.intro->playCount(), 1); // later items get a jingle
        QCOMPARE(rig.state().subtitle, u"Wire • Tidelark"_s);

        rig.add(PlayNext{});
        rig.advance(3s);
        QCOMPARE(rig.state().feedItem->id(), u"c"_s);
        // The queue does not wrap around: at the last item this changes nothing, and the step back
        // below goes from c to b.
        rig.add(PlayNext{}); // at the last item: nothing
        rig.advance(3s);
        QCOMPARE(rig.state().feedItem->id(), u"c"_s);
        rig.add(PlayPrevious{});
        rig.advance(3s);
        QCOMPARE(rig.state().feedItem->id(), u"b"_s);
        QVERIFY(rig.voice->isAudible());
    }

    // Each row upsets the moment the fade was planned for: the bed is not yet sounding, the clock
    // runs on during a pause, or the seek adds story time. The fade has to be planned again from
    // what is left.
    void digestBedFadesBeforeTheStoryEnds_data()
    {
        QTest::addColumn<QString>("disturbance");
        QTest::newRow("bed slow to start") << u"slow bed"_s;
        QTest::newRow("paused and resumed") << u"pause"_s;
        QTest::newRow("sought back") << u"seek back"_s;
    }
    void digestBedFadesBeforeTheStoryEnds()
    {
        QFETCH(QString, disturbance);
        PlaybackRig rig;
        // The delay applies to the bed alone, so the narration and its length are there first and
        // the fade cannot be planned just once when the bed starts.
        if (disturbance == u"slow bed"_s)
            rig.bedPlayer->loadDelay = 1500ms; // sounds only after the narration's length is known
        rig.add(PlaySavedQueue{{story(u"a"_s), story(u"b"_s)}, u"en"_s});
        rig.advance(5s); // a plays over the bed
        QVERIFY(rig.voice->isAudible());
        QVERIFY(rig.bedPlayer->isAudible());
        if (disturbance == u"pause"_s) {
            rig.add(PausePlayback{});
            rig.advance(1s);
            rig.add(ResumePlayback{});
            rig.advance(500ms);
        } else if (disturbance == u"seek back"_s) {
            rig.advance(2s);
            rig.add(SeekPlayback{1000ms});
            rig.advance(100ms);
        }
        // Steps by the story time left, not by the clock, because the rows reach the same point of
        // the story at different moments. At most 400 steps of 50 ms, or 20 s, keep a stuck
        // position from looping forever.
        const auto advanceUntilRemaining = [&rig](std::chrono::milliseconds left) {
            for (int step = 0; step < 400 && rig.state().duration - rig.state().position > left; ++step)
                rig.advance(50ms);
        };
        // The two stops lie on either side of the 1.75 s fade: 2.5 s before the end it must not
        // have begun, and 0.3 s before the end it is about 1.45 s along.
        advanceUntilRemaining(2500ms);
        QCOMPARE(rig.state().feedItem->id(), u"a"_s);
        QVERIFY(rig.bedPlayer->isAudible());
        QVERIFY(!rig.bed->isFading());
        advanceUntilRemaining(300ms);
        QCOMPARE(rig.state().feedItem->id(), u"a"_s);
        QVERIFY(rig.bed->isFading());
        QVERIFY(rig.bedPlayer->volume() < 0.05);
    }

    // During the opener the queue is at item 0 but has not played it, so next and previous both
    // mean starting that item now and not moving the index.
    void nextDuringOpenerStartsFirstItem_data()
    {
        QTest::addColumn<bool>("next");
        QTest::newRow("next") << true;
        QTest::newRow("previous") << false;
    }
    void nextDuringOpenerStartsFirstItem()
    {
        QFETCH(bool, next);
        PlaybackRig rig;
        const QList<PlaybackState> &published = recordStates(rig);
        rig.add(PlayFeedRadioQueue{{story(u"a"_s), story(u"b"_s)}, u"en"_s});
        rig.advance(500ms);
        QVERIFY(firstTitled(published, u"Feed Radio"_s).isFeedRadioActive);
        QVERIFY(rig.state().isFeedRadioActive);
        if (next)
            rig.add(PlayNext{});
        else
            rig.add(PlayPrevious{});
        // The opener would have needed another 2.5 s to reach its punch-in. Sound after 0.3 s
        // shows that the item cuts in without that wait and without a jingle.
        rig.advance(300ms);
        QCOMPARE(rig.bloc->queueIndex(), 0);
        QCOMPARE(rig.voice->source(), AudioSource::url(narrationUrl(u"a"_s)));
        QVERIFY(rig.voice->isAudible());
        QVERIFY(!rig.opener->isAudible());
    }

    void reorderKeepsTheStoryPlaying()
    {
        PlaybackRig rig;
        const FeedItem a = story(u"a"_s), b = story(u"b"_s), c = story(u"c"_s);
        rig.add(PlaySavedQueue{{a, b, c}, u"en"_s});
        rig.advance(4s);
        rig.add(PlayNext{});
        rig.advance(3s);
        QCOMPARE(rig.state().feedItem->id(), u"b"_s);
        const int plays = rig.voice->playCount();

        // Moves the playing b from index 1 to 0. The position has to follow the story, and the
        // unchanged play count shows that the player was left alone.
        rig.add(UpdateSavedQueueOrder{{b, c, a}});
        rig.advance(10ms);
        QCOMPARE(rig.state().queuePosition, std::optional<int>(0));
        QCOMPARE(rig.state().queueLength, std::optional<int>(3));
        QCOMPARE(rig.voice->playCount(), plays);
        QVERIFY(rig.voice->isAudible());

        rig.add(UpdateSavedQueueOrder{{c, a}}); // the current story is gone: the index stays, clamped
        rig.advance(10ms);
        QCOMPARE(rig.bloc->queueIndex(), 0);
        QCOMPARE(rig.state().queueLength, std::optional<int>(2));
        QVERIFY(rig.voice->isAudible());
    }

    // Items are dropped in two places: x is filtered out when the session starts, while a new
    // order takes it in again and it is passed over only when its turn comes.
    void itemsWithoutAudioAreSkipped()
    {
        PlaybackRig rig;
        LogCapture logs;
        const FeedItem a = story(u"a"_s), x = story(u"x"_s, false), b = story(u"b"_s);
        rig.add(PlaySavedQueue{{a, x, b}, u"en"_s});
        rig.advance(4s);
        QCOMPARE(rig.state().queueLength, std::optional<int>(2)); // filtered at the start
        rig.add(UpdateSavedQueueOrder{{a, x, b}});
        rig.advance(10ms);
        // In the new order x is at index 1, directly after a, so this step meets it, logs the skip
        // and goes on to b.
        rig.add(PlayNext{});
        rig.advance(3s);
        QVERIFY(logs.contains(u"[Playback] skip x: no R2 audio for en"_s));
        QCOMPARE(rig.state().feedItem->id(), u"b"_s);
    }

    void queueWithoutPlayableItemDoesNotStart_data()
    {
        QTest::addColumn<bool>("feedRadio");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("saved digest") << false << u"[Playback] queue has no R2 audio for en"_s;
        QTest::newRow("feed radio") << true << u"[Playback] feed radio has no R2 audio for en"_s;
    }
    void queueWithoutPlayableItemDoesNotStart()
    {
        QFETCH(bool, feedRadio);
        QFETCH(QString, logLine);
        PlaybackRig rig;
        LogCapture logs;
        // One item has no audio and the other has an empty id. Neither counts as playable, so the
        // list is treated like an empty queue and no session state stays behind.
        const QList<FeedItem> items{story(u"x"_s, false), story(u""_s)};
        if (feedRadio)
            rig.add(PlayFeedRadioQueue{items, u"en"_s});
        else
            rig.add(PlaySavedQueue{items, u"en"_s});
        rig.advance(5s);
        QVERIFY(logs.contains(logLine));
        QCOMPARE(rig.state(), PlaybackState{});
        QVERIFY(!anyAudible(rig));
    }

    // Adding the saved queue switches between pause and resume only while a saved queue session is
    // the one running. Over feed radio the same event starts the digest.
    void savedQueueToggles()
    {
        PlaybackRig rig;
        const QList<PlaybackState> &published = recordStates(rig);
        const PlaySavedQueue digest{{story(u"a"_s), story(u"b"_s)}, u"en"_s};
        rig.add(PlayFeedRadioQueue{{story(u"f"_s)}, u"en"_s});
        rig.advance(5s);
        rig.add(digest); // feed radio runs: the digest starts instead of toggling
        rig.advance(3s);
        QVERIFY(!firstTitled(published, u"My Digest Radio"_s).isFeedRadioActive);
        QVERIFY(!rig.state().isFeedRadioActive);
        QVERIFY(rig.state().isDigestQueueActive);
        rig.advance(3s);
        QCOMPARE(rig.state().feedItem->id(), u"a"_s);
        rig.add(digest);
        rig.advance(10ms);
        QCOMPARE(rig.state().status, PlaybackStatus::Paused);
        rig.add(digest);
        rig.advance(10ms);
        QCOMPARE(rig.state().status, PlaybackStatus::Playing);
        QVERIFY(rig.voice->isAudible());
    }

    // The opener is paused in place, unlike the jingle, which a pause ends. After 1 s of opener, 2
    // s remain to the punch-in, so 2.5 s are enough after the resume, whereas an opener played
    // from the start would need 3 s.
    void openerPausesAndResumes()
    {
        PlaybackRig rig;
        rig.add(PlaySavedQueue{{story(u"a"_s)}, u"en"_s});
        rig.advance(1s);
        rig.add(PausePlayback{});
        rig.advance(10ms);
        QCOMPARE(rig.opener->state(), PlayerState::Paused);
        const auto heldAt = rig.opener->position();
        rig.advance(10s);
        QCOMPARE(rig.voice->playCount(), 0);
        rig.add(ResumePlayback{});
        rig.advance(10ms);
        QCOMPARE(rig.opener->state(), PlayerState::Playing);
        QVERIFY(rig.opener->position() - heldAt <= 10ms); // continued, not restarted
        rig.advance(2500ms);
        QVERIFY(rig.voice->isAudible());
    }

    void pauseOvertakenByAStartDoesNotHideTheNarration()
    {
        PlaybackRig rig;
        rig.add(PlaySavedQueue{{story(u"a"_s), story(u"b"_s)}, u"en"_s});
        rig.advance(4s);
        rig.add(PlayNext{});
        rig.advance(3s);
        QCOMPARE(rig.state().feedItem->id(), u"b"_s);
        // Pause and go back in the same instant: item a starts without a lead-in while the
        // pause is still waiting on the players.
        rig.add(PausePlayback{});
        rig.add(PlayPrevious{});
        rig.advance(1s);
        QCOMPARE(rig.state().feedItem->id(), u"a"_s);
        // Either request may win this race, so the two checks together ask only for agreement: an
        // audible voice must be published as playing, and a silent one as paused.
        QVERIFY(!rig.voice->isAudible() || rig.state().status == PlaybackStatus::Playing);
        QVERIFY(rig.voice->isAudible() || rig.state().status == PlaybackStatus::Paused);
    }

    void stopOvertakenByNextLeavesNoBedBehind()
    {
        PlaybackRig rig;
        rig.add(PlaySavedQueue{{story(u"a"_s), story(u"b"_s)}, u"en"_s});
        rig.advance(5s);
        QVERIFY(rig.bedPlayer->isAudible());
        rig.add(StopPlayback{}); // fades the bed for 1.75 s...
        rig.add(PlayNext{});     // ...while the next item cuts in
        rig.advance(10s);
        // The later request wins, as with any two quick requests: item b plays over a bed of
        // its own session, neither silenced by the stop's fade ending nor left to the old one.
        QCOMPARE(rig.state().status, PlaybackStatus::Playing);
        QCOMPARE(rig.state().feedItem->id(), u"b"_s);
        QCOMPARE(rig.voice->source(), AudioSource::url(narrationUrl(u"b"_s)));
        QVERIFY(rig.voice->isAudible());
        QVERIFY(rig.bedPlayer->isAudible());
        // The bed carries the token of the session that started it. If it still had the token of
        // the stopped session, the current one would not own the bed it plays over.
        QCOMPARE(rig.bed->sessionToken(), rig.bloc->generation());
    }

    // After 5 ms the start of a is still waiting for the old bed's 1.75 s fade. When that wait
    // ends it has to notice that b was asked for since, and give up.
    void laterOfTwoQuickRequestsWins()
    {
        PlaybackRig rig;
        rig.add(playStory(story(u"x"_s)));
        rig.advance(3s); // the bed plays, so the next start fades it first
        rig.add(playStory(story(u"a"_s)));
        rig.advance(5ms);
        rig.add(playStory(story(u"b"_s)));
        rig.advance(6s);
        QCOMPARE(rig.state().feedItem->id(), u"b"_s);
        QCOMPARE(rig.voice->source(), AudioSource::url(narrationUrl(u"b"_s)));
        QVERIFY(rig.voice->isAudible());
    }

    // The story interrupts a session that is still in its opener, and the bed that comes in later
    // has to belong to the story and not to the abandoned queue.
    void storyDuringOpenerOwnsTheBed()
    {
        PlaybackRig rig;
        rig.add(PlaySavedQueue{{story(u"a"_s), story(u"b"_s)}, u"en"_s});
        rig.advance(500ms);
        rig.add(playStory(story(u"x"_s)));
        rig.advance(6s);
        QCOMPARE(rig.voice->source(), AudioSource::url(narrationUrl(u"x"_s)));
        QVERIFY(rig.voice->isAudible());
        QVERIFY(rig.bedPlayer->isAudible());
        QCOMPARE(rig.bed->sessionToken(), rig.bloc->generation());
        QCOMPARE(rig.intro->state(), PlayerState::Stopped); // the jingle's tail ran to its end
    }

    // The player has a loaded while b is only pending, so a resume that looked at the player alone
    // would bring back the wrong story.
    void resumeDuringJingleDoesNotReplayThePreviousStory()
    {
        PlaybackRig rig;
        rig.add(playStory(story(u"a"_s)));
        rig.advance(3s);
        rig.add(playStory(story(u"b"_s)));
        // The fade takes 1.75 s of this, which leaves the pause about 0.45 s into b's jingle and
        // well before its punch-in.
        rig.advance(2200ms); // the old bed has faded; b's jingle plays
        QVERIFY(rig.intro->isAudible());
        rig.add(PausePlayback{});
        rig.advance(10ms);
        rig.add(ResumePlayback{});
        rig.advance(10ms);
        QCOMPARE(rig.state().status, PlaybackStatus::Playing);
        QVERIFY(!rig.voice->isAudible()); // the narration player still holds a's audio
        rig.advance(40s);
        QCOMPARE(rig.voice->source(), AudioSource::url(narrationUrl(u"b"_s)));
    }

    // Both sessions are requested before the clock moves. The second must win and also keep its
    // own completion handling, or the queue would stay on c instead of going on to d.
    void twoSessionsAtOnceStillRunToTheEnd()
    {
        PlaybackRig rig;
        rig.add(PlaySavedQueue{{story(u"a"_s), story(u"b"_s)}, u"en"_s});
        rig.add(PlayFeedRadioQueue{{story(u"c"_s), story(u"d"_s)}, u"en"_s});
        rig.advance(6s);
        QVERIFY(rig.state().isFeedRadioActive);
        QCOMPARE(rig.voice->source(), AudioSource::url(narrationUrl(u"c"_s)));
        rig.advance(10s); // c completes: the queue goes on to d
        QCOMPARE(rig.state().feedItem->id(), u"d"_s);
        rig.advance(30s);
        QCOMPARE(rig.state().status, PlaybackStatus::Stopped);
        QVERIFY(!anyAudible(rig));
    }

    void storyRightAfterSessionWins()
    {
        PlaybackRig rig;
        rig.add(playStory(story(u"x"_s)));
        rig.advance(3s); // the bed plays, so both starts first fade it out
        // The first item of the radio session never finishes loading, so if that session did get
        // as far as starting it, the start would stay open while s plays.
        rig.voice->hangingSources.insert(narrationUrl(u"c"_s));
        rig.add(PlayFeedRadioQueue{{story(u"c"_s), story(u"d"_s)}, u"en"_s});
        rig.add(playStory(story(u"s"_s)));
        rig.advance(6s);
        QCOMPARE(rig.state().feedItem->id(), u"s"_s);
        QVERIFY(!rig.state().isDigestQueueActive);
        QCOMPARE(rig.voice->source(), AudioSource::url(narrationUrl(u"s"_s)));
        QVERIFY(rig.voice->isAudible());
        QVERIFY(!rig.opener->isAudible());
        // Goes past the 12 s start limit as well as the end of s, so a timeout belonging to the
        // overtaken session would have had time to interfere.
        rig.advance(30s);
        QCOMPARE(rig.state().status, PlaybackStatus::Stopped);
        QVERIFY(!anyAudible(rig));
    }

    // Both stories share one narration player. When the old start returns, its handler must see
    // that it has been overtaken, because stopping or restarting the player there would hit b.
    void lateStartDoesNotSilenceTheNewerStory()
    {
        PlaybackRig rig;
        rig.voice->hangingSources.insert(narrationUrl(u"a"_s));
        rig.add(playStory(story(u"a"_s)));
        rig.advance(2s); // a's narration is still loading
        rig.add(playStory(story(u"b"_s)));
        rig.advance(5s);
        QVERIFY(rig.voice->isAudible());
        rig.voice->releaseHung(); // a's start finally returns, long after b took over
        rig.advance(100ms);
        QVERIFY(rig.voice->isAudible());
        QCOMPARE(rig.voice->source(), AudioSource::url(narrationUrl(u"b"_s)));
    }

    void hardStopForgetsTheIntro()
    {
        PlaybackRig rig;
        rig.add(playStory(story(u"a1"_s)));
        rig.advance(3s);
        rig.add(HardStopPlayback{});
        rig.advance(3s);
        QCOMPARE(rig.state().status, PlaybackStatus::Stopped);
        QVERIFY(!anyAudible(rig));
        // The same story again, which would be a resume after a pause. After a hard stop it counts
        // as new and gets its jingle a second time.
        rig.add(playStory(story(u"a1"_s)));
        rig.advance(3s);
        QCOMPARE(rig.intro->playCount(), 2);
    }

    // Values above 1 are limited to 1. The bed keeps its own level of 0.15, and the chosen volume
    // has to survive the start of another story.
    void masterVolumeOnlyMovesTheNarration()
    {
        PlaybackRig rig;
        rig.add(playStory(story(u"a1"_s)));
        rig.advance(3s);
        rig.bloc->applyMasterVolume(1.7);
        QCOMPARE(rig.voice->volume(), 1.0);
        rig.bloc->applyMasterVolume(0.3);
        QCOMPARE(rig.voice->volume(), 0.3);
        QCOMPARE(rig.bedPlayer->volume(), 0.15);
        rig.add(PlayNext{}); // nothing to go to; the next story keeps the volume
        rig.add(playStory(story(u"b2"_s)));
        rig.advance(5s);
        QCOMPARE(rig.voice->volume(), 0.3);
    }

    // Closing 0.3 s into the jingle leaves a start waiting for its punch-in, and neither that nor
    // a new event may publish anything.
    void nothingPublishesAfterClose()
    {
        PlaybackRig rig;
        rig.add(playStory(story(u"a1"_s)));
        rig.advance(300ms);
        rig.bloc->close();
        // Created after the close, so whatever the close itself publishes is not counted.
        QSignalSpy spy(rig.bloc.get(), &BlocBase::stateChanged);
        rig.add(PausePlayback{});
        rig.advance(30s);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(rig.voice->state(), PlayerState::Disposed);
        QVERIFY(!anyAudible(rig));
    }

    void destroyedWhileWaiting()
    {
        PlaybackRig rig;
        rig.add(PlaySavedQueue{{story(u"a"_s), story(u"b"_s)}, u"en"_s});
        rig.advance(300ms);
        rig.add(PlayNext{});
        rig.bloc.reset(); // handlers are still waiting on the opener and the players
        rig.advance(30s);
        // Only the bed player is asked. The narration player is handed over to the bloc and goes
        // away with it, so anyAudible, which reads all four players, must not be called here.
        QVERIFY(!rig.bedPlayer->isAudible());
    }
};

// Runs the tests with a core application only, so no display is needed. The include after it
// supplies the meta-object code for the class, which moc generates from this source because no
// header declares it.
QTEST_GUILESS_MAIN(TestPlaybackBloc)
#include "tst_playbackbloc.moc"
