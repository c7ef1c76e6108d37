import QtQuick
import QtQuick.Controls
import Tidelark

// The round back arrow at the top left of the account pages.
AbstractButton {
    id: control

    implicitWidth: 44
    implicitHeight: 44
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Accessible.name: qsTrId("account.back")
    ToolTip.visible: hovered
    ToolTip.delay: 600
    ToolTip.text: qsTrId("account.back")

    background: Rectangle {
        radius: width / 2
        color: control.down ? Qt.rgba(1, 1, 1, 0.18) : control.hovered ? Qt.rgba(1, 1, 1, 0.12) : Qt.rgba(1, 1, 1, 0.07)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.14)
        Behavior on color { ColorAnimation { duration: 100 } }
    }
    contentItem: Item {
        AccountIcon {
            anchors.centerIn: parent
            name: "back"
            size: 20
            width: size
            height: size
            color: "white"
        }
    }
    FocusRing { radius: width / 2 + gap }
}
