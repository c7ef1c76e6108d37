#pragma once

#include <QAnimationDriver>
#include <QQmlEngine>
#include <QString>

#include <memory>

class QQuickItem;
class QQuickWindow;

/// Drives every Qt Quick animation on virtual time while it lives: nothing moves until
/// advance() is called, so a 200 ms fade can be checked half-way without sleeping.
class VirtualAnimationTime : public QAnimationDriver
{
public:
    VirtualAnimationTime();
    ~VirtualAnimationTime() override;
    void advance(int ms);
    [[nodiscard]] qint64 elapsed() const override { return m_elapsed; }

private:
    using QAnimationDriver::advance;
    qint64 m_elapsed = 0;
};

/// An engine that imports the application module, as the program's own does.
std::unique_ptr<QQmlEngine> makeEngine();

/// Builds a QML object from source text; fails the test with the component's errors.
QObject *createFromSource(QQmlEngine &engine, const QByteArray &qml, QObject *parent = nullptr);

/// The first object under root with the given objectName (QQuickItem children included).
QQuickItem *findItem(QObject *root, const QString &objectName);

/// Lets the window lay out what changed (views add and move delegates when they polish,
/// which a shown window does on its next frame). False when it did not within 5 s.
bool settle(QQuickWindow *window);

/// Centre of item in window coordinates.
QPoint centreOf(QQuickItem *item);

/// Whether a popup of the window (dialog, sheet) is open but still moving in.
bool popupMoving(QQuickWindow *window);

/// Scrolls the flickable scroller, when target lies inside it, so that target is in view.
void scrollIntoView(QQuickItem *scroller, QQuickItem *target);

/// With TIDELARK_SCREENSHOT_DIR set, saves the window there as file once its pending frames
/// are drawn (canvas icons paint a frame or two after their item appears). False on failure.
bool saveScreenshot(QQuickWindow *window, const QString &file);

/// Starts the run's backend client against the local backend named in the environment, with
/// its session kept in memory. False when the environment names no backend (the caller skips)
/// or the client did not come up within 15 s.
bool startLocalBackendClient();
