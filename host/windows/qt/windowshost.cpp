/*
 * Ties the Win32 host layer to the Qt application. Construction sets up the session before the
 * application exists; attach then installs the event filter and hands the Windows services to the
 * current AppRoot, which must already exist. From then on the filter watches native messages and
 * re-themes title bars.
 */
#include "windowshost.h"
#include "windowsplatform.h"

#include "darktitlebar.h"
#include "hostrun.h"
#include "linkscheme.h"
#include "main/approot.h"

#include <QGuiApplication>
#include <QWindow>

#include <windows.h>

// The session is built from *m_console, so the console member must stay declared first.
WindowsHost::WindowsHost()
    : m_console(std::make_unique<winhost::Win32ConsoleOs>())
    , m_session(std::make_unique<winhost::HostSession>(*m_console, GetCommandLineW()))
{
}

// Defined here because the header only forward-declares the types the unique_ptrs delete.
WindowsHost::~WindowsHost() = default;

QStringList WindowsHost::arguments() const
{
    QStringList list;
    for (const std::string &argument : m_session->arguments())
        list.append(QString::fromStdString(argument));
    return list;
}

void WindowsHost::attach(QGuiApplication &app)
{
    app.installNativeEventFilter(this);
    // Made before, so destroyed after, the run's services that keep them.
    static WindowsLinkOpener opener;
    AppRoot::current().use<LinkOpener>(opener);
    static WindowsToastNotifier notifier(AppRoot::current().scheduler());
    AppRoot::current().use<LocalNotifier>(notifier);
    // First start (and after the program moved): links come back to this executable.
    winhost::ensureLinkScheme(winhost::currentExecutable());
}

bool WindowsHost::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "windows_generic_MSG")
        return false;
    const auto *msg = static_cast<const MSG *>(message);
    // A non-zero wParam means the window is being shown; windows with a parent or owner are
    // skipped.
    if (msg->message == WM_SHOWWINDOW && msg->wParam && !GetParent(msg->hwnd)) {
        winhost::applyTitleBarTheme(msg->hwnd);
    } else if (winhost::isThemeChangeMessage(msg->message, msg->lParam)) {
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            // Without this check, winId() would create a native window for one that has none yet.
            if (window->handle())
                winhost::applyTitleBarTheme(reinterpret_cast<HWND>(window->winId()));
        }
    }
    // Qt still sees every message.
    return false;
}
