/*
 * Exercises the Bloc base class: publishing states, running coroutine handlers, and what happens
 * to a handler still waiting when its controller closes, is deleted or moves on. CounterBloc waits
 * on a ManualScheduler, so the tests step through time without real delays. WaitingBloc waits on a
 * OneShot that the test completes or fails, through a HandlerScope bound to a generation number.
 * The probes write to variables of the test, which can still be read after the controller is gone.
 */
#include "core/bloc.h"
#include "core/oneshot.h"
#include "core/scheduler.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

struct CounterState
{
    int value = 0;
    QString label;
    // Compares both fields; this equality is what lets a repeated state go unpublished.
    bool operator==(const CounterState &) const = default;
};

// A controller whose handler waits in virtual time, so two events interleave.
class CounterBloc : public Bloc<CounterState>
{
public:
    // Holds the scheduler by reference, so the tests declare it before the controller and it is
    // destroyed after.
    explicit CounterBloc(Scheduler &s)
        : Bloc<CounterState>({})
        , m_scheduler(s)
    {
    }
    void addSet(int value, std::chrono::milliseconds wait) { start(onSet(value, wait)); }
    void addLabel(QString label) { publish({state().value, std::move(label)}); }
    int closedHooks = 0;

protected:
    void onClose() override { ++closedHooks; }

private:
    // The value is set after the wait, but the label is read again at that point, so a label
    // published meanwhile is kept. No HandlerScope is used, so overlapping calls do not stop one
    // another.
    QCoro::Task<> onSet(int value, std::chrono::milliseconds wait)
    {
        publish({state().value, u"waiting"_s});
        co_await m_scheduler.delay(wait);
        publish({value, state().label});
    }
    Scheduler &m_scheduler;
};

// Counts the frames of handlers that ended, however they ended.
struct FrameProbe
{
    int *ended;
    // Runs when the coroutine frame is destroyed, whether the handler returned, failed or was
    // unwound.
    ~FrameProbe() { ++*ended; }
};

// A controller with one generation-bound handler waiting on an answer the test gives.
class WaitingBloc : public Bloc<CounterState>
{
public:
    WaitingBloc()
        : Bloc<CounterState>({})
    {
    }
    // Public so that a test can raise it while the handler waits; the handler's scope is given its
    // address.
    quint64 generation = 0;
    void wait(OneShot<int> answer, QString *seen, int *ended) { start(handler(std::move(answer), seen, ended)); }

private:
    // The answer is taken by value and lives in the coroutine frame. `seen` and `ended` point
    // outside the controller, because the frame may end after the controller is deleted.
    QCoro::Task<> handler(OneShot<int> answer, QString *seen, int *ended)
    {
        const FrameProbe probe{ended};
        const HandlerScope live(*this, &generation);
        // Only a failure handed back to a current handler may reach the catch block; a stale one
        // unwinds past it, which leaves `seen` as it was.
        try {
            const int value = co_await live(answer);
            *seen = u"value %1"_s.arg(value);
            publish({value, state().label}); // touches the controller: must never run on a dead one
        } catch (const std::exception &error) {
            *seen = u"failure "_s + QString::fromUtf8(error.what());
            publish({-1, state().label});
        }
    }
};

} // namespace

class TestBloc : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void equalStateIsNotPublished()
    {
        ManualScheduler s;
        CounterBloc bloc(s);
        QSignalSpy spy(&bloc, &BlocBase::stateChanged);
        bloc.addLabel(u"x"_s);
        bloc.addLabel(u"x"_s);
        QCOMPARE(spy.count(), 1);
    }

    void handlersStartAtOnceAndInterleave()
    {
        ManualScheduler s;
        CounterBloc bloc(s);
        // The first handler is due at 500 ms and the second at 100 ms, so the value goes to 2 and
        // then back to 1.
        bloc.addSet(1, 500ms);
        bloc.addSet(2, 100ms); // starts while the first still waits
        QCOMPARE(bloc.state().label, u"waiting"_s);
        s.advance(100ms);
        QCOMPARE(bloc.state().value, 2);
        s.advance(400ms);
        QCOMPARE(bloc.state().value, 1); // unguarded handlers: the later finisher wins
    }

    // A handler sees what it awaited only while its controller is alive, open and on the
    // generation it started with; otherwise it unwinds without running another line, and its
    // frame ends either way.
    void scopeHandsBackOnlyWhileCurrent_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("seen");
        QTest::newRow("current, answered") << u"nothing"_s << false << u"value 7"_s;
        QTest::newRow("current, failed") << u"nothing"_s << true << u"failure boom"_s;
        QTest::newRow("closed, answered") << u"close"_s << false << u"none"_s;
        QTest::newRow("closed, failed") << u"close"_s << true << u"none"_s;
        QTest::newRow("deleted, answered") << u"delete"_s << false << u"none"_s;
        QTest::newRow("deleted, failed") << u"delete"_s << true << u"none"_s;
        QTest::newRow("newer generation, answered") << u"generation"_s << false << u"none"_s;
        QTest::newRow("newer generation, failed") << u"generation"_s << true << u"none"_s;
    }
    void scopeHandsBackOnlyWhileCurrent()
    {
        QFETCH(QString, meanwhile);
        QFETCH(bool, fails);
        QFETCH(QString, seen);
        // Held by pointer so that the test can delete it while its handler is still waiting.
        auto bloc = std::make_unique<WaitingBloc>();
        const OneShot<int> answer;
        QString shown = u"none"_s;
        int ended = 0;
        bloc->wait(answer, &shown, &ended);
        // The handler is suspended at its wait, so its frame must still exist.
        QCOMPARE(ended, 0);
        if (meanwhile == u"close"_s)
            bloc->close();
        else if (meanwhile == u"delete"_s)
            bloc.reset();
        else if (meanwhile == u"generation"_s)
            ++bloc->generation;
        if (fails)
            answer.fail(std::make_exception_ptr(std::runtime_error("boom")));
        else
            answer.complete(7);
        // Checked straight after the answer, with no event loop in between: the handler must
        // resume or unwind at once, and its frame end exactly once.
        QCOMPARE(shown, seen);
        QCOMPARE(ended, 1);
    }

    void closeStopsPublishingAndCancelsSubscriptions()
    {
        ManualScheduler s;
        CounterBloc bloc(s);
        int cancelled = 0;
        QObject source;
        bool delivered = false;
        bloc.addSubscription(Subscription([&] { ++cancelled; }));
        bloc.addSubscription(QObject::connect(&source, &QObject::objectNameChanged, [&] { delivered = true; }));
        // Started before the spy is attached, so the "waiting" state it publishes at once is not
        // counted.
        bloc.addSet(7, 50ms);
        QSignalSpy spy(&bloc, &BlocBase::stateChanged);
        bloc.close();
        // Closing twice must do no more than closing once: the hook and the cancellation are each
        // expected to have run a single time.
        bloc.close();
        // Brings the waiting handler to its due time on a closed controller; the value must stay 0
        // and not become 7.
        s.advance(50ms);
        source.setObjectName(u"changed"_s);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(bloc.state().value, 0);
        QCOMPARE(cancelled, 1);
        QVERIFY(!delivered);
        QCOMPARE(bloc.closedHooks, 1);
        QVERIFY(bloc.isClosed());
    }
};

QTEST_GUILESS_MAIN(TestBloc)
#include "tst_bloc.moc"
