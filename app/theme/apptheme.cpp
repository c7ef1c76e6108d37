/*
 * Builds the dark and the light palette and wraps each in an AppTheme for QML. Each palette is a
 * function-local static filled on first use, and each theme is a heap object made once from its
 * palette and never deleted. Fields that neither builder sets, such as the text sizes and
 * listenedOpacity, keep the defaults of ThemePalette.
 */
#include "theme/apptheme.h"

#include <QJSEngine>

namespace {

// QRgb is laid out as 0xAARRGGBB: FF is full opacity, then red 0x63, green 0x22 and blue 0xE0. A
// value written without the leading FF would be fully transparent through fromRgba.
constexpr QRgb brandAccent = 0xFF6322E0;
constexpr QRgb brandGradientEnd = 0xFF7B91F8;

// Grey 900 and grey 800 of the standard (Material) grey scale.
constexpr QRgb grey900 = 0xFF212121;
constexpr QRgb grey800 = 0xFF424242;

ThemePalette makeDark()
{
    ThemePalette p;
    p.dark = true;
    p.accent = QColor::fromRgba(brandAccent);
    p.accentGradientEnd = QColor::fromRgba(brandGradientEnd);
    p.pageBackground = QColor::fromRgba(0xFF000000);
    // Zero alpha, so whatever lies behind the bar shows through.
    p.appBarBackground = Qt::transparent;
    p.primary = QColor::fromRgba(0xFFFFFFFF);
    p.onPrimary = QColor::fromRgba(0xFF000000);
    p.secondary = QColor::fromRgba(0xFF8E8E93);
    p.onSecondary = QColor::fromRgba(0xFF000000);
    p.error = QColor::fromRgba(0xFFCF6679);
    p.onError = QColor::fromRgba(0xFF000000);
    p.surface = QColor::fromRgba(0xFF1C1C1E);
    p.onSurface = QColor::fromRgba(0xFFFFFFFF);
    p.background = QColor::fromRgba(0xFF121212);
    p.onBackground = QColor::fromRgba(0xFFFFFFFF);
    p.navigationBackground = QColor::fromRgba(0xFF000000);
    // The accent, lighter, so it reads on black.
    p.navigationSelected = QColor::fromRgba(0xFF9C73EB);
    p.navigationUnselected = QColor::fromRgba(0xFF8E8E93);
    p.headlineColor = QColor::fromRgba(0xFFFFFFFF);
    p.bodyLargeColor = QColor::fromRgba(0xFFFFFFFF);
    // A touch lighter than the secondary grey, so it still reads on a faded listened card.
    p.bodyMediumColor = QColor::fromRgba(0xFF939398);
    p.shimmerBase = QColor::fromRgba(grey900);
    p.shimmerHighlight = QColor::fromRgba(grey800);
    p.imageFallbackBackground = QColor::fromRgba(0xFF1C1C1E);
    p.imageFallbackIconOpacity = 0.55;
    p.glassBorder = QColor::fromRgbF(1, 1, 1, 0.12f);
    // Copied from a field set above, so navigationSelected must be assigned before this line;
    // otherwise accentText would be an invalid colour. The same holds for focusRing and
    // accentGradientEnd.
    p.accentText = p.navigationSelected;
    p.focusRing = p.accentGradientEnd;
    p.dockGlass = QColor::fromRgbF(0.09f, 0.09f, 0.1f, 0.86f);
    return p;
}

ThemePalette makeLight()
{
    ThemePalette p;
    p.dark = false;
    p.accent = QColor::fromRgba(brandAccent);
    p.accentGradientEnd = QColor::fromRgba(brandGradientEnd);
    p.pageBackground = QColor::fromRgba(0xFFF8F9FA);
    p.appBarBackground = Qt::transparent;
    p.primary = QColor::fromRgba(0xFF1A1A1A);
    p.onPrimary = QColor::fromRgba(0xFFFFFFFF);
    p.secondary = QColor::fromRgba(0xFF6A727A);
    p.onSecondary = QColor::fromRgba(0xFF000000);
    p.error = QColor::fromRgba(0xFFB00020);
    p.onError = QColor::fromRgba(0xFFFFFFFF);
    p.surface = QColor::fromRgba(0xFFFFFFFF);
    p.onSurface = QColor::fromRgba(0xFF000000);
    p.background = QColor::fromRgba(0xFFFFFFFF);
    p.onBackground = QColor::fromRgba(0xFF000000);
    p.navigationBackground = QColor::fromRgba(0xFFF8F9FA);
    p.navigationSelected = p.accent;
    p.navigationUnselected = QColor::fromRgba(0xFF6A727A);
    p.headlineColor = QColor::fromRgba(0xFF1A1A1A);
    p.bodyLargeColor = QColor::fromRgba(0xFF1A1A1A);
    // Dark enough to read on a faded listened card too.
    p.bodyMediumColor = QColor::fromRgba(0xFF545B62);
    p.shimmerBase = QColor::fromRgba(0xFFE9ECEF);
    p.shimmerHighlight = QColor::fromRgba(0xFFF4F6F8);
    p.imageFallbackBackground = QColor::fromRgba(0xFFEDEFF2);
    p.imageFallbackIconOpacity = 0.40;
    // Black at 6 percent where the dark theme has white at 12 percent, since a white border would
    // vanish on this theme's white surface.
    p.glassBorder = QColor::fromRgbF(0, 0, 0, 0.06f);
    // The brand accent serves as text unchanged here, while the dark theme takes a lighter shade.
    p.accentText = p.accent;
    p.focusRing = p.accent;
    p.dockGlass = QColor::fromRgbF(1, 1, 1, 0.86f);
    return p;
}

// Returns its argument so that it can wrap the new expression inside a static initialiser.
AppTheme *runLived(AppTheme *theme)
{
    // Handed to QML without a parent: keep the JS engine from collecting it.
    QJSEngine::setObjectOwnership(theme, QJSEngine::CppOwnership);
    return theme;
}

} // namespace

const ThemePalette &darkPalette()
{
    // Initialised on the first call, exactly once even if several threads call together.
    static const ThemePalette palette = makeDark();
    return palette;
}

const ThemePalette &lightPalette()
{
    static const ThemePalette palette = makeLight();
    return palette;
}

AppTheme::AppTheme(const ThemePalette &palette)
    : m_palette(palette)
{
}

AppTheme *AppTheme::darkTheme()
{
    // The QObject belongs to the thread that makes the first call.
    static AppTheme *theme = runLived(new AppTheme(darkPalette()));
    return theme;
}

AppTheme *AppTheme::lightTheme()
{
    static AppTheme *theme = runLived(new AppTheme(lightPalette()));
    return theme;
}
