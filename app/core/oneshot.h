#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

/// A one-shot result that any number of coroutines may await: a shared refresh, a shared
/// code exchange, a pending sign-in wait, a player reaching a point. Copies share it;
/// completing it twice does nothing. Waiters resume inside complete() or fail().
template<typename T = std::monostate>
class OneShot
{
    struct State
    {
        std::optional<T> value;
        std::exception_ptr error;
        std::vector<std::coroutine_handle<>> waiters;
        [[nodiscard]] bool done() const { return value.has_value() || error; }
    };

public:
    OneShot()
        : m_state(std::make_shared<State>())
    {
    }

    [[nodiscard]] bool isDone() const { return m_state->done(); }

    bool complete(T value = T{}) const
    {
        if (m_state->done())
            return false;
        m_state->value = std::move(value);
        resumeAll();
        return true;
    }

    bool fail(std::exception_ptr error) const
    {
        if (m_state->done())
            return false;
        m_state->error = std::move(error);
        resumeAll();
        return true;
    }

    [[nodiscard]] bool sameAs(const OneShot &other) const { return m_state == other.m_state; }
    [[nodiscard]] bool operator==(const OneShot &other) const { return sameAs(other); }

    /// The same as awaiting the OneShot itself; reads better where the value is not wanted.
    [[nodiscard]] auto wait() const { return operator co_await(); }

    auto operator co_await() const
    {
        struct Awaiter
        {
            std::shared_ptr<State> state;
            bool await_ready() const noexcept { return state->done(); }
            void await_suspend(std::coroutine_handle<> handle) { state->waiters.push_back(handle); }
            T await_resume() const
            {
                if (state->error)
                    std::rethrow_exception(state->error);
                return *state->value;
            }
        };
        return Awaiter{m_state};
    }

private:
    void resumeAll() const
    {
        // Keep the state alive and take the list first: a resumed waiter may drop the
        // last OneShot or add new waiters.
        auto keep = m_state;
        auto waiters = std::exchange(keep->waiters, {});
        for (auto handle : waiters)
            handle.resume();
    }

    std::shared_ptr<State> m_state;
};
