import QtQuick
import Tidelark

// A rounded card holding settings rows one under the other, with thin dividers between them.
Rectangle {
    id: group

    default property alias rows: column.data

    implicitHeight: column.implicitHeight + 8
    radius: 16
    color: Theme.dark ? Qt.rgba(1, 1, 1, 0.05) : Qt.rgba(1, 1, 1, 0.9)
    border.width: 1
    border.color: Theme.glassBorder

    Column {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 4
    }
}
