/*
 * Runs the message bar's state: show() replaces the message and starts a timer that calls hide(),
 * and both report through changed().
 */
#include "theme/snackbar.h"
#include "main/approot.h"

#include <QJSEngine>

SnackBar::SnackBar(QObject *parent)
    : QObject(parent)
{
}

SnackBar *SnackBar::create(QQmlEngine *, QJSEngine *)
{
    SnackBar *self = &AppRoot::current().get<SnackBar>();
    // AppRoot hands out this object, so the QML engine must not delete it.
    QJSEngine::setObjectOwnership(self, QJSEngine::CppOwnership);
    return self;
}

void SnackBar::show(const QString &message, Kind kind, int durationMs)
{
    // The replaced message's timer must not cut the new one short.
    m_timer.cancel();
    m_message = message;
    m_kind = kind;
    m_showing = true;
    ++m_serial;
    const auto duration = durationMs > 0 ? std::chrono::milliseconds(durationMs) : defaultDuration;
    // Captured by value, so a late timer of message 3 does nothing once message 4 shows.
    const int shown = m_serial;
    m_timer = AppRoot::current().scheduler().singleShot(duration, this, [this, shown] {
        if (shown == m_serial)
            hide();
    });
    Q_EMIT changed();
}

void SnackBar::hide()
{
    m_timer.cancel();
    if (!m_showing)
        return;
    m_showing = false;
    Q_EMIT changed();
}
