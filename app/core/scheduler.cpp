/*
 * Runs delayed and repeating callbacks, either on QTimer or on a clock moved by hand. Both
 * schedulers return a TimerHandle over a TimerControl and drop a callback once its context object
 * is gone. ManualScheduler keeps its entries in a queue sorted by due time and then start order;
 * advance() pops them, sets the clock to the due time and runs the callback.
 */
#include "scheduler.h"

#include <QTimer>

namespace {

class QtTimerControl final : public detail::TimerControl
{
public:
    explicit QtTimerControl(QTimer *timer)
        : m_timer(timer)
    {
    }
    void cancel() override
    {
        if (m_timer) {
            m_timer->stop();
            m_timer->deleteLater();
            m_timer.clear();
        }
    }
    [[nodiscard]] bool active() const override { return m_timer && m_timer->isActive(); }

private:
    // Goes null once the timer is deleted after a single shot or along with its context, so a late
    // cancel() does nothing.
    QPointer<QTimer> m_timer;
};

TimerHandle startQtTimer(std::chrono::milliseconds ms, bool single, QObject *context, Scheduler::Callback callback)
{
    auto *timer = new QTimer;
    timer->setSingleShot(single);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(ms);
    // A null guard alone cannot tell a timer started without a context from one whose context has
    // died.
    const bool hasContext = context != nullptr;
    QPointer<QObject> guard(context);
    if (hasContext)
        QObject::connect(context, &QObject::destroyed, timer, &QObject::deleteLater);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, single, hasContext, guard, cb = std::move(callback)] {
        // Deletion is deferred, so this lambda, which the timer's connection owns, stays alive
        // while cb runs.
        if (single)
            timer->deleteLater();
        if (hasContext && !guard)
            return;
        cb();
    });
    timer->start();
    return TimerHandle(std::make_shared<QtTimerControl>(timer));
}

} // namespace

TimerHandle QtScheduler::singleShot(std::chrono::milliseconds delay, QObject *context, Callback callback)
{
    return startQtTimer(delay, true, context, std::move(callback));
}

TimerHandle QtScheduler::periodic(std::chrono::milliseconds interval, QObject *context, Callback callback)
{
    return startQtTimer(std::max(interval, 1ms), false, context, std::move(callback));
}

struct ManualScheduler::Entry : detail::TimerControl
{
    Callback callback;
    qint64 period = 0;
    bool hasContext = false;
    QPointer<QObject> context;
    bool cancelled = false;
    bool queued = true;

    // Only marks the entry; it stays queued until advance() reaches and discards it, so readers of
    // the queue must test active().
    void cancel() override { cancelled = true; }
    [[nodiscard]] bool active() const override { return !cancelled && queued && (!hasContext || context); }
};

ManualScheduler::ManualScheduler(QDateTime start)
    : m_now(std::move(start))
{
}

ManualScheduler::~ManualScheduler() = default;

TimerHandle ManualScheduler::schedule(std::chrono::milliseconds delay, std::chrono::milliseconds period,
                                      QObject *context, Callback callback)
{
    auto entry = std::make_shared<Entry>();
    entry->callback = std::move(callback);
    entry->period = period.count();
    entry->hasContext = context != nullptr;
    entry->context = context;
    m_queue.emplace(std::make_pair(m_nowMs + std::max<qint64>(0, delay.count()), m_sequence++), entry);
    return TimerHandle(entry);
}

TimerHandle ManualScheduler::singleShot(std::chrono::milliseconds delay, QObject *context, Callback callback)
{
    return schedule(delay, 0ms, context, std::move(callback));
}

TimerHandle ManualScheduler::periodic(std::chrono::milliseconds interval, QObject *context, Callback callback)
{
    // A period of 0 would make advance() treat the entry as one-shot.
    return schedule(std::max(interval, 1ms), std::max(interval, 1ms), context, std::move(callback));
}

void ManualScheduler::advance(std::chrono::milliseconds d)
{
    const qint64 target = m_nowMs + std::max<qint64>(0, d.count());
    while (!m_queue.empty()) {
        auto it = m_queue.begin();
        const qint64 due = it->first.first;
        if (due > target)
            break;
        // The queue may hold the last reference when the caller dropped its handle.
        std::shared_ptr<Entry> entry = it->second;
        m_queue.erase(it);
        entry->queued = false;
        // Moved by differences, so a jump made with setNow() is kept.
        m_now = m_now.addMSecs(due - m_nowMs);
        m_nowMs = due;
        if (entry->cancelled || (entry->hasContext && !entry->context))
            continue;
        // Queued again before the callback, so the callback can cancel its own next run. With a 10
        // ms period, advance(25ms) from 0 fires at 10 and 20, leaves 30 queued and ends at 25, so
        // msUntilNext() gives 5.
        if (entry->period > 0) {
            entry->queued = true;
            m_queue.emplace(std::make_pair(due + entry->period, m_sequence++), entry);
        }
        entry->callback();
    }
    m_now = m_now.addMSecs(target - m_nowMs);
    m_nowMs = target;
}

int ManualScheduler::pendingCount() const
{
    int n = 0;
    for (const auto &[key, entry] : m_queue) {
        if (entry->active())
            ++n;
    }
    return n;
}

qint64 ManualScheduler::msUntilNext() const
{
    for (const auto &[key, entry] : m_queue) {
        if (entry->active())
            return key.first - m_nowMs;
    }
    return -1;
}
