#pragma once

#include <QObject>
#include <QPointer>

#include <QCoro/QCoroTask>

#include <concepts>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

/// Thrown into a handler whose owner was deleted or closed, or moved on to a newer generation,
/// while it waited. Deliberately not a std::exception: handlers' `catch (const std::exception &)`
/// blocks let it pass, and start() ends the handler quietly, freeing its frame.
struct HandlerCancelled
{
};

/// What a handler may still do after a wait. A handler makes one at its top and awaits through
/// it; the awaited result is handed back only while the owner is alive, not closed (when it is a
/// controller) and, when a generation is given, still on the generation it started with.
/// Otherwise the handler unwinds with HandlerCancelled, so code after an await never touches a
/// deleted owner. Failures of the awaited task pass through unchanged while the scope holds.
class HandlerScope
{
public:
    explicit HandlerScope(QObject &owner);

    /// Bound to `*generation` as it is now; any later change makes the scope stale.
    template<std::integral Counter>
    HandlerScope(QObject &owner, const Counter *generation)
        : HandlerScope(owner, [generation, expected = *generation] { return *generation == expected; })
    {
    }

    /// Bound to a condition of the owner's own; only asked while the owner is alive.
    HandlerScope(QObject &owner, std::function<bool()> stillCurrent);

    [[nodiscard]] bool current() const;

    /// Unwinds the handler when the scope no longer holds.
    void check() const
    {
        if (!current())
            throw HandlerCancelled{};
    }

    template<typename Awaitable>
    auto operator()(Awaitable &&awaitable) const
    {
        return guarded<Awaitable>(*this, std::forward<Awaitable>(awaitable));
    }

private:
    // A result with no content (a OneShot<> answers std::monostate) comes back as void:
    // QCoro's Task cannot carry std::monostate.
    template<typename Awaitable>
    using ResultOf = std::conditional_t<
        std::is_same_v<QCoro::detail::awaitable_return_type_t<std::decay_t<Awaitable>>, std::monostate>, void,
        QCoro::detail::awaitable_return_type_t<std::decay_t<Awaitable>>>;

    template<typename Awaitable, typename Result = ResultOf<Awaitable>>
    static QCoro::Task<Result> guarded(HandlerScope scope, std::decay_t<Awaitable> awaitable)
    {
        // The scope is a copy and the awaitable is owned here: nothing in this frame refers to the
        // handler's frame or its owner, so it may resume after both are gone.
        std::exception_ptr failure;
        if constexpr (std::is_void_v<Result>) {
            try {
                co_await std::move(awaitable);
            } catch (...) {
                failure = std::current_exception();
            }
            scope.check();
            if (failure)
                std::rethrow_exception(failure);
        } else {
            std::optional<Result> value;
            try {
                value.emplace(co_await std::move(awaitable));
            } catch (...) {
                failure = std::current_exception();
            }
            scope.check();
            if (failure)
                std::rethrow_exception(failure);
            co_return std::move(*value);
        }
    }

    QPointer<QObject> m_owner;
    bool m_ownerCloses = false;
    std::function<bool()> m_stillCurrent;
};

/// Runs a task nobody awaits: it starts at once, continues on its own after each wait, and its
/// frame is freed when it ends. A HandlerCancelled ending is quiet; any other escaped failure is
/// logged once instead of being lost with the task.
void start(QCoro::Task<> &&task);
