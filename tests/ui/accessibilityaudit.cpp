#include "accessibilityaudit.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QSignalSpy>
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
    case QAccessible::ButtonDropDown: return true;
    default: return false;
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
    return (item ? describe(item) : QString::fromLatin1(iface->object()->metaObject()->className())) + u" [role 0x"_s
           + role + u']';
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

// The item view whose entry holds item, and that entry's index; -1 outside any entry.
std::pair<QQuickItem *, int> entryOf(QQuickItem *item)
{
    for (QQuickItem *at = item; at && at->parentItem(); at = at->parentItem()) {
        QQuickItem *view = at->parentItem()->parentItem();
        if (!view || !isItemView(view) || at->parentItem() != view->property("contentItem").value<QQuickItem *>())
            continue;
        int index = -1;
        const QPointF centre(at->x() + at->width() / 2, at->y() + at->height() / 2);
        QMetaObject::invokeMethod(view, "indexAt", Q_RETURN_ARG(int, index), Q_ARG(qreal, centre.x()),
                                  Q_ARG(qreal, centre.y()));
        return {view, index};
    }
    return {nullptr, -1};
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

// What still moves in the window, or an empty text when it stands still.
static QString unsteady(QQuickWindow *window)
{
    // Views build the delegates of their cache areas asynchronously, between frames.
    QQmlEngine *engine = qmlEngine(window);
    if (engine && engine->incubationController() && engine->incubationController()->incubatingObjectCount() > 0)
        return u"delegates are being built"_s;
    QList<QQuickItem *> all;
    collectItems(window->contentItem(), all);
    for (QQuickItem *item : std::as_const(all))
        if (item->inherits("QQuickFlickable") && item->property("moving").toBool())
            return describe(item) + u" scrolls"_s;
    return {};
}

QString waitSteady(QQuickWindow *window)
{
    QString moving;
    [[maybe_unused]] const bool still = QTest::qWaitFor(
        [&] {
            // A frame lays out what changed (views place and build their entries as they polish);
            // a playing player changes something on every frame, so the wait is for one of them.
            QSignalSpy framed(window, &QQuickWindow::afterAnimating);
            window->update();
            if (!framed.wait(1000)) {
                moving = u"no frame came"_s;
                return false;
            }
            moving = unsteady(window);
            return moving.isEmpty();
        },
        5000);
    return moving;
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
    QStringList out;
    if (const QString moving = waitSteady(window); !moving.isEmpty())
        out << u"never still before the Tab walk: "_s + moving;
    QList<QPointer<QQuickItem>> stops;
    for (QQuickItem *stop : tabStops(window))
        stops.append(stop);
    // Lists create and drop entries as the focus scrolls them, so every pointer is guarded.
    QList<QPointer<QQuickItem>> order;
    // Lists reveal more entries as the focus walks down them, so a lap may pass many more
    // stops than were shown at the start.
    const int limit = int(stops.size()) * 3 + 400;
    bool cameRound = false;
    std::pair<QQuickItem *, int> previousEntry{nullptr, -1};
    QPointer<QQuickItem> previousFocus;
    QSet<std::pair<QQuickItem *, int>> visited;
    for (int i = 0; i < limit; ++i) {
        QTest::keyClick(window, Qt::Key_Tab);
        // Each step as a listener meets it: after the list scrolled and built what it shows.
        if (const QString moving = waitSteady(window); !moving.isEmpty())
            out << u"never still after a Tab: "_s + moving;
        QQuickItem *focus = window->activeFocusItem();
        const auto [view, index] = focus ? entryOf(focus) : std::pair<QQuickItem *, int>{nullptr, -1};
        if (previousEntry.first && view != previousEntry.first && !(focus && inside(focus, previousEntry.first))) {
            // Leaving a list forward skips no entry: Tab reaches entries not built yet too.
            const int count = previousEntry.first->property("count").toInt();
            if (previousEntry.second >= 0 && previousEntry.second < count - 1)
                out << u"Tab left "_s + describe(previousEntry.first) + u" at entry "_s
                           + QString::number(previousEntry.second) + u" of "_s + QString::number(count);
        } else if (view && index > 0 && view != previousEntry.first
                   && !(previousFocus && inside(previousFocus, view))) {
            // Coming into a list, Tab starts at its first entry.
            out << u"Tab entered "_s + describe(view) + u" at entry "_s + QString::number(index);
        } else if (view && index >= 0 && previousEntry.first == view && previousEntry.second >= 0
                   && index != previousEntry.second && index != previousEntry.second + 1) {
            // Between the entries of a list, Tab goes to the next one.
            out << u"Tab went from entry "_s + QString::number(previousEntry.second) + u" to entry "_s
                       + QString::number(index) + u" of "_s + describe(view);
        }
        previousEntry = {view, index};
        previousFocus = focus;
        if (!focus || focus == window->contentItem() || (!order.isEmpty() && focus == order.first())) {
            cameRound = true;
            break;
        }
        // A list reuses an entry's controls for another entry: those are new stops.
        const std::pair<QQuickItem *, int> key{focus, index};
        if (!visited.contains(key)) {
            visited.insert(key);
            // Entries a list creates as the focus scrolls it fade in first.
            const QPointer<QQuickItem> held(focus);
            if (!QTest::qWaitFor([&] { return !held || ringShown(held); }, 500) && held)
                out << u"no focus ring: "_s + describe(focus);
            order.append(focus);
        }
    }
    if (!cameRound)
        out << u"Tab never came round to the first stop in "_s + QString::number(limit) + u" presses"_s;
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
            out << u"Shift+Tab from "_s + describe(current) + u" went to "_s + (back ? describe(back) : u"nothing"_s)
                       + u", not "_s + describe(expected);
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
