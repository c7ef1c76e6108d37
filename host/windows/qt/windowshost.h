#pragma once

#include <QAbstractNativeEventFilter>
#include <QStringList>

#include <memory>

class QGuiApplication;

namespace winhost {
class HostSession;
class Win32ConsoleOs;
} // namespace winhost

/// The Windows start of the Qt program, made first thing in main(): the console (attached or,
/// under a debugger, allocated), COM for the UI thread and the UTF-8 arguments; then, once
/// the application exists, the Windows link opener and toast notifier, the tidelark://
/// registration and the title bars that follow the system's light/dark choice (the window is frameless, but the
/// system's borders, snap previews and thumbnails still use it).
class WindowsHost final : public QAbstractNativeEventFilter
{
public:
    WindowsHost();
    ~WindowsHost() override;

    /// The command-line arguments after the program path.
    [[nodiscard]] QStringList arguments() const;

    void attach(QGuiApplication &app);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    std::unique_ptr<winhost::Win32ConsoleOs> m_console;
    std::unique_ptr<winhost::HostSession> m_session;
};
