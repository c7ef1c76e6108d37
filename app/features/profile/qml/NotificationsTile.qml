import QtQuick
import Tidelark

// The notifications row: On or Off after the master switch; opens the settings panel.
SettingsTile {
    id: tile
    objectName: "notificationsTile"

    iconName: "bell"
    title: qsTrId("notif.title")
    value: NotificationService.masterEnabled ? qsTrId("notif.on") : qsTrId("notif.off")
    onClicked: Dialogs.showBlurredDialog(tile, panel, {}, true)

    Component {
        id: panel
        Rectangle {
            property var dialog
            width: Math.min(420, tile.Window.width - 48)
            height: Math.min(640, sheetContent.implicitHeight + 40, tile.Window.height - 48)
            radius: 24
            color: Theme.surface
            border.width: 1
            border.color: Theme.glassBorder
            clip: true
            NotificationsSettingsSheet {
                id: sheetContent
                anchors.fill: parent
                anchors.margins: 20
            }
            RoundIconButton {
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 10
                iconName: "close"
                iconColor: Theme.bodyLargeColor
                tip: qsTrId("dock.close")
                onClicked: if (parent.dialog) parent.dialog.done(undefined)
            }
        }
    }
}
