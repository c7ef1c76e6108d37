/*
 * Runs the daily emptying of the daily_digest directory against a hand-moved clock and throwaway
 * directories. Each case builds storage through start(), purges, then looks at the files left, the
 * .day marker and the log. The marker carries the day from one instance to the next: a different
 * date in it empties the directory, the same date leaves the files alone. Tests that purge twice
 * show that the work is done once per day, whichever instance asks.
 */
#include "data/storage/appstorage.h"

#include "core/logging.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// QVERIFY returns from this helper only, so after a failed open the calling test runs on, already
// marked as failed.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A missing file reads as empty, so comparing with a date also proves that the file is there.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestAppStorage : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TempPreferences> m_prefs;
    std::unique_ptr<QTemporaryDir> m_cache;
    std::unique_ptr<QTemporaryDir> m_temp;
    std::unique_ptr<ManualScheduler> m_clock;

    // A fresh instance is what a new start of the program sees.
    AppStorage start() { return AppStorage(m_prefs->store(), *m_clock, m_cache->path(), m_temp->path()); }
    // Without a name this is the directory itself, with one an entry inside it.
    QString digest(const QString &name = {}) const
    {
        return m_cache->filePath(u"daily_digest"_s) + (name.isEmpty() ? QString() : u'/' + name);
    }

private Q_SLOTS:
    // The clock starts at 23:30 on 7 March: 20 minutes later is still that day, one hour later is
    // 00:30 on 8 March.
    void init()
    {
        m_prefs = std::make_unique<TempPreferences>();
        m_cache = std::make_unique<QTemporaryDir>();
        m_temp = std::make_unique<QTemporaryDir>();
        m_clock = std::make_unique<ManualScheduler>(QDateTime(QDate(2025, 3, 7), QTime(23, 30)));
    }
    // Deleting the directories here keeps one case's marker from deciding the next case's purge.
    void cleanup()
    {
        m_clock.reset();
        m_temp.reset();
        m_cache.reset();
        m_prefs.reset();
    }

    // Month and day are padded to two digits but the year is not, so year 999 gives "999-01-02".
    // The times at the edges of a day would show a slip into UTC: local midnight is still the
    // previous day there in zones east of it, 23:59:59 already the next day in zones west.
    void calendarDay_data()
    {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QString>("expected");
        QTest::newRow("padded") << QDateTime(QDate(2025, 3, 7), QTime(0, 0)) << u"2025-03-07"_s;
        QTest::newRow("late evening") << QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)) << u"2025-12-31"_s;
        QTest::newRow("short year") << QDateTime(QDate(999, 1, 2), QTime(12, 0)) << u"999-01-02"_s;
    }
    void calendarDay()
    {
        QFETCH(QDateTime, date);
        QFETCH(QString, expected);
        QCOMPARE(start().calendarDay(date), expected);
        QCOMPARE(start().calendarDay(date.toUTC()), expected); // always the local date
        // Without an argument the day comes from the clock set in init(), whatever the row's date
        // is.
        QCOMPARE(start().calendarDay(), u"2025-03-07"_s);
    }

    // The first purge finds an empty cache and writes the marker; the second runs at 23:50, reads
    // the same day and must leave today.json.
    void sameDayRestartPurgesNothing()
    {
        LogCapture log;
        start().purgeStaleDailyCache();
        QCOMPARE(readFile(digest(u".day"_s)), QByteArray("2025-03-07"));
        writeFile(digest(u"today.json"_s), "{}");
        m_clock->advance(20min);
        start().purgeStaleDailyCache();
        QVERIFY(QFile::exists(digest(u"today.json"_s)));
        QVERIFY(log.matching(u"[AppStorage] midnight purge"_s).isEmpty());
    }

    // One log line for three calls: the repeat on the same instance and the new instance both find
    // the marker already at 8 March.
    void laterDayEmptiesTheDirectoryOnce()
    {
        start().purgeStaleDailyCache();
        writeFile(digest(u"today.json"_s), "{}");
        writeFile(digest(u"nested/deep.bin"_s), "x");
        m_clock->advance(1h); // past midnight: 8 March

        LogCapture log;
        AppStorage storage = start();
        storage.purgeStaleDailyCache();
        storage.purgeStaleDailyCache();
        start().purgeStaleDailyCache();
        QCOMPARE(log.count(u"[AppStorage] midnight purge of daily_digest (2025-03-07 → 2025-03-08)"_s), 1);
        // Hidden is needed to list .day where dot files are hidden; the nested directory must be
        // gone as well as the files.
        QCOMPARE(QDir(digest()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{u".day"_s});
        QCOMPARE(readFile(digest(u".day"_s)), QByteArray("2025-03-08"));
    }

    // The same instance goes from 23:30 to 23:30 the next day, so its earlier check must not stop
    // it from comparing the days again.
    void runningPastMidnightPurgesAgain()
    {
        AppStorage storage = start();
        storage.purgeStaleDailyCache();
        writeFile(digest(u"a.json"_s), "{}");
        m_clock->advance(24h);
        LogCapture log;
        storage.purgeStaleDailyCache();
        QVERIFY(!QFile::exists(digest(u"a.json"_s)));
        QCOMPARE(log.matching(u"[AppStorage] midnight purge"_s).size(), 1);
    }

    void marker_data()
    {
        QTest::addColumn<QByteArray>("marker"); // "-" = no marker file
        QTest::addColumn<bool>("purged");
        QTest::addColumn<QByteArray>("markerAfter");
        QTest::newRow("no marker: keep files, write today") << QByteArray("-") << false << QByteArray("2025-03-07");
        // Blanks are ignored in the comparison, and a marker that matches is not rewritten, so
        // they are still there afterwards.
        QTest::newRow("today with blanks") << QByteArray(" 2025-03-07\n") << false << QByteArray(" 2025-03-07\n");
        // A blank marker neither purges nor receives today's date, unlike a missing one.
        QTest::newRow("empty marker is left alone") << QByteArray("  ") << false << QByteArray("  ");
        QTest::newRow("earlier day") << QByteArray("2025-03-06") << true << QByteArray("2025-03-07");
        QTest::newRow("garbage counts as another day") << QByteArray("\xff\xfe") << true << QByteArray("2025-03-07");
    }
    void marker()
    {
        QFETCH(QByteArray, marker);
        QFETCH(bool, purged);
        QFETCH(QByteArray, markerAfter);
        // Written first in every row, which also creates the directory for the row without a
        // marker.
        writeFile(digest(u"old.json"_s), "{}");
        if (marker != "-")
            writeFile(digest(u".day"_s), marker);
        start().purgeStaleDailyCache();
        QCOMPARE(QFile::exists(digest(u"old.json"_s)), !purged);
        QCOMPARE(readFile(digest(u".day"_s)), markerAfter);
    }

    // The day has not changed between the calls, yet the second must still notice the missing
    // directory and write the marker again.
    void directoryRemovedDuringTheDayIsRecreated()
    {
        AppStorage storage = start();
        storage.purgeStaleDailyCache();
        QVERIFY(QDir(digest()).removeRecursively());
        storage.purgeStaleDailyCache();
        QCOMPARE(readFile(digest(u".day"_s)), QByteArray("2025-03-07"));
    }

    // The old cache lies in the temp directory, not under daily_digest. The second start finds
    // nothing to remove, so the log count stays at one.
    void legacyCacheIsRemoved()
    {
        const QString legacy = m_temp->filePath(u"zeziridodu_cache"_s);
        writeFile(legacy + u"/voices/a.wav"_s, "RIFF");
        LogCapture log;
        start().purgeStaleDailyCache();
        QVERIFY(!QFileInfo::exists(legacy));
        QCOMPARE(log.count(u"[AppStorage] removed legacy zeziridodu_cache"_s), 1);
        start().purgeStaleDailyCache();
        QCOMPARE(log.count(u"[AppStorage] removed legacy zeziridodu_cache"_s), 1);
    }

    void unusableCacheDirectoryIsLoggedNotThrown()
    {
        // A plain file where the cache directory should be.
        writeFile(m_cache->filePath(u"blocked"_s), "x");
        // No directory can be made beneath a plain file, so the purge fails; the call must still
        // return normally, with the failure in one log line.
        LogCapture log;
        AppStorage(m_prefs->store(), *m_clock, m_cache->filePath(u"blocked"_s), m_temp->path()).purgeStaleDailyCache();
        QCOMPARE(log.matching(u"[AppStorage] purge failed: "_s).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestAppStorage)
#include "tst_appstorage.moc"
