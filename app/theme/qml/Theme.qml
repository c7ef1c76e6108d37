pragma Singleton
import QtQuick
import Tidelark

// The theme in force as screens draw it. On a toggle every colour glides from one theme to
// the other over 200 ms, so a switch never flashes; `dark` flips at once.
Item {
    id: theme

    readonly property AppTheme darkTheme: ThemeBloc.darkTheme
    readonly property AppTheme lightTheme: ThemeBloc.lightTheme
    readonly property AppTheme current: ThemeBloc.theme
    readonly property bool dark: ThemeBloc.dark
    readonly property int transitionMs: 200

    /// 0 shows the dark theme, 1 the light one; in between while switching. Not a binding:
    /// the glide below owns it after the first value.
    property real lightness: 0

    function mix(from, to) {
        const t = lightness;
        return Qt.rgba(from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
                       from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t);
    }

    readonly property color accent: current.accent
    readonly property color accentGradientEnd: current.accentGradientEnd

    readonly property color pageBackground: mix(darkTheme.pageBackground, lightTheme.pageBackground)
    readonly property color surface: mix(darkTheme.surface, lightTheme.surface)
    readonly property color onSurface: mix(darkTheme.onSurface, lightTheme.onSurface)
    readonly property color background: mix(darkTheme.background, lightTheme.background)
    readonly property color onBackground: mix(darkTheme.onBackground, lightTheme.onBackground)
    readonly property color primary: mix(darkTheme.primary, lightTheme.primary)
    readonly property color onPrimary: mix(darkTheme.onPrimary, lightTheme.onPrimary)
    readonly property color secondary: mix(darkTheme.secondary, lightTheme.secondary)
    readonly property color error: mix(darkTheme.error, lightTheme.error)
    readonly property color onError: mix(darkTheme.onError, lightTheme.onError)
    readonly property color navigationBackground: mix(darkTheme.navigationBackground, lightTheme.navigationBackground)
    readonly property color navigationUnselected: mix(darkTheme.navigationUnselected, lightTheme.navigationUnselected)
    readonly property color headlineColor: mix(darkTheme.headlineColor, lightTheme.headlineColor)
    readonly property color bodyLargeColor: mix(darkTheme.bodyLargeColor, lightTheme.bodyLargeColor)
    readonly property color bodyMediumColor: mix(darkTheme.bodyMediumColor, lightTheme.bodyMediumColor)
    readonly property color shimmerBase: mix(darkTheme.shimmerBase, lightTheme.shimmerBase)
    readonly property color shimmerHighlight: mix(darkTheme.shimmerHighlight, lightTheme.shimmerHighlight)
    readonly property color imageFallbackBackground: mix(darkTheme.imageFallbackBackground, lightTheme.imageFallbackBackground)
    readonly property color glassBorder: mix(darkTheme.glassBorder, lightTheme.glassBorder)
    readonly property color accentText: mix(darkTheme.accentText, lightTheme.accentText)
    readonly property color focusRing: mix(darkTheme.focusRing, lightTheme.focusRing)
    readonly property color dockGlass: mix(darkTheme.dockGlass, lightTheme.dockGlass)
    readonly property real listenedOpacity: current.listenedOpacity
    readonly property real imageFallbackIconOpacity: darkTheme.imageFallbackIconOpacity
        + (lightTheme.imageFallbackIconOpacity - darkTheme.imageFallbackIconOpacity) * lightness

    readonly property int headlineSize: current.headlineSize
    readonly property int headlineWeight: current.headlineWeight
    readonly property int bodyLargeSize: current.bodyLargeSize
    readonly property int bodyMediumSize: current.bodyMediumSize

    // Colours that stay the same in both themes.
    readonly property color live: "#E53935"             // live badges, hot stories, the radio's red
    readonly property color liveText: "#FF5A4E"         // red text on the dark chips
    readonly property color confirmed: "#2e9e5b"        // a linked sign-in method
    readonly property color snackError: "#C62828"
    readonly property color snackSuccess: "#2E7D32"
    readonly property color snackNeutral: "#2C2C34"
    readonly property color night: "#0B0A12"            // behind the welcome and onboarding pages
    readonly property color nightError: "#FFB4A9"       // error text on the night background
    readonly property color nightLink: "#A78BFA"        // link text on the night background
    readonly property color titleBar: "#0D0E12"
    readonly property color closeHover: "#E81123"       // the close caption's hover, as on Windows
    readonly property color ink: "#1A1A1A"              // dark text and icons on light glass
    readonly property color inkSoft: "#2A2A2A"
    readonly property color toolTipBase: dark ? snackNeutral : "#FFFFFF"
    readonly property color toolTipText: dark ? "#F2F2F7" : ink

    // The social networks' own colours, behind their marks in the share sheet.
    readonly property color brandX: "#000000"
    readonly property color brandThreads: "#101010"
    readonly property color brandFacebook: "#1877F2"
    readonly property color brandTelegram: "#229ED9"
    readonly property color brandWhatsApp: "#25D366"

    // The onboarding picture's room: the night colours of the motifs' edges, top to bottom.
    readonly property color motifTop: "#160C33"
    readonly property color motifMiddle: "#0F0B19"
    readonly property color motifBottom: "#06050A"

    // The story card is always dark, whatever the theme: its wash, the accent's glow and the
    // shade under its texts.
    readonly property color cardWashStart: "#E60D0D12"
    readonly property color cardWashEnd: "#F2141020"
    readonly property color cardGlow: "#666322E0"
    readonly property color cardShade: "#CC0D0D12"

    // Noto Sans covers Latin and Cyrillic alike; DejaVu Sans stands in where it is missing.
    readonly property string fontFamily: "Noto Sans"

    NumberAnimation {
        id: glide
        target: theme
        property: "lightness"
        duration: theme.transitionMs
        easing.type: Easing.InOutQuad
    }

    Component.onCompleted: lightness = ThemeBloc.dark ? 0 : 1

    Connections {
        target: ThemeBloc
        function onStateChanged() {
            glide.stop();
            glide.from = theme.lightness;
            glide.to = ThemeBloc.dark ? 0 : 1;
            glide.start();
        }
    }
}
