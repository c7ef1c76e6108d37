#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

/// A one-shot result that any number of coroutines may await: a shared refresh, a shared
/// code exchange, a pending sign-in wait. Completing it twice does nothing.
template<typename T = std::monostate>
class Completion
{
    struct State
    {
        std::optional<T> value;
        std::exception_ptr error;
        std::vector<std::coroutine_handle<>> waiters;
        [[nodiscard]] bool done() const { return value.has_value() || error; }
    };

public:
    Completion()
        : m_state(std::make_shared<State>())
    {
    }

    [[nodiscard]] bool isDone() const { return m_state->done(); }

    bool complete(T value = T{})
    {
        if (m_state->done())
            return false;
        m_state->value = std::move(value);
        resumeAll();
        return true;
    }

    bool fail(std::exception_ptr error)
    {
        if (m_state->done())
            return false;
        m_state->error = std::move(error);
        resumeAll();
        return true;
    }

    [[nodiscard]] bool sameAs(const Completion &other) const { return m_state == other.m_state; }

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
    void resumeAll()
    {
        // Keep the state alive and take the list first: a resumed waiter may drop the
        // last Completion or add new waiters.
        auto keep = m_state;
        auto waiters = std::exchange(keep->waiters, {});
        for (auto handle : waiters)
            handle.resume();
    }

    std::shared_ptr<State> m_state;
};
