import QtQuick
import QtQuick.Controls
import Tidelark

// The notification switches: the master switch and, while it is on, the three kinds. Checks
// the system permission when shown and whenever the program comes back to the front.
Flickable {
    id: sheet
    objectName: "notificationsSheet"

    implicitHeight: column.implicitHeight
    contentHeight: column.implicitHeight
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    component KindSwitch: Item {
        id: kind
        property string iconName
        property string title
        property string subtitle
        property bool checked
        signal toggled(bool on)
        width: parent ? parent.width : 0
        implicitHeight: Math.max(56, texts.implicitHeight + 16)
        ProfileIcon {
            id: glyph
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            name: kind.iconName
            size: 22
            color: Theme.accent
        }
        Column {
            id: texts
            anchors.left: glyph.right
            anchors.leftMargin: 14
            anchors.right: toggle.left
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                width: parent.width
                text: kind.title
                wrapMode: Text.Wrap
                color: Theme.headlineColor
                font.family: Theme.fontFamily
                font.pixelSize: 15
                font.weight: Font.Medium
            }
            Text {
                width: parent.width
                text: kind.subtitle
                wrapMode: Text.Wrap
                color: Theme.bodyMediumColor
                font.family: Theme.fontFamily
                font.pixelSize: 12
            }
        }
        ProfileSwitch {
            id: toggle
            objectName: kind.objectName + "Switch"
            Accessible.name: kind.title
            Accessible.description: kind.subtitle
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            checked: kind.checked
            onToggled: kind.toggled(checked)
        }
    }

    Column {
        id: column
        width: sheet.width
        spacing: 10

        SheetTitle { text: qsTrId("notif.title"); rightPadding: 40 }
        ProfileSwitch {
            objectName: "notifMasterSwitch"
            width: parent.width
            text: qsTrId("notif.allow")
            checked: NotificationService.masterEnabled
            onToggled: NotificationService.setMasterEnabled(checked)
        }
        Column {
            width: parent.width
            spacing: 4
            visible: NotificationService.masterEnabled
            KindSwitch {
                objectName: "notifDaily"
                iconName: "calendar"
                title: qsTrId("notif.daily")
                subtitle: qsTrId("notif.dailySub")
                checked: NotificationService.dailySegmentsEnabled
                onToggled: on => NotificationService.setDailySegmentsEnabled(on)
            }
            KindSwitch {
                objectName: "notifHot"
                iconName: "flame"
                title: qsTrId("notif.hot")
                subtitle: qsTrId("notif.hotSub")
                checked: NotificationService.superHotNewsEnabled
                onToggled: on => NotificationService.setSuperHotNewsEnabled(on)
            }
            KindSwitch {
                objectName: "notifOriginals"
                iconName: "sparkle"
                title: qsTrId("notif.originals")
                subtitle: qsTrId("notif.originalsSub")
                checked: NotificationService.originalsEnabled
                onToggled: on => NotificationService.setTidelarkOriginalsEnabled(on)
            }
        }
    }

    Connections {
        target: Qt.application
        function onStateChanged() {
            if (Qt.application.state === Qt.ApplicationActive)
                NotificationService.checkSystemPermission();
        }
    }
    Component.onCompleted: Qt.callLater(() => NotificationService.checkSystemPermission())
}
