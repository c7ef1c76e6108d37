#pragma once

#include <QObject>
#include <QPointer>

#include "handlerscope.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

/// A cancellable subscription held by a controller; cancelled when the controller closes.
class Subscription
{
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel)
        : m_cancel(std::move(cancel))
    {
    }
    explicit Subscription(QMetaObject::Connection connection)
        : m_cancel([connection] { QObject::disconnect(connection); })
    {
    }
    void cancel()
    {
        if (m_cancel)
            std::exchange(m_cancel, nullptr)();
    }

private:
    std::function<void()> m_cancel;
};

/// The untyped half of a controller: the change signal QML binds to, closing, subscriptions.
class BlocBase : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool closed READ isClosed NOTIFY closedChanged)
public:
    using QObject::QObject;
    ~BlocBase() override;

    [[nodiscard]] bool isClosed() const { return m_closed; }

    /// Stops publishing and cancels every subscription. Handlers still waiting may resume
    /// but can no longer change the state.
    Q_INVOKABLE void close();

    void addSubscription(Subscription subscription) { m_subscriptions.push_back(std::move(subscription)); }
    void addSubscription(QMetaObject::Connection connection) { m_subscriptions.emplace_back(connection); }

Q_SIGNALS:
    /// Emitted after every published state.
    void stateChanged();
    void closedChanged();

protected:
    /// Hook for subclasses that own more than subscriptions (players, timers).
    virtual void onClose() {}

    /// Starts a handler at once through the one catching ::start(): it runs until its first
    /// wait and continues from there on its own.
    static void start(QCoro::Task<> &&handler) { ::start(std::move(handler)); }

    /// The one way an event reaches its handler: add() visits the event and hands the call of
    /// the matching on(Event) overload here; a handler that waits (returns a task) is started,
    /// one that does not runs at once.
    ///     std::visit([this](auto &&e) { handle([&] { return on(std::move(e)); }); }, std::move(event));
    template<typename Call>
    static void handle(Call &&call)
    {
        if constexpr (std::is_void_v<std::invoke_result_t<Call>>)
            call();
        else
            start(call());
    }

private:
    bool m_closed = false;
    std::vector<Subscription> m_subscriptions;
};

/// A controller holding one state value. publish() drops a state equal to the current one.
template<typename State>
class Bloc : public BlocBase
{
public:
    explicit Bloc(State initial, QObject *parent = nullptr)
        : BlocBase(parent)
        , m_state(std::move(initial))
    {
    }

    [[nodiscard]] const State &state() const { return m_state; }

protected:
    /// Returns whether the state was published.
    bool publish(State next)
    {
        if (isClosed() || next == m_state)
            return false;
        m_state = std::move(next);
        Q_EMIT stateChanged();
        return true;
    }

private:
    State m_state;
};
