import QtQuick
import Tidelark

// A two-segment switch on a rounded track: the active segment is filled with the accent.
Rectangle {
    id: control

    property var labels: []
    // Bound by the owner, which sets it from activated().
    property int currentIndex: 0
    signal activated(int index)

    implicitHeight: 36
    height: 36
    radius: 18
    color: Qt.rgba(1, 1, 1, Theme.dark ? 0.06 : 0.5)
    border.color: Theme.glassBorder

    Rectangle {
        id: thumb
        y: 3
        height: parent.height - 6
        width: (control.width - 6) / Math.max(1, control.labels.length)
        x: 3 + control.currentIndex * width
        radius: height / 2
        color: Theme.accent
        Behavior on x { NumberAnimation { duration: 160; easing.type: Easing.OutCubic } }
    }

    Row {
        anchors.fill: parent
        anchors.margins: 3
        Repeater {
            model: control.labels
            delegate: Item {
                id: segment
                required property int index
                required property string modelData
                readonly property bool active: control.currentIndex === index
                objectName: control.objectName + "_" + index
                width: (control.width - 6) / Math.max(1, control.labels.length)
                height: parent.height
                // A tab of the switch: Tab reaches it, the arrows step to the other one.
                activeFocusOnTab: true
                Keys.onLeftPressed: if (index > 0) control.activated(index - 1)
                Keys.onRightPressed: if (index < control.labels.length - 1) control.activated(index + 1)
                Keys.onReturnPressed: control.activated(index)
                Keys.onEnterPressed: control.activated(index)
                Keys.onSpacePressed: control.activated(index)
                Accessible.role: Accessible.PageTab
                Accessible.name: modelData
                Accessible.checkable: true
                Accessible.checked: active
                Accessible.onPressAction: control.activated(index)
                FocusRing { gap: 0; radius: height / 2 }
                Text {
                    anchors.centerIn: parent
                    width: parent.width - 12
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    text: segment.modelData
                    color: segment.active ? "white" : Theme.bodyMediumColor
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    font.weight: segment.active ? Font.DemiBold : Font.Normal
                    Behavior on color { ColorAnimation { duration: 160 } }
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    // The owner moves currentIndex; assigning it here would cut its binding.
                    onClicked: control.activated(segment.index)
                }
            }
        }
    }
}
