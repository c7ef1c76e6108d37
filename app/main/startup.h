#pragma once

#include <QCoro/QCoroTask>
#include <QUrl>

#include <memory>

class QQmlApplicationEngine;
class QQuickWindow;
class SecretStore;

struct StartUpOptions
{
    /// The window's QML.
    QUrl window{QStringLiteral("qrc:/qt/qml/Tidelark/main/Main.qml")};
    /// Where the backend client keeps the session; the OS keychain (file fallback) when null.
    std::shared_ptr<SecretStore> secretStore;
};

/// Runs the program's start-up on the UI thread. Before the first frame only what the window
/// needs: error hooks, the saved language and the window itself (loaded before the first
/// suspension, so it exists when this returns). After the first frame: audio output watch,
/// backend client with the stored session, callback-link listener, background store work and
/// notifications, while StartUpGate keeps the splash from routing. Every step but the language
/// read is guarded: a failure is logged and start-up goes on, so the window always opens.
/// System media controls appear once something plays.
QCoro::Task<> runStartUp(QQmlApplicationEngine &engine, StartUpOptions options = {});

/// Takes keyboard focus off every item of window; call it before the window is destroyed.
/// Qt 6.4 tells the window that its focus object changed when an item holding focus leaves
/// its scope during the window's own teardown, and that crashes once a popup has held focus.
void releaseFocus(QQuickWindow &window);

/// The Qt message handler: the root-error line for QML and JavaScript errors, multimedia and
/// network warnings once per cause, Qt's own printing for the rest.
void installErrorHooks();

#include <QGuiApplication>

/// The program's application object: an exception that escapes event delivery is written as
/// "UNCAUGHT PLATFORM ERROR: ..." and counted as handled, so the program keeps running.
class GuardedApplication : public QGuiApplication
{
public:
    using QGuiApplication::QGuiApplication;
    bool notify(QObject *receiver, QEvent *event) override;
};
