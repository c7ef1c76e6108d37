/*
 * Holds each scheduled notification on a scheduler timer and, when it falls due, sends it to the
 * desktop's notification server over D-Bus without waiting for the answer. m_pending maps the
 * caller's ids to running timers; m_shown keeps the server's ids once answers arrive, which lets a
 * later delivery replace the earlier one on screen.
 */
#include "platform/desktopnotifier.h"

#include "core/logging.h"
#include "main/approot.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace {
constexpr auto logTag = u"[Notifications] ";
const QString kService = u"org.freedesktop.Notifications"_s;
const QString kPath = u"/org/freedesktop/Notifications"_s;
const QString kInterface = u"org.freedesktop.Notifications"_s;
const QString kAppName = u"Tidelark"_s;
} // namespace

DesktopNotifier::DesktopNotifier(QDBusConnection bus, Scheduler &scheduler, QObject *parent)
    : LocalNotifier(parent)
    , m_bus(std::move(bus))
    , m_scheduler(scheduler)
{
}

DesktopNotifier::~DesktopNotifier()
{
    for (TimerHandle &timer : m_pending)
        timer.cancel();
}

void DesktopNotifier::initialize()
{
    // Nothing to open ahead: the bus is checked when something is scheduled, so a session
    // without a bus still starts and only the scheduling reports the failure.
}

void DesktopNotifier::requireBus() const
{
    if (!m_bus.isConnected()) {
        const QString reason = m_bus.lastError().isValid() ? m_bus.lastError().message() : u"not connected"_s;
        throw NotificationError(QString(u"no D-Bus session bus: "_s + reason).toStdString());
    }
}

void DesktopNotifier::scheduleOnce(int id, const QDateTime &when, const QString &title, const QString &body)
{
    if (!when.isValid())
        throw NotificationError("invalid notification time");
    // Checked before cancel(), so a missing bus throws with an earlier notification under this id
    // still pending.
    requireBus();
    cancel(id);
    // A moment 5 seconds past gives -5000 and is raised to 0, so the timer gets no negative wait.
    const qint64 wait = std::max<qint64>(0, m_scheduler.now().msecsTo(when));
    m_pending.insert(id, m_scheduler.singleShot(std::chrono::milliseconds(wait), this, [this, id, title, body] {
        // Removed before delivery, so a listener of delivered() finds the id free and may schedule
        // it again.
        m_pending.remove(id);
        deliver(id, title, body);
    }));
}

void DesktopNotifier::cancel(int id)
{
    if (auto it = m_pending.find(id); it != m_pending.end()) {
        it->cancel();
        m_pending.erase(it);
    }
}

bool DesktopNotifier::isPending(int id) const
{
    return m_pending.contains(id);
}

void DesktopNotifier::deliver(int id, const QString &title, const QString &body)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, u"Notify"_s);
    // 0 asks the server for a new notification, a stored id replaces that one. The argument types
    // make up the D-Bus signature, so 0u and qint32 must keep their types.
    call << kAppName << m_shown.value(id, 0u) << QString() << title << body << QStringList() << QVariantMap()
         << qint32(-1);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    // The watcher is this notifier's child and the connection's context is this: the answer is
    // never handled after the notifier is gone.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, id](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusPendingReply<uint> reply = *w;
        if (reply.isError()) {
            logTagged(logTag, u"delivery failed: "_s + reply.error().message());
            return;
        }
        m_shown.insert(id, reply.value());
    });
    // Reports the sending; a server error that comes later only reaches the log.
    Q_EMIT delivered(id);
}
