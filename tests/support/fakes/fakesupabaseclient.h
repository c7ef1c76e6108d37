/*
 * Plays authentication events to subscribers without a backend. Each subscriber is a shared record
 * that the client's list, the queued first delivery and the cancel function all hold, so a
 * cancellation is seen wherever the record is used. Sending an event stores it as the latest and
 * then calls the subscribers that are primed and alive.
 */
#pragma once

#include "data/backend/supabaseclient.h"

#include <QPointer>

#include <memory>
#include <vector>

/// A client that never goes to the network; the test plays its authentication events.
/// Like the real one, a new subscriber first gets the latest event on the next turn of the loop.
class FakeSupabaseClient final : public SupabaseClient
{
public:
    Subscription onAuthStateChange(QObject *context, std::function<void(const AuthState &)> onEvent,
                                   std::function<void(std::exception_ptr)> = {}) override
    {
        auto subscriber = std::make_shared<Subscriber>(Subscriber{context, std::move(onEvent)});
        m_subscribers.push_back(subscriber);
        QMetaObject::invokeMethod(
            this,
            [this, subscriber] {
                // Primed even when there is no event yet. Until then emitEvent() passes the
                // subscriber over, so two events sent right after subscribing reach it as one call
                // with the second.
                subscriber->primed = true;
                if (m_last && subscriber->alive())
                    subscriber->onEvent(*m_last);
            },
            Qt::QueuedConnection);
        return Subscription([subscriber] { subscriber->cancelled = true; });
    }

    void emitEvent(AuthChangeEvent event, std::optional<User> user = std::nullopt)
    {
        AuthState state{event, std::nullopt};
        if (user) {
            Session session;
            session.user = *user;
            state.session = session;
        }
        m_last = state;
        // Iterates over a copy, because a callback may subscribe and make the vector reallocate. A
        // subscriber cancelled by an earlier callback is still skipped, as alive() is asked at its
        // turn.
        const auto subscribers = m_subscribers;
        for (const auto &s : subscribers) {
            if (s->primed && s->alive())
                s->onEvent(state);
        }
    }

    [[nodiscard]] int liveSubscribers() const
    {
        return int(std::count_if(m_subscribers.begin(), m_subscribers.end(), [](const auto &s) { return s->alive(); }));
    }

private:
    struct Subscriber
    {
        QPointer<QObject> context;
        std::function<void(const AuthState &)> onEvent;
        bool primed = false;
        bool cancelled = false;
        [[nodiscard]] bool alive() const { return !cancelled && context; }
    };
    std::optional<AuthState> m_last;
    std::vector<std::shared_ptr<Subscriber>> m_subscribers;
};
