import QtQuick
import QtQuick.Controls
import Tidelark

// One row of a settings group: icon, title, an optional value cut with an ellipsis at the
// end, and a chevron. The whole row is the button.
AbstractButton {
    id: tile

    property string iconName
    property string title
    property string value
    property bool showChevron: true

    implicitHeight: 54
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.name: title
    Accessible.description: value

    background: Rectangle {
        color: tile.down ? (Theme.dark ? Qt.rgba(1, 1, 1, 0.08) : Qt.rgba(0, 0, 0, 0.06))
                         : tile.hovered ? (Theme.dark ? Qt.rgba(1, 1, 1, 0.04) : Qt.rgba(0, 0, 0, 0.03)) : "transparent"
        border.width: 0
        border.color: Theme.accentGradientEnd
        radius: 12
    }

    contentItem: Item {
        ProfileIcon {
            id: glyph
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            name: tile.iconName
            size: 20
            color: Theme.accent
        }
        Text {
            id: titleText
            anchors.left: glyph.right
            anchors.leftMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, parent.width * 0.6)
            text: tile.title
            elide: Text.ElideRight
            color: Theme.headlineColor
            font.family: Theme.fontFamily
            font.pixelSize: 15
            font.weight: Font.Medium
        }
        Text {
            objectName: "tileValue"
            anchors.left: titleText.right
            anchors.leftMargin: 12
            anchors.right: chevron.left
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            visible: tile.value.length > 0
            text: tile.value
            horizontalAlignment: Text.AlignRight
            elide: Text.ElideRight
            color: Theme.bodyMediumColor
            font.family: Theme.fontFamily
            font.pixelSize: 14
        }
        ProfileIcon {
            id: chevron
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            name: "chevronRight"
            size: tile.showChevron ? 16 : 0
            visible: tile.showChevron
            color: Theme.bodyMediumColor
        }
    }
    FocusRing {}
}
