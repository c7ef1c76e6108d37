import QtQuick
import Tidelark

// One notice while the backend cannot be reached, instead of a message per failed request.
// What the pages show stays; the notice goes by itself when the backend answers again.
Rectangle {
    id: notice
    objectName: "offlineNotice"
    visible: opacity > 0
    opacity: Connectivity.offline ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 200 } }
    implicitWidth: label.implicitWidth + 32
    implicitHeight: 32
    radius: height / 2
    color: Theme.dark ? Qt.rgba(0.16, 0.16, 0.18, 0.96) : Qt.rgba(1, 1, 1, 0.96)
    border.width: 1
    border.color: Theme.glassBorder

    Row {
        id: label
        anchors.centerIn: parent
        spacing: 8
        ScreenIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "refresh"
            size: 14
            color: Theme.accent
        }
        Text {
            objectName: "offlineNoticeText"
            anchors.verticalCenter: parent.verticalCenter
            text: qsTrId("shell.offline")
            color: Theme.bodyLargeColor
            font.family: Theme.fontFamily
            font.pixelSize: 13
        }
    }
}
