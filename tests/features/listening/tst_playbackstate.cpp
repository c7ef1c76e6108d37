/*
 * Checks the value that describes what is being played: how it matches an article, how a changed
 * copy is derived, and when two values are equal. The article match is table-driven, and each row
 * feeds one state to both isCurrentArticle and isPlayingArticle. The other tests build their
 * values in place and read the results at once, so nothing here waits on an event loop. Two event
 * types are compared at the end in the same way.
 */
#include "listeningrig.h"

#include "features/listening/playbackstate.h"

#include <QTest>

class TestPlaybackState : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The status travels through the table as an int and is cast back to the enum in the test
    // body. The last two columns are the expected answers for "current" and "playing". Playing
    // needs the Playing status on top of a match, so the paused and preparing rows are current
    // only.
    void isCurrentArticle_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("withItem");
        QTest::addColumn<QString>("stateTitle");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("current");
        QTest::addColumn<bool>("playing");

        const int stopped = int(PlaybackStatus::Stopped), playing = int(PlaybackStatus::Playing),
                  paused = int(PlaybackStatus::Paused), preparing = int(PlaybackStatus::Preparing);
        // The id matches the item, yet a stopped state has no current article.
        QTest::newRow("stopped with matching item")
            << stopped << true << u"Story a1"_s << u"a1"_s << u""_s << false << false;
        QTest::newRow("playing matching id") << playing << true << u"Story a1"_s << u"a1"_s << u""_s << true << true;
        QTest::newRow("paused matching id is current, not playing")
            << paused << true << u"Story a1"_s << u"a1"_s << u""_s << true << false;
        QTest::newRow("preparing matching id") << preparing << true << u"x"_s << u"a1"_s << u""_s << true << false;
        // With an item present the ids decide alone: a1 against zz fails although both titles are
        // "Same".
        QTest::newRow("item id differs, titles match")
            << playing << true << u"Same"_s << u"zz"_s << u"Same"_s << false << false;
        QTest::newRow("no item: title decides even with an id")
            << paused << false << u"Same"_s << u"zz"_s << u"Same"_s << true << false;
        QTest::newRow("no item, title differs")
            << playing << false << u"Same"_s << u"zz"_s << u"Other"_s << false << false;
        QTest::newRow("empty id and title") << playing << true << u""_s << u""_s << u""_s << false << false;
        QTest::newRow("empty id, title matches without item")
            << playing << false << u"T"_s << u""_s << u"T"_s << true << true;
    }
    void isCurrentArticle()
    {
        QFETCH(int, status);
        QFETCH(bool, withItem);
        QFETCH(QString, stateTitle);
        QFETCH(QString, id);
        QFETCH(QString, title);
        QFETCH(bool, current);
        QFETCH(bool, playing);
        PlaybackState state;
        state.status = PlaybackStatus(status);
        state.title = stateTitle;
        // Without this step feedItem stays unset, which is what makes the title comparison count.
        if (withItem)
            state.feedItem = story(u"a1"_s);
        QCOMPARE(state.isCurrentArticle(id, title), current);
        QCOMPARE(state.isPlayingArticle(id, title), playing);
    }

    // The clear flags of copyWith take precedence over values passed in the same call, so each
    // case passes both.
    void copyWithClearingFlags()
    {
        PlaybackState base;
        base.feedItem = story(u"a1"_s);
        base.queuePosition = 1;
        base.queueLength = 4;
        base.isDigestQueueActive = true;
        base.isFeedRadioActive = true;
        base.hasDigestOpeningPlayed = true;
        base.prepareProgress = 100;

        // The result holds neither the new position 3 nor the old position 1.
        const PlaybackState queueCleared = base.copyWith({.queuePosition = 3, .clearQueue = true});
        QVERIFY(!queueCleared.queuePosition);
        QVERIFY(!queueCleared.queueLength);
        QVERIFY(queueCleared.feedItem);

        // Clearing the session resets the progress of 100 to 0 and also drops the radio flag,
        // which the call doesn't name. The record that the opening has played survives.
        const PlaybackState sessionCleared =
            base.copyWith({.isDigestQueueActive = true, .prepareProgress = 100, .clearDigestSession = true});
        QCOMPARE(sessionCleared.prepareProgress, 0);
        QVERIFY(!sessionCleared.isDigestQueueActive);
        QVERIFY(!sessionCleared.isFeedRadioActive);
        QVERIFY(sessionCleared.hasDigestOpeningPlayed);

        const PlaybackState itemCleared = base.copyWith({.feedItem = story(u"b2"_s), .clearFeedItem = true});
        QVERIFY(!itemCleared.feedItem);

        // Absent arguments keep every value.
        QCOMPARE(base.copyWith({}), base);
    }

    void equalityIsByValue()
    {
        PlaybackState a;
        PlaybackState b;
        QCOMPARE(a, b);
        b.position = 1ms;
        QVERIFY(a != b); // every position update is a new state
        const FeedItem item = story(u"a1"_s);
        a.feedItem = item;
        b = a;
        QCOMPARE(a, b);
        // A second story() call with the same id makes a separate record, so equal ids are not
        // enough here.
        b.feedItem = story(u"a1"_s); // records compare by identity
        QVERIFY(a != b);
    }

    void eventsCompareByFields()
    {
        QCOMPARE(PlayNext{}, PlayNext{});
        QCOMPARE(SeekPlayback{3s}, SeekPlayback{3s});
        QVERIFY(!(SeekPlayback{3s} == SeekPlayback{4s}));
    }
};

QTEST_GUILESS_MAIN(TestPlaybackState)
#include "tst_playbackstate.moc"
