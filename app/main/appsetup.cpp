#include "main/appsetup.h"

#include "l10n/l10n.h"

#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QQuickStyle>

using namespace Qt::StringLiterals;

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
}
