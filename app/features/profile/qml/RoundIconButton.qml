import QtQuick
import QtQuick.Controls
import Tidelark

// A round, borderless icon button of the profile screens.
AbstractButton {
    id: control

    property string iconName
    property string tip
    property color iconColor: Theme.accent
    property real diameter: 38

    implicitWidth: diameter
    implicitHeight: diameter
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.name: tip
    ToolTip.visible: tip.length > 0 && hovered
    ToolTip.delay: 600
    ToolTip.text: tip

    background: Rectangle {
        radius: width / 2
        color: control.down ? (Theme.dark ? Qt.rgba(1, 1, 1, 0.14) : Qt.rgba(0, 0, 0, 0.1))
                            : control.hovered ? (Theme.dark ? Qt.rgba(1, 1, 1, 0.08) : Qt.rgba(0, 0, 0, 0.05)) : "transparent"
        border.width: 0
        border.color: Theme.accentGradientEnd
    }
    contentItem: Item {
        ProfileIcon {
            anchors.centerIn: parent
            name: control.iconName
            size: 20
            color: control.iconColor
        }
    }
    FocusRing { radius: width / 2 + gap }
}
