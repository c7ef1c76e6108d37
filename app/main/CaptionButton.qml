import QtQuick
import QtQuick.Controls
import Tidelark

// One of the title bar's window buttons. The close button lights red with a white glyph.
AbstractButton {
    id: button

    property string iconName
    property bool danger: false
    property string tip

    readonly property color hoverColor: danger ? Theme.closeHover : Qt.rgba(1, 1, 1, 0.12)

    implicitWidth: 46
    implicitHeight: 38
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    Accessible.name: tip

    ToolTip.text: tip
    ToolTip.delay: 600
    ToolTip.visible: hovered && tip.length > 0

    background: Rectangle {
        color: button.hovered || button.down ? button.hoverColor
                                             : Qt.rgba(button.hoverColor.r, button.hoverColor.g, button.hoverColor.b, 0)
        opacity: button.down && !button.danger ? 0.7 : 1
        Behavior on color { ColorAnimation { duration: 80 } }
    }

    contentItem: Item {
        Icon {
            anchors.centerIn: parent
            name: button.iconName
            size: 16
            width: size
            height: size
            strokeWidth: 1.3
            color: button.danger && (button.hovered || button.down) ? "white" : Qt.rgba(1, 1, 1, 0.82)
        }
    }
    FocusRing { gap: -2; radius: 2 }
}
