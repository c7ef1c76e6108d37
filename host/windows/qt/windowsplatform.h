#pragma once

#include "core/scheduler.h"
#include "platform/desktopnotifier.h"
#include "platform/linkopener.h"

#include <QHash>

/// Opens addresses with ShellExecuteW (through the host's Win32 layer), which refuses anything
/// that is not an address and reports the system's failure.
class WindowsLinkOpener final : public LinkOpener
{
public:
    bool openExternal(const QUrl &url) override;
};

/// Notifications through the Windows toast API. Toasts show at once, so the waiting happens
/// here on the scheduler, as with the desktop notifier; where the system has no toast API the
/// delivery is one log line.
class WindowsToastNotifier final : public LocalNotifier
{
    Q_OBJECT
public:
    explicit WindowsToastNotifier(Scheduler &scheduler, QObject *parent = nullptr);
    ~WindowsToastNotifier() override;

    void initialize() override {}
    void scheduleOnce(int id, const QDateTime &when, const QString &title, const QString &body) override;
    void cancel(int id) override;

private:
    Scheduler &m_scheduler;
    QHash<int, TimerHandle> m_pending;
};
