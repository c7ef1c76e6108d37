import QtQuick
import Tidelark

// Play All: a round button (pause while a queue session plays, else the station picture) and
// the count of stories it will play. Button and text do the same.
Item {
    id: banner
    objectName: "playAllBanner"

    property int count: 0
    property bool playing: false
    signal activated()

    implicitHeight: 76
    activeFocusOnTab: true
    Keys.onReturnPressed: activated()
    Keys.onEnterPressed: activated()
    Keys.onSpacePressed: activated()
    Accessible.role: Accessible.Button
    Accessible.name: playing ? qsTrId("a11y.pause") : qsTrId("saved.playAll")
    Accessible.description: qsTrId("saved.playAllCount").arg(count)
    Accessible.onPressAction: activated()
    FocusRing { visible: banner.activeFocus; radius: 20 + gap }

    Rectangle {
        id: frame
        anchors.fill: parent
        radius: 20
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Theme.accent }
            GradientStop { position: 1; color: Theme.accentGradientEnd }
        }
    }

    Row {
        anchors.verticalCenter: parent.verticalCenter
        x: 12
        width: parent.width - 24
        spacing: 12

        Rectangle {
            id: button
            objectName: "playAllButton"
            width: 52
            height: 52
            radius: 26
            color: Qt.rgba(1, 1, 1, 0.22)
            border.color: Qt.rgba(1, 1, 1, 0.5)
            Image {
                id: picture
                anchors.centerIn: parent
                width: 36
                height: 36
                visible: false
                source: "qrc:/qt/qml/Tidelark/assets/images/Tidelark2.png"
                sourceSize: Qt.size(72, 72)
                fillMode: Image.PreserveAspectCrop
            }
            RoundedMask {
                anchors.fill: picture
                visible: !banner.playing
                source: picture
                radius: 18
            }
            Icon {
                anchors.centerIn: parent
                visible: banner.playing
                name: "pause"
                size: 24
                strokeWidth: 2.6
                color: "white"
            }
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - button.width - parent.spacing
            spacing: 2
            Text {
                text: qsTrId("saved.playAll")
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: 17
                font.bold: true
            }
            Text {
                objectName: "playAllCount"
                width: parent.width
                elide: Text.ElideRight
                text: qsTrId("saved.playAllCount").arg(banner.count)
                color: Qt.rgba(1, 1, 1, 0.85)
                font.family: Theme.fontFamily
                font.pixelSize: 12
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        anchors.margins: -3
        radius: frame.radius + 3
        color: "transparent"
        border.width: 2
        border.color: Theme.accent
        visible: banner.activeFocus
    }

    MouseArea {
        objectName: "playAllArea"
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: banner.activated()
    }
}
