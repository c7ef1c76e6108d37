import QtQuick
import Tidelark

// Three accent bars bouncing with the artwork's pulse.
Rectangle {
    id: badge
    /// The pulse's position between its bounds, 0-1.
    property real t: 0
    width: 32
    height: 30
    radius: 8
    color: Qt.rgba(0, 0, 0, 0.55)

    Row {
        anchors.centerIn: parent
        spacing: 3
        height: 20
        Repeater {
            model: [10, 20, 14]
            Rectangle {
                required property int index
                required property int modelData
                width: 4
                radius: 2
                anchors.bottom: parent.bottom
                height: PlayerRules.equaliserBar(modelData, index, badge.t)
                color: Theme.accent
            }
        }
    }
}
