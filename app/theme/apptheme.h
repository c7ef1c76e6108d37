/*
 * Holds a theme's colours, text sizes and opacities in a plain struct and exposes them to QML
 * through a read-only QObject. C++ can read ThemePalette directly, while QML goes through
 * AppTheme, whose property getters each return one field of its own copy of the palette. The
 * properties are CONSTANT and have no notify signal, so a theme must not change after
 * construction; switching themes means handing QML the other AppTheme object. A new colour needs a
 * field in the struct, a value in both palettes, a property and a getter.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

/// The colours and text styles of one theme. Plain values, so C++ can use them directly.
struct ThemePalette
{
    // A flag for code that branches on the theme; it does not select or alter any of the colours
    // below.
    bool dark = true;

    // Brand, the same in both themes.
    QColor accent;
    // The dark theme also uses this for its focus ring.
    QColor accentGradientEnd;

    // Not the same as background or surface: in both themes it is the darkest of the three.
    QColor pageBackground;
    QColor appBarBackground;
    // Not the brand colour, which is accent: this is white in the dark theme and near-black in the
    // light one.
    QColor primary;
    // Black on the dark theme's white primary, white on the light theme's near-black one, so the
    // pair has to be changed together.
    QColor onPrimary;
    // The same grey as navigationUnselected in both themes, but written out separately in each
    // palette.
    QColor secondary;
    QColor onSecondary;
    QColor error;
    QColor onError;
    QColor surface;
    QColor onSurface;
    QColor background;
    QColor onBackground;

    // Equal to pageBackground in both themes but set on its own, so to keep the two matching,
    // change both.
    QColor navigationBackground;
    // The accent itself in the light theme and a lighter shade of it in the dark one, where
    // accentText is copied from it.
    QColor navigationSelected;
    QColor navigationUnselected;

    QColor headlineColor;
    // Neither palette sets the sizes and the weight, so these defaults apply to both themes.
    int headlineSize = 24;
    // 700 is bold on the usual scale of font weights, where 400 is normal.
    int headlineWeight = 700;
    QColor bodyLargeColor;
    int bodyLargeSize = 16;
    QColor bodyMediumColor;
    int bodyMediumSize = 14;

    // Shared visual elements.
    QColor shimmerBase;
    // The lighter of the two shimmer colours in both themes.
    QColor shimmerHighlight;
    QColor imageFallbackBackground;
    // Ranges from 0, invisible, to 1, opaque; the light theme lowers it to 0.40.
    qreal imageFallbackIconOpacity = 0.55;
    // Mostly transparent, so its visible colour depends on what it is drawn over.
    QColor glassBorder;
    // The accent as text and small icons on the page (links, counters).
    QColor accentText;
    // The keyboard focus ring, drawn over the page background.
    QColor focusRing;
    // The desktop dock's translucent bar over the page background.
    QColor dockGlass;
    // How far a listened card fades; its texts still read at full contrast.
    qreal listenedOpacity = 0.85;

    // Compares member by member, so two palettes are equal only when every colour, size and
    // opacity matches.
    bool operator==(const ThemePalette &) const = default;
};

// Refers to a static object, so callers may keep the reference instead of copying the palette.
[[nodiscard]] const ThemePalette &darkPalette();
[[nodiscard]] const ThemePalette &lightPalette();

/// One of the two themes as QML sees it: constant properties over a ThemePalette.
/// Reached through ThemeBloc.theme (the one in force), ThemeBloc.darkTheme and ThemeBloc.lightTheme.
class AppTheme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Themes come from ThemeBloc")
    Q_PROPERTY(bool dark READ dark CONSTANT)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor accentGradientEnd READ accentGradientEnd CONSTANT)
    Q_PROPERTY(QColor pageBackground READ pageBackground CONSTANT)
    Q_PROPERTY(QColor appBarBackground READ appBarBackground CONSTANT)
    Q_PROPERTY(QColor primary READ primary CONSTANT)
    Q_PROPERTY(QColor onPrimary READ onPrimary CONSTANT)
    Q_PROPERTY(QColor secondary READ secondary CONSTANT)
    Q_PROPERTY(QColor onSecondary READ onSecondary CONSTANT)
    Q_PROPERTY(QColor error READ error CONSTANT)
    Q_PROPERTY(QColor onError READ onError CONSTANT)
    Q_PROPERTY(QColor surface READ surface CONSTANT)
    Q_PROPERTY(QColor onSurface READ onSurface CONSTANT)
    Q_PROPERTY(QColor background READ background CONSTANT)
    Q_PROPERTY(QColor onBackground READ onBackground CONSTANT)
    Q_PROPERTY(QColor navigationBackground READ navigationBackground CONSTANT)
    Q_PROPERTY(QColor navigationSelected READ navigationSelected CONSTANT)
    Q_PROPERTY(QColor navigationUnselected READ navigationUnselected CONSTANT)
    Q_PROPERTY(QColor headlineColor READ headlineColor CONSTANT)
    Q_PROPERTY(int headlineSize READ headlineSize CONSTANT)
    Q_PROPERTY(int headlineWeight READ headlineWeight CONSTANT)
    Q_PROPERTY(QColor bodyLargeColor READ bodyLargeColor CONSTANT)
    Q_PROPERTY(int bodyLargeSize READ bodyLargeSize CONSTANT)
    Q_PROPERTY(QColor bodyMediumColor READ bodyMediumColor CONSTANT)
    Q_PROPERTY(int bodyMediumSize READ bodyMediumSize CONSTANT)
    Q_PROPERTY(QColor shimmerBase READ shimmerBase CONSTANT)
    Q_PROPERTY(QColor shimmerHighlight READ shimmerHighlight CONSTANT)
    Q_PROPERTY(QColor imageFallbackBackground READ imageFallbackBackground CONSTANT)
    Q_PROPERTY(qreal imageFallbackIconOpacity READ imageFallbackIconOpacity CONSTANT)
    Q_PROPERTY(QColor glassBorder READ glassBorder CONSTANT)
    Q_PROPERTY(QColor accentText READ accentText CONSTANT)
    Q_PROPERTY(QColor focusRing READ focusRing CONSTANT)
    Q_PROPERTY(QColor dockGlass READ dockGlass CONSTANT)
    Q_PROPERTY(qreal listenedOpacity READ listenedOpacity CONSTANT)
public:
    /// The two themes; they live for the run.
    [[nodiscard]] static AppTheme *darkTheme();
    // Each call returns the same object, so comparing pointers is enough to tell the themes apart.
    [[nodiscard]] static AppTheme *lightTheme();

    // The whole palette for C++ callers; the reference stays valid as long as the theme does.
    [[nodiscard]] const ThemePalette &palette() const { return m_palette; }

    [[nodiscard]] bool dark() const { return m_palette.dark; }
    // The property getters only copy a field, so QML may read them as often as it likes.
    [[nodiscard]] QColor accent() const { return m_palette.accent; }
    [[nodiscard]] QColor accentGradientEnd() const { return m_palette.accentGradientEnd; }
    [[nodiscard]] QColor pageBackground() const { return m_palette.pageBackground; }
    [[nodiscard]] QColor appBarBackground() const { return m_palette.appBarBackground; }
    [[nodiscard]] QColor primary() const { return m_palette.primary; }
    [[nodiscard]] QColor onPrimary() const { return m_palette.onPrimary; }
    [[nodiscard]] QColor secondary() const { return m_palette.secondary; }
    [[nodiscard]] QColor onSecondary() const { return m_palette.onSecondary; }
    [[nodiscard]] QColor error() const { return m_palette.error; }
    [[nodiscard]] QColor onError() const { return m_palette.onError; }
    [[nodiscard]] QColor surface() const { return m_palette.surface; }
    [[nodiscard]] QColor onSurface() const { return m_palette.onSurface; }
    [[nodiscard]] QColor background() const { return m_palette.background; }
    [[nodiscard]] QColor onBackground() const { return m_palette.onBackground; }
    [[nodiscard]] QColor navigationBackground() const { return m_palette.navigationBackground; }
    [[nodiscard]] QColor navigationSelected() const { return m_palette.navigationSelected; }
    [[nodiscard]] QColor navigationUnselected() const { return m_palette.navigationUnselected; }
    [[nodiscard]] QColor headlineColor() const { return m_palette.headlineColor; }
    [[nodiscard]] int headlineSize() const { return m_palette.headlineSize; }
    [[nodiscard]] int headlineWeight() const { return m_palette.headlineWeight; }
    [[nodiscard]] QColor bodyLargeColor() const { return m_palette.bodyLargeColor; }
    [[nodiscard]] int bodyLargeSize() const { return m_palette.bodyLargeSize; }
    [[nodiscard]] QColor bodyMediumColor() const { return m_palette.bodyMediumColor; }
    [[nodiscard]] int bodyMediumSize() const { return m_palette.bodyMediumSize; }
    [[nodiscard]] QColor shimmerBase() const { return m_palette.shimmerBase; }
    [[nodiscard]] QColor shimmerHighlight() const { return m_palette.shimmerHighlight; }
    [[nodiscard]] QColor imageFallbackBackground() const { return m_palette.imageFallbackBackground; }
    [[nodiscard]] qreal imageFallbackIconOpacity() const { return m_palette.imageFallbackIconOpacity; }
    [[nodiscard]] QColor glassBorder() const { return m_palette.glassBorder; }
    [[nodiscard]] QColor accentText() const { return m_palette.accentText; }
    [[nodiscard]] QColor focusRing() const { return m_palette.focusRing; }
    // Has an alpha of 0.86 in both themes, so a little of the page shows through.
    [[nodiscard]] QColor dockGlass() const { return m_palette.dockGlass; }
    [[nodiscard]] qreal listenedOpacity() const { return m_palette.listenedOpacity; }

private:
    // Private, so that darkTheme() and lightTheme() stay the only makers of themes.
    explicit AppTheme(const ThemePalette &palette);
    // A copy, so the theme does not depend on the lifetime of the palette it was built from.
    ThemePalette m_palette;
};
