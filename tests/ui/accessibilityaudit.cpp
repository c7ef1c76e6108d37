#include "accessibilityaudit.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace AccessibilityAudit {
namespace {

bool actedOnByRole(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::Slider:
    case QAccessible::Dial:
    case QAccessible::SpinBox:
    case QAccessible::PageTab:
    case QAccessible::ListItem:
    case QAccessible::Link:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::MenuItem:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
        return true;
    default:
        return false;
    }
}

bool pressable(QAccessibleInterface *iface)
{
    QAccessibleActionInterface *actions = iface->actionInterface();
    if (!actions)
        return false;
    const QStringList names = actions->actionNames();
    return names.contains(QAccessibleActionInterface::pressAction())
        || names.contains(QAccessibleActionInterface::toggleAction());
}

// No role a screen reader could tell a listener.
bool roleless(QAccessible::Role role)
{
    return role == QAccessible::NoRole || role == QAccessible::Client || role == QAccessible::Pane;
}

bool interactive(QAccessibleInterface *iface)
{
    return iface && (actedOnByRole(iface->role()) || (pressable(iface) && roleless(iface->role())));
}

bool inside(QQuickItem *item, QQuickItem *root)
{
    for (QQuickItem *at = item; at; at = at->parentItem())
        if (at == root)
            return true;
    return false;
}

QString describe(QQuickItem *item)
{
    QString text = QString::fromLatin1(item->metaObject()->className()).section(u'_', 0, 0);
    if (!item->objectName().isEmpty())
        text += u" '"_s + item->objectName() + u'\'';
    for (QQuickItem *at = item->parentItem(); at; at = at->parentItem()) {
        if (!at->objectName().isEmpty()) {
            text += u" in '"_s + at->objectName() + u'\'';
            break;
        }
    }
    const QString label = item->property("text").toString();
    if (!label.isEmpty())
        text += u" (\""_s + label.left(40) + u"\")"_s;
    return text;
}

QString describe(QAccessibleInterface *iface)
{
    auto *item = qobject_cast<QQuickItem *>(iface->object());
    const QString role = QString::number(int(iface->role()), 16);
    return (item ? describe(item) : QString::fromLatin1(iface->object()->metaObject()->className()))
        + u" [role 0x"_s + role + u']';
}

// Items take part in the accessibility tree through their Accessible attached object, which is
// parented to them.
QObject *accessibleAttached(QQuickItem *item)
{
    for (QObject *child : item->children())
        if (child->inherits("QQuickAccessibleAttached"))
            return child;
    return nullptr;
}

bool ignoredForScreenReaders(QQuickItem *item)
{
    for (QQuickItem *at = item; at; at = at->parentItem()) {
        QObject *attached = accessibleAttached(at);
        if (attached && attached->property("ignored").toBool())
            return true;
    }
    return false;
}

// The nearest item the accessibility tree shows for item: itself or an ancestor.
QAccessibleInterface *exposedFor(QQuickItem *item)
{
    for (QQuickItem *at = item; at; at = at->parentItem())
        if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(at))
            return iface;
    return nullptr;
}

bool takesClicks(QQuickItem *item)
{
    if (item->inherits("QQuickMouseArea")) {
        const int buttons = item->property("acceptedButtons").toInt();
        if (item->isEnabled() && buttons != Qt::NoButton)
            return true;
    }
    for (QObject *child : item->children())
        if (child->inherits("QQuickTapHandler") && child->property("enabled").toBool())
            return true;
    return false;
}

void collectItems(QQuickItem *item, QList<QQuickItem *> &out)
{
    if (!item->isVisible())
        return;
    out.append(item);
    for (QQuickItem *child : item->childItems())
        collectItems(child, out);
}

void walk(QAccessibleInterface *iface, QQuickItem *root, QStringList &out, QSet<QObject *> &seen)
{
    if (!iface || !iface->isValid() || seen.contains(iface->object()))
        return;
    seen.insert(iface->object());
    auto *item = qobject_cast<QQuickItem *>(iface->object());
    if (item && !shown(item))
        return;
    if (item && inside(item, root) && interactive(iface) && !ignoredForScreenReaders(item)) {
        // Qt withholds the name of a password field, whatever the field sets.
        const bool password = iface->state().passwordEdit;
        if (iface->text(QAccessible::Name).trimmed().isEmpty() && !password)
            out << u"no name: "_s + describe(iface);
        if (roleless(iface->role()))
            out << u"no role: "_s + describe(iface);
    }
    for (int i = 0; i < iface->childCount(); ++i)
        walk(iface->child(i), root, out, seen);
}

// Controls a Tab should stop at: shown, enabled, named to screen readers as something to act on.
QList<QQuickItem *> tabStops(QQuickWindow *window)
{
    QList<QQuickItem *> all;
    collectItems(reachableRoot(window), all);
    QList<QQuickItem *> stops;
    for (QQuickItem *item : std::as_const(all)) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item);
        if (!interactive(iface) || !item->isEnabled() || !shown(item) || ignoredForScreenReaders(item))
            continue;
        if (iface->state().disabled)
            continue;
        stops.append(item);
    }
    return stops;
}

bool isItemView(QQuickItem *item)
{
    return item->inherits("QQuickItemView") || item->inherits("QQuickPathView");
}

// Reached by the keyboard: focused itself, or focused inside, or inside a list that had the
// focus (whose arrow keys move between its entries).
bool reachedBy(QQuickItem *stop, const QList<QPointer<QQuickItem>> &focused)
{
    for (QQuickItem *item : focused) {
        if (!item)
            continue;
        if (inside(item, stop))
            return true;
        if (isItemView(item) && inside(stop, item))
            return true;
    }
    return false;
}

bool ringShown(QQuickItem *focus)
{
    // A text field shows its focus by the blinking caret.
    QAccessibleInterface *own = exposedFor(focus);
    if (own && own->role() == QAccessible::EditableText)
        return true;
    QList<QQuickItem *> candidates;
    collectItems(focus, candidates);
    for (QQuickItem *at = focus->parentItem(); at && at != focus->window()->contentItem(); at = at->parentItem())
        for (QQuickItem *child : at->childItems())
            if (child->objectName() == u"focusRing"_s)
                candidates.append(child);
    for (QQuickItem *item : std::as_const(candidates))
        if (item->objectName() == u"focusRing"_s && shown(item))
            return true;
    return false;
}

} // namespace

QString joinAccessibilityBus()
{
    if (QGuiApplication::platformName() != u"xcb"_s)
        return u"the platform is "_s + QGuiApplication::platformName() + u", not xcb: only it has the bridge"_s;
    if (!QDBusConnection::sessionBus().isConnected())
        return u"no D-Bus session bus: run under dbus-run-session (package dbus)"_s;
    // Asking for its address starts the accessibility bus; the bridge then joins it.
    QDBusInterface bus(u"org.a11y.Bus"_s, u"/org/a11y/bus"_s, u"org.a11y.Bus"_s);
    const QDBusReply<QString> address = bus.call(u"GetAddress"_s);
    if (!address.isValid() || address.value().isEmpty())
        return u"the accessibility bus did not start (package at-spi2-core): "_s + address.error().message();
    if (!QTest::qWaitFor([] { return QAccessible::isActive(); }, 15000))
        return u"the accessibility bridge never became active (is QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 set?)"_s;
    return {};
}

QQuickItem *reachableRoot(QQuickWindow *window)
{
    QQuickItem *content = window->contentItem();
    for (QQuickItem *child : content->childItems()) {
        if (!child->inherits("QQuickOverlay"))
            continue;
        QQuickItem *top = nullptr;
        for (QQuickItem *popupItem : child->childItems()) {
            QObject *popup = popupItem->parent();
            if (!popupItem->isVisible() || (popup && popup->inherits("QQuickToolTip")))
                continue;
            top = popupItem;
        }
        if (top)
            return top;
    }
    return content;
}

bool shown(QQuickItem *item)
{
    if (!item || !item->isVisible() || !item->window())
        return false;
    qreal opacity = 1;
    QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    for (QQuickItem *at = item; at; at = at->parentItem()) {
        opacity *= at->opacity();
        if (at != item && at->clip())
            rect &= at->mapRectToScene(QRectF(0, 0, at->width(), at->height()));
    }
    rect &= QRectF(QPointF(0, 0), item->window()->size());
    return opacity > 0.05 && rect.width() >= 1 && rect.height() >= 1;
}

QStringList unnamed(QQuickWindow *window)
{
    QStringList out;
    QSet<QObject *> seen;
    walk(QAccessible::queryAccessibleInterface(window), reachableRoot(window), out, seen);
    return out;
}

QStringList mouseOnly(QQuickWindow *window)
{
    QList<QQuickItem *> all;
    collectItems(reachableRoot(window), all);
    QStringList out;
    for (QQuickItem *item : std::as_const(all)) {
        if (!takesClicks(item) || !shown(item) || ignoredForScreenReaders(item))
            continue;
        if (!interactive(exposedFor(item)))
            out << u"mouse only: "_s + describe(item);
    }
    return out;
}

QStringList keyboardGaps(QQuickWindow *window)
{
    QList<QPointer<QQuickItem>> stops;
    for (QQuickItem *stop : tabStops(window))
        stops.append(stop);
    // Lists create and drop entries as the focus scrolls them, so every pointer is guarded.
    QList<QPointer<QQuickItem>> order;
    QStringList out;
    const int limit = int(stops.size()) * 3 + 40;
    for (int i = 0; i < limit; ++i) {
        QTest::keyClick(window, Qt::Key_Tab);
        QQuickItem *focus = window->activeFocusItem();
        if (!focus || focus == window->contentItem())
            break;
        if (!order.isEmpty() && focus == order.first())
            break;
        if (!order.contains(focus)) {
            // Entries a list creates as the focus scrolls it fade in first.
            const QPointer<QQuickItem> held(focus);
            if (!QTest::qWaitFor([&] { return !held || ringShown(held); }, 500) && held)
                out << u"no focus ring: "_s + describe(focus);
            order.append(focus);
        }
    }
    for (const QPointer<QQuickItem> &stop : std::as_const(stops))
        if (stop && shown(stop) && !reachedBy(stop, order))
            out << u"not reached by Tab: "_s + describe(stop);
    // Shift+Tab steps back to the stop before.
    QQuickItem *current = window->activeFocusItem();
    const qsizetype at = order.indexOf(current);
    if (order.size() >= 2 && at >= 0) {
        QQuickItem *expected = order.at(at == 0 ? order.size() - 1 : at - 1);
        QTest::keyClick(window, Qt::Key_Backtab);
        QQuickItem *back = window->activeFocusItem();
        if (expected && back != expected)
            out << u"Shift+Tab from "_s + describe(current) + u" went to "_s
                    + (back ? describe(back) : u"nothing"_s) + u", not "_s + describe(expected);
    }
    return out;
}

QStringList audit(QQuickWindow *window, const QString &where)
{
    QStringList found = unnamed(window) + mouseOnly(window) + keyboardGaps(window);
    found.removeDuplicates();
    for (QString &line : found)
        line = where + u": "_s + line;
    return found;
}

} // namespace AccessibilityAudit
