import QtQuick
import QtQuick.Controls

ApplicationWindow {
    width: 1300
    height: 820
    visible: true
    title: "Minimal window"

    ListView {
        anchors.fill: parent
        model: 200
        delegate: Text {
            required property int index
            width: ListView.view.width
            height: 32
            text: "Row " + index
        }
    }
}
