#include "core/connectivity.h"
#include "core/logging.h"
#include "testsupport.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A watch whose probe answers from a script (true = the backend answered), on virtual time.
struct Fixture
{
    VirtualTime time;
    QList<bool> answers;
    QList<qint64> probedAt; // virtual ms since the outage began
    QDateTime began = time.scheduler().now();
    Connectivity watch{[this]() -> QCoro::Task<bool> {
                           probedAt << began.msecsTo(time.scheduler().now());
                           co_return answers.isEmpty() ? false : answers.takeFirst();
                       },
                       &time.scheduler()};
    QSignalSpy changed{&watch, &Connectivity::offlineChanged};
    QSignalSpy restored{&watch, &Connectivity::restored};
};

} // namespace

class TestConnectivity : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Many failed requests make one outage: one log line, one change, probes backing off
    // from 2 s to a minute, and one restore when the backend answers.
    void oneOutageBacksOffAndRecovers()
    {
        Fixture f;
        LogCapture log;
        f.answers = {false, false, false, false, false, false, false, true};
        for (int i = 0; i < 5; ++i)
            f.watch.reportUnreachable(u"Network error: connection refused by 127.0.0.1"_s);
        QVERIFY(f.watch.offline());
        QCOMPARE(f.changed.count(), 1);
        QCOMPARE(log.matching(u"[Connectivity] Backend unreachable"_s).size(), 1);

        f.time.advance(10min);
        const QList<qint64> expected{2000, 6000, 14000, 30000, 62000, 122000, 182000, 242000};
        QCOMPARE(f.probedAt, expected);
        QVERIFY(!f.watch.offline());
        QCOMPARE(f.changed.count(), 2);
        QCOMPARE(f.restored.count(), 1);

        // The next outage starts again from the short wait.
        f.began = f.time.scheduler().now();
        f.probedAt.clear();
        f.answers = {true};
        f.watch.reportUnreachable(u"again"_s);
        f.time.advance(1min);
        QCOMPARE(f.probedAt, QList<qint64>{2000});
        QCOMPARE(f.restored.count(), 2);
    }

    // An ordinary request that gets through ends the outage before the probe; the probe then
    // no longer runs, and answers of an online run change nothing.
    void anAnswerEndsTheOutageAtOnce()
    {
        Fixture f;
        f.watch.reportAnswered();
        QCOMPARE(f.changed.count(), 0);
        f.watch.reportUnreachable(u"refused"_s);
        f.time.advance(1s);
        f.watch.reportAnswered();
        QVERIFY(!f.watch.offline());
        QCOMPARE(f.restored.count(), 1);
        f.time.advance(5min);
        QVERIFY(f.probedAt.isEmpty());
        QCOMPARE(f.changed.count(), 2);
    }
};

QTEST_GUILESS_MAIN(TestConnectivity)
#include "tst_connectivity.moc"
