import QtQuick
import QtQuick.Controls
import Tidelark

// The program's slider: a thin track filled with the accent colour up to a small thumb. The
// Basic style fills the track with the palette's dark colour, which vanishes on the dark theme.
Slider {
    id: control
    opacity: enabled ? 1 : 0.45

    background: Rectangle {
        x: control.leftPadding
        y: control.topPadding + control.availableHeight / 2 - height / 2
        implicitWidth: 200
        implicitHeight: 4
        width: control.availableWidth
        height: implicitHeight
        radius: 2
        color: Theme.dark ? Qt.rgba(1, 1, 1, 0.18) : Qt.rgba(0, 0, 0, 0.12)
        Rectangle {
            width: control.visualPosition * parent.width
            height: parent.height
            radius: 2
            color: Theme.accent
        }
    }
    handle: Rectangle {
        x: control.leftPadding + control.visualPosition * (control.availableWidth - width)
        y: control.topPadding + control.availableHeight / 2 - height / 2
        implicitWidth: control.pressed ? 16 : 14
        implicitHeight: implicitWidth
        radius: width / 2
        color: "white"
        border.width: 2
        border.color: Theme.accent
    }
    FocusRing { gap: 1; radius: height / 2 }
}
