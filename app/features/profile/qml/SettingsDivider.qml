import QtQuick
import Tidelark

// The thin line between two rows of a settings group.
Rectangle {
    anchors.left: parent ? parent.left : undefined
    anchors.right: parent ? parent.right : undefined
    anchors.leftMargin: 50
    height: 1
    color: Theme.glassBorder
}
