#include "core/bloc.h"
#include "core/scheduler.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct CounterState
{
    int value = 0;
    QString label;
    bool operator==(const CounterState &) const = default;
};

// A controller whose handler waits in virtual time, so two events interleave.
class CounterBloc : public Bloc<CounterState>
{
public:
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
    QCoro::Task<> onSet(int value, std::chrono::milliseconds wait)
    {
        publish({state().value, u"waiting"_s});
        co_await m_scheduler.delay(wait);
        publish({value, state().label});
    }
    Scheduler &m_scheduler;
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
        bloc.addSet(1, 500ms);
        bloc.addSet(2, 100ms); // starts while the first still waits
        QCOMPARE(bloc.state().label, u"waiting"_s);
        s.advance(100ms);
        QCOMPARE(bloc.state().value, 2);
        s.advance(400ms);
        QCOMPARE(bloc.state().value, 1); // unguarded handlers: the later finisher wins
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
        bloc.addSet(7, 50ms);
        QSignalSpy spy(&bloc, &BlocBase::stateChanged);
        bloc.close();
        bloc.close();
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
