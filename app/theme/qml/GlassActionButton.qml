import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Tidelark

// The rounded action button of cards and toolbars. `primary` fills it with the brand gradient,
// `highlighted` tints it with the accent, `compact` makes it smaller; without text it is a
// 40-wide icon button.
Button {
    id: control

    property string iconName
    property bool primary: false
    property bool compact: false

    readonly property bool hasLabel: text.length > 0
    /// Smallest size a label may shrink to; below it the button shows its icon alone.
    readonly property int minimumLabelSize: 11
    // From the label's natural width at the smallest size, so the choice cannot feed back.
    readonly property bool labelFits: !hasLabel || iconName.length === 0
        || label.implicitWidth * minimumLabelSize / labelSize <= availableWidth - iconPart
    readonly property bool showsLabel: hasLabel && labelFits
    readonly property real iconSize: compact ? (hasLabel ? 14 : 15) : 18
    readonly property int labelSize: compact ? 11 : 13
    readonly property bool emphasised: primary || highlighted
    readonly property color contentColor: {
        if (primary)
            return "white";
        if (highlighted)
            return Theme.dark ? Qt.rgba(1, 1, 1, 0.95) : Theme.accent;
        return Theme.dark ? Qt.rgba(1, 1, 1, 0.88) : Theme.ink;
    }

    horizontalPadding: compact ? 6 : 8
    verticalPadding: compact ? 5 : 8
    spacing: compact ? 4 : 6
    // From the label's natural width, never its drawn one, so shrinking to fit cannot feed back.
    readonly property real iconPart: iconName.length > 0 ? iconSize + spacing : 0
    implicitWidth: hasLabel ? Math.ceil(label.implicitWidth) + iconPart + leftPadding + rightPadding : 40
    implicitHeight: Math.max(Math.max(iconSize, label.implicitHeight) + topPadding + bottomPadding, compact ? 26 : 36)
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    opacity: enabled ? 1 : 0.45
    scale: down ? 0.97 : 1

    Behavior on scale { NumberAnimation { duration: 90; easing.type: Easing.OutCubic } }

    FocusRing {}

    ToolTip.delay: 600
    // The icon-only form names itself in its tooltip.
    ToolTip.text: hasLabel ? text : ""
    ToolTip.visible: !showsLabel && hovered && ToolTip.text.length > 0

    contentItem: Item {
        Row {
            anchors.centerIn: parent
            spacing: control.spacing
            Icon {
                id: glyph
                anchors.verticalCenter: parent.verticalCenter
                visible: control.iconName.length > 0
                name: control.iconName
                size: control.iconSize
                width: size
                height: size
                color: control.contentColor
            }
            Text {
                id: label
                objectName: "buttonLabel"
                anchors.verticalCenter: parent.verticalCenter
                visible: control.showsLabel
                text: control.text
                width: Math.max(0, Math.min(implicitWidth, control.availableWidth - control.iconPart))
                maximumLineCount: 1
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: control.minimumLabelSize
                font.family: Theme.fontFamily
                font.pixelSize: control.labelSize
                font.weight: control.emphasised ? Font.DemiBold : Font.Normal
                color: control.contentColor
            }
        }
    }

    background: Item {
        implicitWidth: 40
        implicitHeight: 36

        RectangularGlow {
            anchors.fill: fill
            visible: control.primary && control.enabled
            glowRadius: control.hovered ? 14 : 10
            spread: 0.15
            cornerRadius: fill.radius + glowRadius
            color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.45)
            Behavior on glowRadius { NumberAnimation { duration: 120 } }
        }

        Rectangle {
            id: fill
            anchors.fill: parent
            radius: 12
            gradient: control.primary ? brand : (control.highlighted && Theme.dark ? violet : null)
            color: {
                if (control.highlighted)
                    return Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.12);
                return Theme.dark ? Qt.rgba(1, 1, 1, 0.06) : Qt.rgba(0, 0, 0, 0.04);
            }
            border.width: 1
            border.color: {
                if (control.primary)
                    return "transparent";
                if (control.highlighted)
                    return Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, Theme.dark ? 0.6 : 0.35);
                return Theme.dark ? Qt.rgba(1, 1, 1, 0.12) : Qt.rgba(0, 0, 0, 0.08);
            }

            Gradient {
                id: brand
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Theme.accent }
                GradientStop { position: 1; color: Theme.accentGradientEnd }
            }
            Gradient {
                id: violet
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.55) }
                GradientStop { position: 1; color: Qt.rgba(Theme.accentGradientEnd.r, Theme.accentGradientEnd.g, Theme.accentGradientEnd.b, 0.35) }
            }

            // Hover and press light the button evenly whatever its fill.
            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: Theme.dark || control.primary ? "white" : "black"
                opacity: control.down ? 0.12 : control.hovered ? 0.07 : 0
                Behavior on opacity { NumberAnimation { duration: 100 } }
            }
        }
    }
}
