/*
 * Checks timers and coroutine delays on ManualScheduler, whose clock moves when advance() is
 * called, so the expected times are exact and do not depend on the machine's speed. Callbacks
 * record into local variables, which the test reads after each advance. The last test repeats
 * firing and cancelling on QtScheduler, which works in real time and needs the event loop that
 * QTRY_VERIFY runs.
 */
#include "core/scheduler.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class TestScheduler : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void firesDueTimersInTimeOrder()
    {
        ManualScheduler s;
        QStringList fired;
        const QDateTime start = s.now();
        s.singleShot(300ms, nullptr, [&] { fired << u"c@"_s + QString::number(start.msecsTo(s.now())); });
        s.singleShot(100ms, nullptr, [&] {
            // Inside a callback now() reads the timer's due time, not the end of the window:
            // advance(299ms) records a@100 here, and the nested timer falls due at 100 + 50 = 150.
            fired << u"a@"_s + QString::number(start.msecsTo(s.now()));
            // Started while firing and due inside the window: fires in the same advance.
            s.singleShot(50ms, nullptr, [&] { fired << u"b@"_s + QString::number(start.msecsTo(s.now())); });
        });
        // Due at the same moment as the timer above; equal times fire in the order they were
        // started.
        s.singleShot(100ms, nullptr, [&] { fired << u"a2@"_s + QString::number(start.msecsTo(s.now())); });
        s.advance(299ms);
        QCOMPARE(fired, (QStringList{u"a@100"_s, u"a2@100"_s, u"b@150"_s}));
        QCOMPARE(start.msecsTo(s.now()), 299);
        s.advance(1ms);
        QCOMPARE(fired.last(), u"c@300"_s);
        QCOMPARE(s.pendingCount(), 0);
    }

    void periodicAndCancel()
    {
        ManualScheduler s;
        int ticks = 0;
        // The callback cancels its own timer through h, which is assigned before the clock first
        // moves. Ticks come at 40, 80 and 120 ms, then none for the rest of the second.
        TimerHandle h = s.periodic(40ms, nullptr, [&] {
            if (++ticks == 3)
                h.cancel();
        });
        QVERIFY(h.isActive());
        s.advance(1000ms);
        QCOMPARE(ticks, 3);
        QVERIFY(!h.isActive());
    }

    void contextDestructionStopsTimer()
    {
        ManualScheduler s;
        int hits = 0;
        auto *ctx = new QObject;
        s.singleShot(10ms, ctx, [&] { ++hits; });
        delete ctx;
        s.advance(20ms);
        QCOMPARE(hits, 0);
    }

    void delayResumesCoroutineInVirtualTime()
    {
        ManualScheduler s;
        QStringList steps;
        auto task = [&]() -> QCoro::Task<> {
            steps << u"start"_s;
            co_await s.delay(1500ms);
            steps << u"after"_s;
        };
        // The body runs at once up to the co_await. The lambda object must outlive the coroutine,
        // which reaches its captures through it.
        auto t = task();
        QCOMPARE(steps, QStringList{u"start"_s});
        s.advance(1499ms);
        QCOMPARE(steps.size(), 1);
        s.advance(1ms);
        QCOMPARE(steps, (QStringList{u"start"_s, u"after"_s}));
        QVERIFY(t.isReady());
    }

    void qtSchedulerRunsOnEventLoop()
    {
        QtScheduler s;
        bool fired = false;
        bool cancelledFired = false;
        s.singleShot(1ms, nullptr, [&] { fired = true; });
        TimerHandle h = s.singleShot(1ms, nullptr, [&] { cancelledFired = true; });
        h.cancel();
        QTRY_VERIFY(fired);
        QVERIFY(!cancelledFired);
    }
};

QTEST_GUILESS_MAIN(TestScheduler)
#include "tst_scheduler.moc"
