#pragma once

#include "core/handlerscope.h"
#include "core/oneshot.h"
#include "core/scheduler.h"

#include <QPointer>

#include <QCoro/QCoroTask>

#include <coroutine>
#include <exception>
#include <memory>
#include <vector>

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
        OneShot<> done;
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
    start(runner(std::move(task), shared));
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
inline QCoro::Task<> quietly(QCoro::Task<> task);
inline void fireAndForget(QCoro::Task<> task)
{
    start(quietly(std::move(task)));
}

/// Awaits a player call, swallowing its failure (for stop, pause and silence paths, which
/// must always settle).
inline QCoro::Task<> quietly(QCoro::Task<> task)
{
    try {
        co_await std::move(task);
    } catch (const HandlerCancelled &) {
        throw; // the caller's owner is gone: it must not go on
    } catch (...) {
    }
}
