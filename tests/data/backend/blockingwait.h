/*
 * Runs a QCoro task to its end from ordinary code, then returns its value or rethrows its
 * exception. The task is awaited inside a wrapper coroutine that catches the exception, so waitFor
 * sees a coroutine that ends normally.
 */
#pragma once

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>

// QCoro 0.8's waitFor never returns when the task throws; this one rethrows instead.
template<typename T>
T blockingWait(QCoro::Task<T> &&task)
{
    std::exception_ptr failure;
    if constexpr (std::is_void_v<T>) {
        // The wrapper owns the task through its parameter and writes to failure by reference,
        // which is valid because waitFor returns after the wrapper has ended.
        QCoro::waitFor([](QCoro::Task<T> t, std::exception_ptr &f) -> QCoro::Task<> {
            try {
                co_await t;
            } catch (...) {
                f = std::current_exception();
            }
        }(std::move(task), failure));
        if (failure)
            std::rethrow_exception(failure);
    } else {
        std::optional<T> result;
        QCoro::waitFor([](QCoro::Task<T> t, std::optional<T> &r, std::exception_ptr &f) -> QCoro::Task<> {
            try {
                r = co_await t;
            } catch (...) {
                f = std::current_exception();
            }
        }(std::move(task), result, failure));
        if (failure)
            std::rethrow_exception(failure);
        return std::move(*result);
    }
}

// Accepts a named task without std::move. The task is moved from, so it must not be awaited again.
template<typename T>
T blockingWait(QCoro::Task<T> &task)
{
    return blockingWait(std::move(task));
}
