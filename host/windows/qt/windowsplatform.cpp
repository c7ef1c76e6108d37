/*
 * Implements the program's link opener and notifier on the Win32 host functions, converting Qt
 * strings to UTF-8 on the way. Pending notifications are kept by id until their timer fires or
 * they are cancelled.
 */
#include "windowsplatform.h"

#include "shellopen.h"
#include "toastnotifier.h"

#include <algorithm>

bool WindowsLinkOpener::openExternal(const QUrl &url)
{
    return winhost::openLink(url.toString(QUrl::FullyEncoded).toStdString());
}

WindowsToastNotifier::WindowsToastNotifier(Scheduler &scheduler, QObject *parent)
    : LocalNotifier(parent)
    , m_scheduler(scheduler)
{
}

WindowsToastNotifier::~WindowsToastNotifier()
{
    for (TimerHandle &timer : m_pending)
        timer.cancel();
}

void WindowsToastNotifier::scheduleOnce(int id, const QDateTime &when, const QString &title, const QString &body)
{
    if (!when.isValid())
        throw NotificationError("invalid notification time");
    // Scheduling an id again replaces its earlier notification.
    cancel(id);
    // A time already past, say 5 seconds ago, gives -5000 and is raised to 0.
    const qint64 wait = std::max<qint64>(0, m_scheduler.now().msecsTo(when));
    m_pending.insert(id, m_scheduler.singleShot(std::chrono::milliseconds(wait), this, [this, id, title, body] {
        // Removed before the signal, so a receiver may schedule the same id again without losing
        // the new entry.
        m_pending.remove(id);
        if (winhost::showToast(title.toStdString(), body.toStdString()))
            Q_EMIT delivered(id);
    }));
}

void WindowsToastNotifier::cancel(int id)
{
    if (auto it = m_pending.find(id); it != m_pending.end()) {
        it->cancel();
        m_pending.erase(it);
    }
}
