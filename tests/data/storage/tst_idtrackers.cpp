/*
 * Exercises two sets of story ids kept in preferences, one for listened stories and one for read
 * ones. Each tracker starts empty in memory, takes in the stored ids on loading, and signals when
 * its set changes, not when a known id is marked again. Listened ids also arrive through record(),
 * which applies a threshold to the playing position, and the listened set then splits or reorders
 * a feed. Each test has its own preferences, so no ids pass between them.
 */
#include "data/storage/articlelistenprogress.h"
#include "data/storage/articlereadtracker.h"

#include "testsupport.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Only the id is filled in, as the ordering checks compare nothing else.
QList<FeedItem> items(const QStringList &ids)
{
    QList<FeedItem> out;
    for (const QString &id : ids) {
        FeedItem::Fields f;
        f.id = id;
        out << FeedItem(f);
    }
    return out;
}

// Lets stored ids be compared without relying on their order, which a QSet does not define.
QSet<QString> toSet(const QStringList &list)
{
    return QSet<QString>(list.cbegin(), list.cend());
}

} // namespace

class TestIdTrackers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A story counts as listened from 80 percent on, the limit included. For 7 ms the limit is
    // 5.6, so 5 fails and 6 passes; rounding the limit down to 5 would let 5 through.
    void listenedThreshold_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<qint64>("durationMs");
        QTest::addColumn<qint64>("positionMs");
        QTest::addColumn<bool>("listened");
        QTest::newRow("80 s of 100 s") << u"a"_s << qint64(100'000) << qint64(80'000) << true;
        QTest::newRow("79.9 s of 100 s") << u"a"_s << qint64(100'000) << qint64(79'900) << false;
        QTest::newRow("past the end") << u"a"_s << qint64(1'000) << qint64(5'000) << true;
        QTest::newRow("odd duration rounds no way") << u"a"_s << qint64(7) << qint64(5) << false;
        QTest::newRow("odd duration just over") << u"a"_s << qint64(7) << qint64(6) << true;
        // Zero is at least 80 percent of zero, so a duration of 0 has to be ruled out separately.
        QTest::newRow("zero duration") << u"a"_s << qint64(0) << qint64(0) << false;
        // The plain ratio would be 0.9 and pass, so the sign of the duration matters too.
        QTest::newRow("negative duration") << u"a"_s << qint64(-100) << qint64(-90) << false;
        QTest::newRow("empty id") << QString() << qint64(100) << qint64(100) << false;
    }
    void listenedThreshold()
    {
        QFETCH(QString, id);
        QFETCH(qint64, durationMs);
        QFETCH(qint64, positionMs);
        QFETCH(bool, listened);
        TempPreferences prefs;
        ArticleListenProgress progress(prefs.store());
        progress.record(id, std::chrono::milliseconds(durationMs), std::chrono::milliseconds(positionMs));
        QCOMPARE(progress.isListened(id), listened);
        // The store must agree with memory; value_or covers the rows where nothing was ever
        // written under the key.
        QCOMPARE(prefs.store().getStringList(u"article_listen_progress"_s).value_or(QStringList()).contains(id),
                 listened);
    }

    // Expected signals: one for the load, though it is asked for twice, and one for the first mark
    // of "new". The second mark, the full 10 s of 10 s for an id already in the set, and the empty
    // id add none.
    void setsLoadOnceAndAnnounceEveryChange()
    {
        TempPreferences prefs;
        prefs.store().setStringList(u"article_listen_progress"_s, {u"old"_s});
        ArticleListenProgress progress(prefs.store());
        QSignalSpy spy(&progress, &ArticleListenProgress::listenedIdsChanged);
        QVERIFY(!progress.isListened(u"old"_s)); // nothing in place before the load
        progress.ensureLoaded();
        progress.ensureLoaded();
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.last().first().value<QSet<QString>>(), QSet<QString>{u"old"_s});

        progress.mark(u"new"_s);
        progress.mark(u"new"_s);
        progress.record(u"new"_s, 10s, 10s);
        progress.mark(QString());
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy.last().first().value<QSet<QString>>(), (QSet<QString>{u"old"_s, u"new"_s}));

        prefs.reopen();
        // A second tracker shares no memory with the first, so both ids must come from what was
        // saved.
        ArticleListenProgress restarted(prefs.store());
        restarted.ensureLoaded();
        QCOMPARE(restarted.listenedIds(), (QSet<QString>{u"old"_s, u"new"_s}));
    }

    // Were mark() to save without loading, the list with r2 alone would replace the stored one and
    // r1 would be lost.
    void markLoadsFirstSoStoredIdsSurvive()
    {
        TempPreferences prefs;
        prefs.store().setStringList(u"article_read_ids"_s, {u"r1"_s});
        ArticleReadTracker tracker(prefs.store());
        QSignalSpy spy(&tracker, &ArticleReadTracker::readIdsChanged);
        tracker.mark(u"r2"_s); // without ensureLoaded first
        QCOMPARE(tracker.readIds(), (QSet<QString>{u"r1"_s, u"r2"_s}));
        QCOMPARE(toSet(*prefs.store().getStringList(u"article_read_ids"_s)), (QSet<QString>{u"r1"_s, u"r2"_s}));
        QCOMPARE(spy.size(), 2); // the load, then the new set
        // r1 is known only from the store, and marking it still counts as a repeat: no third
        // signal.
        tracker.mark(u"r1"_s);
        QCOMPARE(spy.size(), 2);
        QVERIFY(tracker.isRead(u"r1"_s));
        QVERIFY(!tracker.isRead(QString()));
    }

    void listenedAtBottom_data()
    {
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QStringList>("listened");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("unlistened");
        QTest::newRow("nothing listened") << QStringList{u"a"_s, u"b"_s} << QStringList{} << QStringList{u"a"_s, u"b"_s}
                                          << QStringList{u"a"_s, u"b"_s};
        // Listened is given as c, a but the result ends in a, c: within each group the feed's
        // order counts, not the order of listening. So a, b, c, d becomes b, d, a, c, and the
        // unlistened part is b, d.
        QTest::newRow("listened sink, order kept")
            << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s} << QStringList{u"c"_s, u"a"_s}
            << QStringList{u"b"_s, u"d"_s, u"a"_s, u"c"_s} << QStringList{u"b"_s, u"d"_s};
        QTest::newRow("all listened") << QStringList{u"a"_s, u"b"_s} << QStringList{u"b"_s, u"a"_s}
                                      << QStringList{u"a"_s, u"b"_s} << QStringList{};
    }
    void listenedAtBottom()
    {
        QFETCH(QStringList, order);
        QFETCH(QStringList, listened);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, unlistened);
        // The reordering takes the listened set as an argument, while unlistenedOf() below uses
        // the tracker's own set, hence the marks before it.
        QCOMPARE(ids(ArticleListenProgress::withListenedAtBottom(items(order), toSet(listened))), expected);
        TempPreferences prefs;
        ArticleListenProgress progress(prefs.store());
        for (const QString &id : listened)
            progress.mark(id);
        QCOMPARE(ids(progress.unlistenedOf(items(order))), unlistened);
    }
};

QTEST_GUILESS_MAIN(TestIdTrackers)
#include "tst_idtrackers.moc"
