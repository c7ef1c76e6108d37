import QtQuick
import QtQuick.Controls
import Tidelark

// A round icon button of the dock and players, dimmed when disabled.
AbstractButton {
    id: control
    property string iconName
    property real iconSize: 18
    property bool filled: false
    property real diameter: 36
    property string tip

    implicitWidth: diameter
    implicitHeight: diameter
    focusPolicy: Qt.TabFocus
    hoverEnabled: true
    opacity: enabled ? 1 : 0.35
    scale: down ? 0.94 : 1
    Behavior on scale { NumberAnimation { duration: 90 } }
    Behavior on opacity { NumberAnimation { duration: 120 } }

    ToolTip.visible: tip.length > 0 && hovered
    ToolTip.delay: 600
    ToolTip.text: tip

    background: Rectangle {
        radius: control.filled ? 12 : width / 2
        color: control.filled ? Theme.accent
                              : (control.hovered && control.enabled ? (Theme.dark ? Qt.rgba(1, 1, 1, 0.09) : Qt.rgba(0, 0, 0, 0.06)) : "transparent")
        border.width: control.visualFocus ? 2 : 0
        border.color: Theme.accentGradientEnd
    }
    contentItem: Item {
        ScreenIcon {
            anchors.centerIn: parent
            name: control.iconName
            size: control.iconSize
            color: control.filled ? "white" : Theme.bodyLargeColor
        }
    }
}
