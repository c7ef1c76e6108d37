// Every text style and icon colour of both themes against the backgrounds it is drawn on, by the
// WCAG 2.1 contrast ratio: 4.5:1 for body text, 3:1 for large text (24 px, or 18.66 px bold)
// and icons. Faded elements (listened cards) are blended over their background first, as the
// screen shows them. The picture fallback's faint icon is decoration and not measured.
#include "theme/apptheme.h"

#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

double channel(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &c)
{
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// colour drawn with its own alpha times opacity over an opaque base.
QColor over(const QColor &colour, const QColor &base, double opacity = 1.0)
{
    const double a = colour.alphaF() * opacity;
    return QColor::fromRgbF(float(colour.redF() * a + base.redF() * (1 - a)),
                            float(colour.greenF() * a + base.greenF() * (1 - a)),
                            float(colour.blueF() * a + base.blueF() * (1 - a)));
}

constexpr double bodyText = 4.5;
constexpr double largeText = 3.0;
constexpr double icon = 3.0; // and other graphics a listener needs, such as the focus ring

// The card face the feed and the digest draw on the page: a faint white glass on the dark
// theme, plain white on the light one.
QColor cardFace(const ThemePalette &p)
{
    return p.dark ? over(QColor::fromRgbF(1, 1, 1, 0.06f), p.pageBackground) : QColor(Qt::white);
}

} // namespace

class TestContrast : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void meetsWcagAA_data()
    {
        QTest::addColumn<QColor>("foreground");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<double>("minimum");

        for (const ThemePalette *p : {&darkPalette(), &lightPalette()}) {
            const QString theme = p->dark ? u"dark"_s : u"light"_s;
            const auto row = [&](const QString &what, const QColor &fg, const QColor &bg, double minimum) {
                QTest::newRow(qPrintable(theme + u": "_s + what)) << fg << bg << minimum;
            };
            const double headlineMinimum =
                p->headlineSize >= 24 || (p->headlineSize >= 19 && p->headlineWeight >= 700) ? largeText : bodyText;
            const QColor card = cardFace(*p);
            for (const auto &[where, bg] :
                 {std::pair{u"page"_s, p->pageBackground}, std::pair{u"background"_s, p->background},
                  std::pair{u"surface"_s, p->surface}, std::pair{u"card"_s, card}}) {
                row(u"headline on "_s + where, p->headlineColor, bg, headlineMinimum);
                row(u"body large on "_s + where, p->bodyLargeColor, bg, bodyText);
                row(u"body medium on "_s + where, p->bodyMediumColor, bg, bodyText);
                row(u"secondary on "_s + where, p->secondary, bg, bodyText);
                row(u"error on "_s + where, p->error, bg, bodyText);
                row(u"accent text on "_s + where, p->accentText, bg, bodyText);
                row(u"focus ring on "_s + where, p->focusRing, bg, icon);
            }
            row(u"primary on page"_s, p->primary, p->pageBackground, bodyText);
            row(u"on-primary on primary"_s, p->onPrimary, p->primary, bodyText);
            row(u"on-surface on surface"_s, p->onSurface, p->surface, bodyText);
            row(u"on-background on background"_s, p->onBackground, p->background, bodyText);
            row(u"on-error on error"_s, p->onError, p->error, bodyText);
            row(u"unselected tab on navigation"_s, p->navigationUnselected, p->navigationBackground, bodyText);
            row(u"selected tab on navigation"_s, p->navigationSelected, p->navigationBackground, bodyText);
            // Button labels: white on the accent fill, and on the brand gradient's middle,
            // where a centred label sits.
            row(u"label on accent"_s, Qt::white, p->accent, bodyText);
            row(u"label on brand gradient"_s, Qt::white, over(p->accentGradientEnd, p->accent, 0.5), bodyText);
            // The desktop dock: its title, times, queue counter and chips, and the focus ring of
            // its controls, on its glass over the page.
            const QColor dock = over(p->dockGlass, p->pageBackground);
            row(u"dock title on dock"_s, p->bodyLargeColor, dock, bodyText);
            row(u"dock times on dock"_s, p->bodyMediumColor, dock, bodyText);
            row(u"dock queue counter on dock"_s, p->accentText, dock, bodyText);
            row(u"focus ring on dock"_s, p->focusRing, dock, icon);
            // A listened card fades as a whole over the page: its texts and its face alike.
            const QColor dimmedFace = over(card, p->pageBackground, p->listenedOpacity);
            row(u"listened card, headline"_s, over(p->headlineColor, p->pageBackground, p->listenedOpacity), dimmedFace,
                headlineMinimum);
            row(u"listened card, body"_s, over(p->bodyMediumColor, p->pageBackground, p->listenedOpacity), dimmedFace,
                bodyText);
        }
    }
    void meetsWcagAA()
    {
        QFETCH(QColor, foreground);
        QFETCH(QColor, background);
        QFETCH(double, minimum);
        const double ratio = contrast(foreground, background);
        QVERIFY2(ratio >= minimum, qPrintable(u"%1 on %2: %3:1, needs %4:1"_s.arg(
                                       foreground.name(QColor::HexArgb), background.name(),
                                       QString::number(ratio, 'f', 2), QString::number(minimum))));
    }

    // The measure itself, against the standard's own end points and a published pair.
    void ratioIsTheStandardOne_data()
    {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("expected");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("same colour") << QColor(u"#777777"_s) << QColor(u"#777777"_s) << 1.0;
        QTest::newRow("#767676 on white") << QColor(u"#767676"_s) << QColor(Qt::white) << 4.54;
        QTest::newRow("half white over black")
            << over(QColor::fromRgbF(1, 1, 1, 0.5f), Qt::black) << QColor(Qt::black) << 5.28;
    }
    void ratioIsTheStandardOne()
    {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, expected);
        QVERIFY2(std::abs(contrast(a, b) - expected) < 0.01, qPrintable(QString::number(contrast(a, b))));
    }
};

QTEST_GUILESS_MAIN(TestContrast)
#include "tst_contrast.moc"
