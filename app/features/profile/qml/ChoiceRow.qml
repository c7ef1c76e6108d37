import QtQuick
import QtQuick.Controls
import Tidelark

// A row of a choice list: its label and a trailing mark, a filled check circle when chosen.
AbstractButton {
    id: row

    property string label
    property bool chosen: false

    implicitHeight: 52
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.name: label
    Accessible.checked: chosen

    background: Rectangle {
        color: row.hovered ? (Theme.dark ? Qt.rgba(1, 1, 1, 0.05) : Qt.rgba(0, 0, 0, 0.04)) : "transparent"
        border.width: 0
        border.color: Theme.accentGradientEnd
        radius: 10
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 16
            height: 1
            color: Theme.glassBorder
        }
    }
    contentItem: Item {
        Text {
            anchors.left: parent.left
            anchors.leftMargin: 18
            anchors.right: mark.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: row.label
            elide: Text.ElideRight
            color: Theme.headlineColor
            font.family: Theme.fontFamily
            font.pixelSize: 15
            font.weight: row.chosen ? Font.DemiBold : Font.Normal
        }
        ProfileIcon {
            id: mark
            objectName: "choiceMark"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            name: row.chosen ? "checkCircle" : "circle"
            size: 22
            color: row.chosen ? Theme.accent : Theme.bodyMediumColor
        }
    }
    FocusRing {}
}
