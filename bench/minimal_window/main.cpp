// The yardstick for start-up figures: a bare Qt Quick window of Tidelark's size with a plain
// list, built like the app (QML module compiled ahead of time), logging its first frame the same way.
#include <QDateTime>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <atomic>
#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/MinimalWindow/Main.qml")));
    const auto roots = engine.rootObjects();
    auto *window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.first());
    if (!window)
        return 1;
    // Stamped at the swap on the render thread and printed from the GUI thread, as Tidelark does.
    auto swappedAt = std::make_shared<std::atomic<qint64>>(0);
    auto stamp = std::make_shared<QMetaObject::Connection>(QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [swappedAt] {
            qint64 unset = 0;
            swappedAt->compare_exchange_strong(unset, QDateTime::currentMSecsSinceEpoch());
        },
        Qt::DirectConnection));
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [connection, stamp, swappedAt] {
            if (!*connection)
                return;
            QObject::disconnect(*connection);
            QObject::disconnect(*stamp);
            *connection = {};
            std::printf("First frame shown at %lld\n", static_cast<long long>(swappedAt->load()));
            std::fflush(stdout);
        },
        Qt::QueuedConnection);
    return app.exec();
}
