#pragma once

#include "core/scheduler.h"

#include <QPointer>

#include <QCoro/QCoroTask>

#include <coroutine>
#include <exception>
#include <memory>
#include <vector>

/// A one-shot completion that any number of coroutines can wait for. Copies share it;
/// completing it twice does nothing. Waiters resume inside complete().
class AudioCompletion
{
public:
    AudioCompletion()
        : m_state(std::make_shared<State>())
    {
    }

    void complete() const
    {
        auto state = m_state; // a resumed waiter may drop the last other copy
        if (state->done)
            return;
        state->done = true;
        auto waiters = std::exchange(state->waiters, {});
        for (auto handle : waiters)
            handle.resume();
    }

    [[nodiscard]] bool isCompleted() const { return m_state->done; }
    [[nodiscard]] bool operator==(const AudioCompletion &other) const { return m_state == other.m_state; }

    [[nodiscard]] auto wait() const
    {
        struct Awaiter
        {
            std::shared_ptr<State> state;
            bool await_ready() const noexcept { return state->done; }
            void await_suspend(std::coroutine_handle<> handle) { state->waiters.push_back(handle); }
            void await_resume() const noexcept {}
        };
        return Awaiter{m_state};
    }

private:
    struct State
    {
        bool done = false;
        std::vector<std::coroutine_handle<>> waiters;
    };
    std::shared_ptr<State> m_state;
};

/// Waits d on the scheduler, but only resumes while context lives: a coroutine whose owner
/// was destroyed meanwhile is never continued (its frame is left behind instead of touching
/// freed memory).
[[nodiscard]] inline auto delayWhileAlive(Scheduler &scheduler, QObject *context, std::chrono::milliseconds d)
{
    struct Awaiter
    {
        Scheduler *scheduler;
        QPointer<QObject> context;
        std::chrono::milliseconds delay;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle)
        {
            scheduler->singleShot(delay, context.data(), [handle] { handle.resume(); });
        }
        void await_resume() const noexcept {}
    };
    return Awaiter{&scheduler, QPointer<QObject>(context), d};
}

/// Awaits task for at most limit. Returns true when it finished in time, false when the limit
/// came first (the task goes on unobserved); rethrows the task's failure.
inline QCoro::Task<bool> finishesWithin(QCoro::Task<> task, std::chrono::milliseconds limit, Scheduler &scheduler)
{
    struct Shared
    {
        AudioCompletion done;
        std::exception_ptr error;
        bool finished = false;
    };
    auto shared = std::make_shared<Shared>();
    auto runner = [](QCoro::Task<> inner, std::shared_ptr<Shared> s) -> QCoro::Task<> {
        try {
            co_await std::move(inner);
        } catch (...) {
            s->error = std::current_exception();
        }
        s->finished = true;
        s->done.complete();
    };
    (void)runner(std::move(task), shared);
    TimerHandle timer;
    if (!shared->finished)
        timer = scheduler.singleShot(limit, nullptr, [shared] { shared->done.complete(); });
    co_await shared->done.wait();
    timer.cancel();
    if (shared->finished && shared->error)
        std::rethrow_exception(shared->error);
    co_return shared->finished;
}

/// Runs a player call without waiting for it and without letting its failure escape.
inline void fireAndForget(QCoro::Task<> task)
{
    auto runner = [](QCoro::Task<> inner) -> QCoro::Task<> {
        try {
            co_await std::move(inner);
        } catch (...) {
        }
    };
    (void)runner(std::move(task));
}

/// Awaits a player call, swallowing its failure (for stop, pause and silence paths, which
/// must always settle).
inline QCoro::Task<> quietly(QCoro::Task<> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
    }
}
