/*
 * Ends a controller's subscriptions on close or destruction; close(), which acts once, also runs
 * onClose().
 */
#include "bloc.h"

BlocBase::~BlocBase()
{
    for (Subscription &s : m_subscriptions)
        s.cancel();
}

void BlocBase::close()
{
    if (m_closed)
        return;
    m_closed = true;
    for (Subscription &s : m_subscriptions)
        s.cancel();
    m_subscriptions.clear();
    onClose();
    Q_EMIT closedChanged();
}
