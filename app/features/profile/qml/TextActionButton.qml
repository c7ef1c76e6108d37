import QtQuick
import QtQuick.Controls
import Tidelark

// A borderless text button in a colour of its own (Save, Cancel, Unlink).
Button {
    id: control

    property color textColor: Theme.accent

    flat: true
    focusPolicy: Qt.StrongFocus
    background: Rectangle {
        implicitHeight: 38
        radius: 10
        color: control.hovered ? Qt.rgba(control.textColor.r, control.textColor.g, control.textColor.b, 0.12) : "transparent"
        border.width: 0
        border.color: Theme.accentGradientEnd
    }
    contentItem: Text {
        text: control.text
        color: control.textColor
        font.family: Theme.fontFamily
        font.pixelSize: 15
        font.bold: true
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    FocusRing {}
}
