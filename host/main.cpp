#include "main/approot.h"
#include "main/appsetup.h"
#include "main/startup.h"
#include "platform/deeplinkreceiver.h"
#include "platform/singleinstance.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QWindow>
#include <QtQml/QQmlExtensionPlugin>

#ifdef Q_OS_WIN
#include "qt/windowshost.h"
#include <windows.h>
#endif

Q_IMPORT_QML_PLUGIN(TidelarkPlugin)

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
#ifdef Q_OS_WIN
    WindowsHost windowsHost; // console, COM and arguments before anything runs
#endif
    GuardedApplication app(argc, argv);
    QGuiApplication::setApplicationName(u"Tidelark"_s);
    QGuiApplication::setOrganizationName(u"Tidelark"_s);
    // A launch by the browser's "tidelark://" redirect hands its link to the program that
    // is already running and ends here.
#ifdef Q_OS_WIN
    windowsHost.attach(app);
    const QStringList arguments = windowsHost.arguments();
#else
    const QStringList arguments = app.arguments().mid(1);
#endif
    const std::optional<QString> link = DeepLinkReceiver::linkFromArguments(arguments);
#ifdef Q_OS_WIN
    // Windows lets the running program take the foreground only when this launch allows it.
    AllowSetForegroundWindow(ASFW_ANY);
#endif
    if (SingleInstance::sendToRunning(SingleInstance::defaultName(), link ? QStringList{*link} : QStringList{}))
        return 0;
    SingleInstance instance;
    instance.listen(AppRoot::current().get<DeepLinkReceiver>());
    AppRoot::current().get<DeepLinkReceiver>().setInitialLink(link);

    setUpApplicationLook();

    QQmlApplicationEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s); // where the Tidelark module lives; not a default in Qt 6.4
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    // Start-up runs on the event loop; it loads the window as its last step.
    auto startUp = runStartUp(engine);
    // A later launch (from the menu, or a callback link) brings this program's window forward.
    QObject::connect(&instance, &SingleInstance::activationRequested, &engine, [&engine] {
        const auto roots = engine.rootObjects();
        if (!roots.isEmpty())
            SingleInstance::bringToFront(qobject_cast<QWindow *>(roots.first()));
    });
    return QGuiApplication::exec();
}
