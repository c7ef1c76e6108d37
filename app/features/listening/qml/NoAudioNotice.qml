import QtQuick
import Tidelark

// Shown in the dock while the system offers no audio output: playback still runs (the
// position moves), so this says why nothing is heard.
Rectangle {
    id: notice
    objectName: "dockNoAudio"
    visible: !AudioOutputWatch.available
    implicitWidth: content.implicitWidth + 14
    implicitHeight: 18
    radius: height / 2
    color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, Theme.dark ? 0.22 : 0.14)

    Row {
        id: content
        anchors.centerIn: parent
        spacing: 4
        ScreenIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "mute"
            size: 12
            color: Theme.bodyLargeColor
        }
        Text {
            objectName: "dockNoAudioText"
            anchors.verticalCenter: parent.verticalCenter
            text: qsTrId("dock.noAudioOutput")
            color: Theme.bodyLargeColor
            font.family: Theme.fontFamily
            font.pixelSize: 11
        }
    }
}
