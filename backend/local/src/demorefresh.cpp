/*
 * Runs a callback when the local day changes, on a one-shot timer that is armed anew after each
 * tick. start() only records the current day; from then on tick() compares the clock's day with
 * the recorded one and calls the runner when they differ. databaseRunner() supplies a runner that
 * does the work in one database transaction.
 */
#include "demorefresh.h"

#include <QTimeZone>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace tidelark::backend {

DemoRefresh::DemoRefresh(Runner runner, Clock clock, QObject *parent)
    : QObject(parent)
    , m_runner(std::move(runner))
    , m_clock(std::move(clock))
{
    // A coarse timer may fire minutes early over long waits.
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &DemoRefresh::tick);
}

DemoRefresh::Stamp DemoRefresh::stampAt(const QDateTime &now)
{
    const QDate today = now.date();
    return {now, today, today.startOfDay(now.timeZone())};
}

QDateTime DemoRefresh::nextDayStart(const QDateTime &now)
{
    // startOfDay() gives the first valid moment, so a zone that skips midnight at a clock change
    // still gets a real time.
    return now.date().addDays(1).startOfDay(now.timeZone());
}

void DemoRefresh::start()
{
    const QDateTime now = m_clock();
    m_lastDay = now.date();
    arm(now);
}

void DemoRefresh::tick()
{
    const QDateTime now = m_clock();
    if (now.date() != m_lastDay)
        refresh(now);
    arm(now);
}

void DemoRefresh::refresh(const QDateTime &now)
{
    const Outcome outcome = m_runner(stampAt(now));
    if (!outcome.ok) {
        // Tried again at the next tick; the server goes on either way.
        qWarning("demo refresh failed: %s", qPrintable(outcome.error));
        // m_lastDay keeps the old day, so tick() sees the difference again after at most
        // kMaxWaitMs.
        return;
    }
    m_lastDay = now.date();
    if (outcome.moved)
        qInfo("demo content moved forward to %s", qPrintable(m_lastDay.toString(Qt::ISODate)));
}

void DemoRefresh::arm(const QDateTime &now)
{
    // A little past midnight, so the clock already reads the new day when the timer fires.
    const qint64 untilMidnight = now.msecsTo(nextDayStart(now)) + 50;
    // At 23:59:00 the wait is 60,050 ms. At noon it is cut to 3,600,000 ms, and that tick finds
    // the same day and just arms again.
    m_timer.start(int(qBound<qint64>(50, untilMidnight, kMaxWaitMs)));
}

DemoRefresh::Runner DemoRefresh::databaseRunner(const Config &config)
{
    return databaseRunner({config.pgHost, config.pgPort, config.database, u"authenticator"_s,
                           config.authenticatorPassword, u"tidelark-backend:%1:demo"_s.arg(config.port),
                           config.statementTimeoutMs});
}

DemoRefresh::Runner DemoRefresh::databaseRunner(const Db::Params &params)
{
    auto db = std::make_shared<Db>(params);
    return [db](const Stamp &stamp) {
        Outcome outcome;
        // Outcome starts with ok true, so the early returns below need it cleared first.
        outcome.ok = false;
        if (!db->ensureOpen(&outcome.error))
            return outcome;
        Transaction tx(*db);
        if (!tx.active()) {
            outcome.error = u"cannot begin a transaction"_s;
            return outcome;
        }
        // The service role may run demo.refresh and nothing of the demo schema beyond reading.
        DbResult result = db->exec(u"set local role service_role"_s);
        // The role set by "set local" ends with the transaction, so the call must share it. The
        // day is passed separately because the UTC times may fall on another date: 00:30 on 10 May
        // at UTC+2 is 22:30 on 9 May.
        if (result.ok)
            result = db->exec(u"select demo.refresh(?::timestamptz, ?::date, ?::timestamptz, false) as moved"_s,
                              {stamp.now.toUTC().toString(Qt::ISODateWithMs), stamp.today.toString(Qt::ISODate),
                               stamp.dayStart.toUTC().toString(Qt::ISODateWithMs)});
        if (!result.ok || !tx.commit()) {
            outcome.error = result.ok ? u"commit failed"_s : result.message;
            return outcome;
        }
        outcome.ok = true;
        outcome.moved = result.value(u"moved").toBool();
        return outcome;
    };
}

} // namespace tidelark::backend
