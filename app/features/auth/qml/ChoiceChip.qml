import QtQuick
import QtQuick.Controls
import Tidelark

// A selectable chip of the guest welcome page: glassy when off, violet and bold when chosen.
AbstractButton {
    id: control

    property bool chosen: false

    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    horizontalPadding: 18
    verticalPadding: 10
    implicitWidth: label.implicitWidth + leftPadding + rightPadding
    implicitHeight: 42
    Accessible.role: Accessible.CheckBox
    Accessible.checked: chosen

    HoverHandler { cursorShape: Qt.PointingHandCursor }

    contentItem: Text {
        id: label
        text: control.text
        color: "white"
        opacity: control.chosen ? 1 : 0.86
        font.family: Theme.fontFamily
        font.pixelSize: 14
        font.weight: control.chosen ? Font.Bold : Font.Normal
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: height / 2
        color: control.chosen ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.55)
                              : control.hovered ? Qt.rgba(1, 1, 1, 0.12) : Qt.rgba(1, 1, 1, 0.06)
        border.width: 1
        border.color: control.chosen ? Qt.rgba(Theme.accentGradientEnd.r, Theme.accentGradientEnd.g, Theme.accentGradientEnd.b, 0.9)
                      : Qt.rgba(1, 1, 1, 0.16)
        Behavior on color { ColorAnimation { duration: 140 } }
    }
    FocusRing {}
}
