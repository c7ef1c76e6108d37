#pragma once

#include "db.h"
#include "server.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <functional>

namespace tidelark::backend {

// Keeps the demo content current while the server runs: at every local midnight the demo rows
// are moved forward to the new day by demo.refresh (backend/seed/demo.sql), which moves only
// the rows the demo lists. The clock and the database call are injected so that the timing
// is tested without waiting for midnight.
class DemoRefresh : public QObject
{
    Q_OBJECT
public:
    // The moment the demo is dated to, its local day and the start of that day.
    struct Stamp
    {
        QDateTime now;
        QDate today;
        QDateTime dayStart;
    };
    struct Outcome
    {
        bool ok = true;
        bool moved = false; // false: already dated to that day or later
        QString error;
    };
    using Clock = std::function<QDateTime()>;
    using Runner = std::function<Outcome(const Stamp &)>;

    // A timer never waits longer than this, so a suspended machine or a clock set forward is
    // noticed within the hour.
    static constexpr qint64 kMaxWaitMs = 3600 * 1000;

    explicit DemoRefresh(Runner runner, Clock clock = &QDateTime::currentDateTime, QObject *parent = nullptr);

    // Dates the demo through demo.refresh on a connection of its own, as the service role.
    static Runner databaseRunner(const Db::Params &params);
    // The same on the server's database, signed in as its data-API login.
    static Runner databaseRunner(const Config &config);

    static Stamp stampAt(const QDateTime &now);
    // The first moment of the local day after the day of `now`.
    static QDateTime nextDayStart(const QDateTime &now);

    // Waits for the next midnight. Nothing moves at start: `scripts/backend start` has done
    // that, and a second server on the same database (a test's) must not undo `seed --as-of`.
    void start();
    // What the timer runs: refreshes when the clock's day is not the day last refreshed, then
    // waits again.
    void tick();

    [[nodiscard]] int pendingWaitMs() const { return m_timer.isActive() ? m_timer.interval() : -1; }
    [[nodiscard]] QDate lastRefreshedDay() const { return m_lastDay; }

private:
    void refresh(const QDateTime &now);
    void arm(const QDateTime &now);

    Runner m_runner;
    Clock m_clock;
    QTimer m_timer;
    QDate m_lastDay;
};

} // namespace tidelark::backend
