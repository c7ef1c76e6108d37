/*
 * Holds a busy flag that a state check, a settled signal or a time limit can clear, all through
 * finish().
 */
#include "refreshwatch.h"

#include "core/bloc.h"
#include "main/approot.h"

RefreshWatch::~RefreshWatch()
{
    m_limit.cancel();
    QObject::disconnect(m_states);
    QObject::disconnect(m_settled);
}

void RefreshWatch::begin(BlocBase *bloc, std::function<bool()> answered)
{
    m_running = true;
    Q_EMIT runningChanged();
    m_states = connect(bloc, &BlocBase::stateChanged, this, [this, answered = std::move(answered)] {
        if (answered())
            finish();
    });
    m_limit = AppRoot::current().scheduler().singleShot(kLimit, this, [this] { finish(); });
}

void RefreshWatch::finish()
{
    // The old watch is fully undone before the signal, so a handler that starts a new one keeps
    // its connections.
    m_limit.cancel();
    QObject::disconnect(m_states);
    QObject::disconnect(m_settled);
    if (m_running) {
        m_running = false;
        Q_EMIT runningChanged();
    }
}
