import QtQuick
import QtQuick.Controls
import Tidelark

// An on/off switch in the accent colour, readable on both themes.
Switch {
    id: control
    focusPolicy: Qt.StrongFocus
    indicator: Rectangle {
        implicitWidth: 46
        implicitHeight: 26
        x: control.width - width - control.rightPadding
        y: control.topPadding + control.availableHeight / 2 - height / 2
        radius: height / 2
        color: control.checked ? Theme.accent : (Theme.dark ? Qt.rgba(1, 1, 1, 0.2) : Qt.rgba(0, 0, 0, 0.18))
        border.width: 0
        border.color: Theme.accentGradientEnd
        Behavior on color { ColorAnimation { duration: 120 } }
        Rectangle {
            x: control.checked ? parent.width - width - 3 : 3
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20
            radius: 10
            color: "white"
            Behavior on x { NumberAnimation { duration: 120; easing.type: Easing.OutCubic } }
        }
    }
    contentItem: Text {
        rightPadding: control.indicator.width + 12
        text: control.text
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        color: Theme.headlineColor
        font.family: Theme.fontFamily
        font.pixelSize: 15
    }
    FocusRing { radius: height / 2 + gap }
}
