#pragma once

#include <QStringList>

class QQuickItem;
class QQuickWindow;

/// Looks at what a window shows the way a screen reader and a keyboard user meet it, and lists
/// what they could not use. Generic: it walks whatever the window holds, so new screens are
/// covered without naming them here.
namespace AccessibilityAudit {

/// Starts the session's accessibility bus (as a desktop session does at login) and waits until
/// the platform's bridge has joined it, so controls describe themselves as they do for Orca.
/// Needs a session bus (dbus-run-session), at-spi2-core and QT_LINUX_ACCESSIBILITY_ALWAYS_ON.
/// Returns what went wrong, or an empty text.
QString joinAccessibilityBus();

/// The part of the window a listener can reach now: the top open popup, else the whole window.
QQuickItem *reachableRoot(QQuickWindow *window);

/// Whether item is drawn inside the window: visible, not faded out, not clipped away.
bool shown(QQuickItem *item);

/// Waits until nothing in the window is still being laid out, built or scrolled, as a listener
/// meets it between two keys; returns what still moves after that wait, or an empty text.
QString waitSteady(QQuickWindow *window);

/// Elements a listener acts on (by role or by a press action) that have no name or no role,
/// walking the accessibility tree from the window through QAccessible interfaces.
QStringList unnamed(QQuickWindow *window);

/// Mouse areas and tap handlers that take clicks but sit in no element a screen reader can
/// see as something to press.
QStringList mouseOnly(QQuickWindow *window);

/// Presses Tab until the focus comes round again, then Shift+Tab once, and lists the shown
/// controls never reached, the focus stops without a visible focus ring and a Shift+Tab that
/// does not step back.
QStringList keyboardGaps(QQuickWindow *window);

/// Every finding above, each prefixed with where.
QStringList audit(QQuickWindow *window, const QString &where);

} // namespace AccessibilityAudit
