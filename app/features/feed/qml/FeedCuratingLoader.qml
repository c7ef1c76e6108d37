import QtQuick
import Tidelark

// Three pulsing dots while the first load runs, driven by one 1400 ms cycle.
Column {
    id: loader
    spacing: 24

    property real t: 0
    NumberAnimation on t {
        from: 0
        to: 1
        duration: 1400
        loops: Animation.Infinite
        running: loader.visible
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 10
        Repeater {
            model: 3
            Rectangle {
                required property int index
                readonly property real wave: PlayerRules.curatingWave(index, loader.t)
                width: 12
                height: 12
                radius: 6
                color: Theme.accent
                opacity: 0.35 + 0.65 * wave
                scale: 0.6 + 0.4 * wave
            }
        }
    }

    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        text: qsTrId("feed.curating")
        color: Theme.bodyMediumColor
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodyMediumSize
    }
}
