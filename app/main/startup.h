#pragma once

#include <QCoro/QCoroTask>

class QQmlApplicationEngine;

/// Runs the program's start-up on the UI thread: error hooks, audio output watch, backend
/// client, callback-link listener, background store work, saved language, notifications, and
/// finally loads the window into engine. Every step but the language read is guarded: a
/// failure is logged and start-up goes on, so the window always opens.
QCoro::Task<> runStartUp(QQmlApplicationEngine &engine);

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
