// The midnight refresh of the demo content, on an injected clock: when it runs, what moment
// and day it hands to the database, and that a failure is tried again.
#include "demorefresh.h"

#include <QTest>
#include <QTimeZone>

using namespace tidelark::backend;
using namespace Qt::Literals::StringLiterals;

namespace {

struct Rig
{
    QDateTime now;
    QList<DemoRefresh::Stamp> calls;
    bool fail = false;
    DemoRefresh refresh{[this](const DemoRefresh::Stamp &stamp) {
                            calls.append(stamp);
                            DemoRefresh::Outcome outcome;
                            outcome.ok = !fail;
                            outcome.moved = !fail;
                            outcome.error = fail ? u"connection refused"_s : QString();
                            return outcome;
                        },
                        [this] { return now; }};
};

QDateTime at(const char *iso, const QTimeZone &zone = QTimeZone::utc())
{
    QDateTime t = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs);
    t.setTimeZone(zone);
    return t;
}

} // namespace

class TestDemoRefresh : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void waitsUntilJustAfterMidnight_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("waitMs");
        QTest::newRow("a second before midnight") << at("2026-03-09T23:59:59.000") << 1050;
        QTest::newRow("half an hour before") << at("2026-03-09T23:30:00.000") << 1800050;
        QTest::newRow("mid-morning: at most an hour") << at("2026-03-09T10:00:00.000") << int(DemoRefresh::kMaxWaitMs);
        QTest::newRow("just after midnight") << at("2026-03-10T00:00:00.050") << int(DemoRefresh::kMaxWaitMs);
        // Midnight of the clock's own zone, not of UTC.
        const QTimeZone madrid("Europe/Madrid");
        QTest::newRow("local midnight, not UTC") << at("2026-10-25T23:59:00.000", madrid) << 60050;
    }
    void waitsUntilJustAfterMidnight()
    {
        QFETCH(QDateTime, now);
        QFETCH(int, waitMs);
        Rig rig;
        rig.now = now;
        rig.refresh.start();
        QCOMPARE(rig.refresh.pendingWaitMs(), waitMs);
    }

    void refreshesOncePerDay()
    {
        Rig rig;
        rig.now = at("2026-03-09T23:59:59.000");
        rig.refresh.start();
        QVERIFY(rig.calls.isEmpty()); // the start leaves the content to scripts/backend

        // The timer fires just after midnight: the new day, dated from its first moment.
        rig.now = at("2026-03-10T00:00:00.050");
        rig.refresh.tick();
        QCOMPARE(rig.calls.size(), 1);
        QCOMPARE(rig.calls.last().now, rig.now);
        QCOMPARE(rig.calls.last().today, QDate(2026, 3, 10));
        QCOMPARE(rig.calls.last().dayStart, at("2026-03-10T00:00:00.000"));

        // Later ticks of the same day leave the content alone.
        rig.now = at("2026-03-10T01:00:00.050");
        rig.refresh.tick();
        QCOMPARE(rig.calls.size(), 1);
        QCOMPARE(rig.refresh.lastRefreshedDay(), QDate(2026, 3, 10));

        // A machine that slept through two midnights catches up at its next tick.
        rig.now = at("2026-03-12T08:15:00.000");
        rig.refresh.tick();
        QCOMPARE(rig.calls.size(), 2);
        QCOMPARE(rig.calls.last().today, QDate(2026, 3, 12));
    }

    void failureIsTriedAgainAtTheNextTick()
    {
        Rig rig;
        rig.now = at("2026-03-09T23:59:59.000");
        rig.refresh.start();
        rig.fail = true;
        rig.now = at("2026-03-10T00:00:00.050");
        QTest::ignoreMessage(QtWarningMsg, "demo refresh failed: connection refused");
        rig.refresh.tick();
        QCOMPARE(rig.refresh.lastRefreshedDay(), QDate(2026, 3, 9));
        QVERIFY(rig.refresh.pendingWaitMs() > 0);

        rig.fail = false;
        rig.now = at("2026-03-10T01:00:00.050");
        rig.refresh.tick();
        QCOMPARE(rig.calls.size(), 2);
        QCOMPARE(rig.refresh.lastRefreshedDay(), QDate(2026, 3, 10));
    }
};

QTEST_GUILESS_MAIN(TestDemoRefresh)
#include "tst_demorefresh.moc"
