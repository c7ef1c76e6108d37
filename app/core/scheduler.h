#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <QCoro/QCoroTask>

#include <chrono>
#include <coroutine>
#include <functional>
#include <map>
#include <memory>

using namespace std::chrono_literals;

namespace detail {
struct TimerControl
{
    virtual ~TimerControl() = default;
    virtual void cancel() = 0;
    [[nodiscard]] virtual bool active() const = 0;
};
} // namespace detail

/// A started one-shot or periodic timer. Copies share the timer; dropping the handle
/// does not stop it.
class TimerHandle
{
public:
    TimerHandle() = default;
    explicit TimerHandle(std::shared_ptr<detail::TimerControl> control)
        : m_control(std::move(control))
    {
    }
    void cancel()
    {
        if (m_control)
            m_control->cancel();
    }
    [[nodiscard]] bool isActive() const { return m_control && m_control->active(); }

private:
    std::shared_ptr<detail::TimerControl> m_control;
};

/// Time as the application sees it: the wall clock, delays and timers. The app runs on
/// QtScheduler; tests use ManualScheduler and move virtual time themselves. The run's one
/// comes from the composition root (AppRoot::scheduler()).
class Scheduler
{
public:
    using Callback = std::function<void()>;
    virtual ~Scheduler() = default;

    [[nodiscard]] virtual QDateTime now() const = 0;

    /// Runs callback once after delay. With a context, nothing runs once the context is gone.
    virtual TimerHandle singleShot(std::chrono::milliseconds delay, QObject *context, Callback callback) = 0;
    /// Runs callback every interval until cancelled (or the context is gone).
    virtual TimerHandle periodic(std::chrono::milliseconds interval, QObject *context, Callback callback) = 0;

    /// Resumes the awaiting coroutine after delay (at the next turn of the loop for zero).
    [[nodiscard]] auto delay(std::chrono::milliseconds d)
    {
        struct Awaiter
        {
            Scheduler *scheduler;
            std::chrono::milliseconds delay;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> handle)
            {
                scheduler->singleShot(delay, nullptr, [handle] { handle.resume(); });
            }
            void await_resume() const noexcept {}
        };
        return Awaiter{this, d};
    }
};

/// Timers on the Qt event loop.
class QtScheduler final : public Scheduler
{
public:
    [[nodiscard]] QDateTime now() const override { return QDateTime::currentDateTime(); }
    TimerHandle singleShot(std::chrono::milliseconds delay, QObject *context, Callback callback) override;
    TimerHandle periodic(std::chrono::milliseconds interval, QObject *context, Callback callback) override;
};

/// Virtual time for tests: nothing happens until advance() moves the clock, and then every
/// timer that falls due fires in time order (ties in the order they were started), with
/// now() reading the timer's own due time while it runs.
class ManualScheduler final : public Scheduler
{
public:
    explicit ManualScheduler(QDateTime start = QDateTime(QDate(2025, 3, 7), QTime(12, 0)));
    ~ManualScheduler() override;

    [[nodiscard]] QDateTime now() const override { return m_now; }
    TimerHandle singleShot(std::chrono::milliseconds delay, QObject *context, Callback callback) override;
    TimerHandle periodic(std::chrono::milliseconds interval, QObject *context, Callback callback) override;

    /// Moves the clock forward by d, firing due timers on the way.
    void advance(std::chrono::milliseconds d);
    /// Fires what is due now (zero delays) without moving the clock.
    void runDue() { advance(0ms); }
    /// Sets the wall clock without firing anything (for date rules).
    void setNow(const QDateTime &now) { m_now = now; }
    [[nodiscard]] int pendingCount() const;
    /// Milliseconds until the next timer, or -1 when none is pending.
    [[nodiscard]] qint64 msUntilNext() const;

private:
    struct Entry;
    TimerHandle schedule(std::chrono::milliseconds delay, std::chrono::milliseconds period, QObject *context,
                         Callback callback);

    QDateTime m_now;
    qint64 m_nowMs = 0; // virtual milliseconds since construction
    quint64 m_sequence = 0;
    std::multimap<std::pair<qint64, quint64>, std::shared_ptr<Entry>> m_queue;
};
