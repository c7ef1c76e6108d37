#include "main/appsetup.h"

#include "l10n/l10n.h"

#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickStyle>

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
    L10n::instance();

    QGuiApplication::setWindowIcon(QIcon(u":/qt/qml/Tidelark/assets/images/app-icon.png"_s));

    static auto *enterPresses = [] {
        auto *filter = new EnterPressesButtons(qApp); // lives as long as the application
        qApp->installEventFilter(filter);
        return filter;
    }();
    Q_UNUSED(enterPresses);
}
