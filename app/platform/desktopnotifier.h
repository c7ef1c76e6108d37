#pragma once

#include "core/scheduler.h"

#include <QDBusConnection>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>

#include <stdexcept>

/// Raised by the local-notification facility when it cannot do what was asked.
class NotificationError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// The local-notification facility: one-shot notifications scheduled by the program itself,
/// addressed by an id of the caller's choosing. Scheduling an id replaces what was pending
/// under it. Every call may throw NotificationError.
class LocalNotifier : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void initialize() = 0;
    /// Shows title and body once at `when` (an absolute moment, any zone); a moment already
    /// past shows at once.
    virtual void scheduleOnce(int id, const QDateTime &when, const QString &title, const QString &body) = 0;
    virtual void cancel(int id) = 0;

Q_SIGNALS:
    /// A scheduled notification fell due and was handed to the desktop.
    void delivered(int id);
};

/// Delivers through the desktop's notification server (org.freedesktop.Notifications) on the
/// session bus. The waiting happens here, on the scheduler, because the server only shows
/// notifications at once; pending ones therefore live as long as the program runs.
class DesktopNotifier final : public LocalNotifier
{
    Q_OBJECT
public:
    explicit DesktopNotifier(QDBusConnection bus, Scheduler &scheduler, QObject *parent = nullptr);
    ~DesktopNotifier() override;

    void initialize() override;
    void scheduleOnce(int id, const QDateTime &when, const QString &title, const QString &body) override;
    void cancel(int id) override;

    [[nodiscard]] bool isPending(int id) const;
    /// The server's id for what was last shown under id; 0 before the server answered.
    [[nodiscard]] uint serverId(int id) const { return m_shown.value(id, 0u); }

private:
    void requireBus() const;
    void deliver(int id, const QString &title, const QString &body);

    QDBusConnection m_bus;
    Scheduler &m_scheduler;
    QHash<int, TimerHandle> m_pending;
    // The server's id of what we showed last under our id, so a newer one replaces it.
    QHash<int, uint> m_shown;
};
