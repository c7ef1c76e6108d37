#include "main/appsetup.h"
#include "main/approot.h"

#include "l10n/l10n.h"

#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>

using namespace Qt::StringLiterals;

namespace {

// Qt's buttons answer Space only; a desktop listener expects Enter to press the focused button
// too. Enter reaches the button as Space would: pressed on the press, clicked on the release.
class EnterPressesButtons final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto *button = qobject_cast<QQuickItem *>(watched);
        if (!button || !button->inherits("QQuickAbstractButton") || !button->hasActiveFocus() || !button->isEnabled())
            return false;
        QKeyEvent space(key->type(), Qt::Key_Space, Qt::NoModifier, u" "_s, key->isAutoRepeat());
        QCoreApplication::sendEvent(button, &space);
        return true;
    }
};

// Qt's Tab order enters a list at whichever entry it built first or last, often one in the middle.
// A list that walks its entries in order itself (ViewTabOrder) says where Tab comes in.
class TabEntersListsInOrder final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool tab = key->key() == Qt::Key_Tab && modifiers == Qt::NoModifier;
        const bool backtab = (key->key() == Qt::Key_Backtab && (modifiers & ~Qt::ShiftModifier) == Qt::NoModifier)
                             || (key->key() == Qt::Key_Tab && modifiers == Qt::ShiftModifier);
        if (!tab && !backtab)
            return false;
        const bool forward = tab;
        auto *focus = qobject_cast<QQuickItem *>(watched);
        if (!focus || !focus->hasActiveFocus() || !focus->window() || focus->window()->activeFocusItem() != focus)
            return false;
        QQuickItem *view = nullptr;
        for (QQuickItem *at = focus->nextItemInFocusChain(forward); at && !view; at = at->parentItem())
            if (at->metaObject()->indexOfMethod("enterByTab(QVariant)") >= 0)
                view = at;
        if (!view || view->isAncestorOf(focus))
            return false;
        QVariant entered;
        QMetaObject::invokeMethod(view, "enterByTab", Q_RETURN_ARG(QVariant, entered), Q_ARG(QVariant, forward));
        return entered.toBool();
    }
};

} // namespace

void setUpApplicationLook()
{
    QQuickStyle::setStyle(u"Basic"_s);

    QFont font = QGuiApplication::font();
    // Noto Sans and DejaVu Sans both cover Ukrainian; the first present wins.
    font.setFamilies({u"Noto Sans"_s, u"DejaVu Sans"_s});
    QGuiApplication::setFont(font);

    // Every text is looked up by id: the catalogue must be in place before the first page is
    // built. Start-up switches it to the saved language afterwards.
    AppRoot::current().get<L10n>();

    QGuiApplication::setWindowIcon(QIcon(u":/qt/qml/Tidelark/assets/images/app-icon.png"_s));

    // Both live as long as the application.
    static const bool keyFilters = [] {
        qApp->installEventFilter(new EnterPressesButtons(qApp));
        qApp->installEventFilter(new TabEntersListsInOrder(qApp));
        return true;
    }();
    Q_UNUSED(keyFilters);
}
