import QtQuick
import QtQuick.Controls
import Tidelark

// A modal sheet rising from the bottom of the item it is given as parent, with a drag
// handle; its content scrolls when taller than the room. Escape or a press outside closes it.
Popup {
    id: sheet

    default property alias content: column.data
    /// The item the sheet rises over (its bottom edge and width).
    property Item area: null
    // Where the area sits in the window, taken when the sheet opens.
    property point origin: Qt.point(0, 0)

    // In the window's overlay, not inside the area: the area's own items own the sheet, and a
    // popup must not outlive the item it is placed in.
    parent: Overlay.overlay
    modal: true
    focus: true
    padding: 0
    width: area ? area.width : 400
    height: Math.min(column.implicitHeight + 44, area ? area.height * 0.9 : 600)
    x: origin.x
    y: origin.y + (area ? area.height : height) - height
    onAboutToShow: if (area) origin = area.mapToItem(null, 0, 0)
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.45) }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 180; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 140 }
    }

    background: Rectangle {
        color: Theme.surface
        radius: 22
        border.width: 1
        border.color: Theme.glassBorder
        // Square bottom corners: the sheet sits on the panel's edge.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 22
            color: parent.color
        }
    }

    contentItem: Item {
        Rectangle {
            id: handle
            anchors.top: parent.top
            anchors.topMargin: 10
            anchors.horizontalCenter: parent.horizontalCenter
            width: 40
            height: 4
            radius: 2
            color: Theme.dark ? Qt.rgba(1, 1, 1, 0.3) : Qt.rgba(0, 0, 0, 0.2)
            // Pulling the handle down far enough closes the sheet.
            DragHandler {
                target: null
                yAxis.enabled: true
                xAxis.enabled: false
                onActiveChanged: if (!active && translation.y > 60) sheet.close()
            }
        }
        Flickable {
            anchors.top: handle.bottom
            anchors.topMargin: 12
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            contentHeight: column.implicitHeight + 18
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            Column {
                id: column
                x: 22
                width: parent.width - 44
                spacing: 14
            }
        }
    }
}
