import QtQuick
import Tidelark

// Draws SnackBar's message at the bottom of the window: red for errors, green for success,
// dark for everything else. A click dismisses it.
Item {
    id: view

    readonly property int kind: SnackBar.kind
    readonly property color barColor: kind === SnackBar.Error ? Theme.snackError
                                      : kind === SnackBar.Success ? Theme.snackSuccess : Theme.snackNeutral
    readonly property string iconName: kind === SnackBar.Error ? "alert"
                                       : kind === SnackBar.Success ? "check" : "info"

    implicitHeight: bar.height + 24
    visible: bar.opacity > 0

    Rectangle {
        id: bar
        objectName: "snackBar"
        anchors.horizontalCenter: parent.horizontalCenter
        y: SnackBar.showing ? 0 : 16
        width: Math.min(view.width - 48, Math.max(280, row.implicitWidth + 32))
        height: Math.max(48, message.implicitHeight + 24)
        radius: 12
        color: view.barColor
        opacity: SnackBar.showing ? 1 : 0
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.08)

        // The message is also spoken (LiveAnnouncer); Tab reaches the bar while it shows, and
        // Enter, Space or Escape dismiss it.
        activeFocusOnTab: SnackBar.showing
        Keys.onReturnPressed: SnackBar.hide()
        Keys.onEnterPressed: SnackBar.hide()
        Keys.onSpacePressed: SnackBar.hide()
        Keys.onEscapePressed: SnackBar.hide()
        Accessible.role: Accessible.AlertMessage
        Accessible.name: SnackBar.message
        Accessible.description: qsTrId("a11y.dismissMessage")
        Accessible.onPressAction: SnackBar.hide()
        FocusRing { visible: bar.activeFocus; radius: 12 + gap }

        Behavior on y { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }
        Behavior on opacity { NumberAnimation { duration: 180 } }
        Behavior on color { ColorAnimation { duration: 120 } }

        Row {
            id: row
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: view.iconName
                size: 20
                width: size
                height: size
                color: "white"
            }
            Text {
                id: message
                objectName: "snackMessage"
                anchors.verticalCenter: parent.verticalCenter
                width: row.width - 32
                text: SnackBar.message
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }
        }

        MouseArea {
            anchors.fill: parent
            enabled: SnackBar.showing
            cursorShape: Qt.PointingHandCursor
            onClicked: SnackBar.hide()
        }
    }
}
