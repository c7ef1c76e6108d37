import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Tidelark

// The full-width action button of the account pages: the brand gradient with a soft glow;
// `busy` swaps the label for a small spinner. Disabled it loses the gradient and fades.
Button {
    id: control

    property bool busy: false

    implicitHeight: 52
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    opacity: enabled ? 1 : 0.45
    scale: down ? 0.985 : 1
    Behavior on scale { NumberAnimation { duration: 90; easing.type: Easing.OutCubic } }
    Behavior on opacity { NumberAnimation { duration: 150 } }

    contentItem: Item {
        implicitHeight: label.implicitHeight
        Text {
            id: label
            anchors.fill: parent
            visible: !control.busy
            text: control.text
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: 16
            font.weight: Font.DemiBold
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
        BusyIndicator {
            objectName: control.objectName.length > 0 ? control.objectName + "Busy" : ""
            anchors.centerIn: parent
            width: 26
            height: 26
            running: control.busy
            visible: control.busy
        }
    }

    background: Item {
        RectangularGlow {
            anchors.fill: fill
            visible: control.enabled
            glowRadius: control.hovered ? 16 : 11
            spread: 0.12
            cornerRadius: fill.radius + glowRadius
            color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.42)
        }
        Rectangle {
            id: fill
            anchors.fill: parent
            radius: 16
            color: Qt.rgba(1, 1, 1, 0.10)
            gradient: control.enabled ? brand : null
            border.width: 0
            border.color: "white"
            Gradient {
                id: brand
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Theme.accent }
                GradientStop { position: 1; color: Theme.accentGradientEnd }
            }
            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: "white"
                opacity: control.down ? 0.14 : control.hovered ? 0.08 : 0
                Behavior on opacity { NumberAnimation { duration: 100 } }
            }
        }
    }
    FocusRing {}
}
