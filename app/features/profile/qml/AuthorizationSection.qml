import QtQuick
import QtQuick.Controls
import Tidelark

// The signed-in account's sign-in methods: Apple and Google (unlink only; linking is done in
// the mobile apps), the password and the e-mail, with a pending e-mail change.
Column {
    id: section
    objectName: "authorizationSection"

    /// The item the sheets rise over (the profile page).
    property Item sheetParent: null
    readonly property SignInMethods methods: SignInMethods {
        onConfirmUnlink: (provider, label) => section.askUnlink(provider, label)
    }
    readonly property bool busy: methods.busyKey.length > 0

    function askUnlink(provider, label) {
        const dialog = Dialogs.showBlurredDialog(section, unlinkQuestion, { provider: provider, label: label }, true);
        dialog.finished.connect(result => {
            if (result === true)
                section.methods.unlink(provider);
        });
    }

    spacing: 10

    SectionHeading { text: qsTrId("methods.title") }

    Row {
        width: parent.width
        spacing: 10
        ProfileIcon {
            name: "info"
            size: 18
            color: Theme.bodyMediumColor
        }
        Text {
            objectName: "desktopNotice"
            width: parent.width - 28
            wrapMode: Text.Wrap
            text: qsTrId("methods.desktopNotice")
            color: Theme.bodyMediumColor
            font.family: Theme.fontFamily
            font.pixelSize: 12
        }
    }

    component ProviderRow: AbstractButton {
        id: row
        property string provider
        property string label
        Accessible.name: label
        property bool connected
        property SignInMethods methods
        readonly property bool canUnlink: connected && methods && methods.identityCount >= 2
        readonly property bool rowBusy: methods !== null && methods.busyKey === "unlink-" + provider
        width: parent ? parent.width : 0
        implicitHeight: 54
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        onClicked: methods.tapProvider(provider)
        background: Rectangle {
            radius: 12
            color: row.hovered && row.connected ? (Theme.dark ? Qt.rgba(1, 1, 1, 0.04) : Qt.rgba(0, 0, 0, 0.03)) : "transparent"
        }
        FocusRing { gap: 0 }
        contentItem: Item {
            ProfileIcon {
                id: glyph
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                name: row.provider
                size: 20
                color: Theme.headlineColor
            }
            Text {
                anchors.left: glyph.right
                anchors.leftMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                text: row.label
                color: Theme.headlineColor
                font.family: Theme.fontFamily
                font.pixelSize: 15
                font.weight: Font.Medium
            }
            BusyIndicator {
                objectName: row.provider + "Busy"
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                width: 24
                height: 24
                running: row.rowBusy
                visible: row.rowBusy
            }
            Rectangle {
                objectName: row.provider + "Connected"
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                visible: row.connected && !row.rowBusy
                height: 28
                width: badge.implicitWidth + 20
                radius: 14
                color: Qt.rgba(0.2, 0.7, 0.4, 0.16)
                Row {
                    id: badge
                    anchors.centerIn: parent
                    spacing: 5
                    ProfileIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "checkCircle"
                        size: 15
                        color: Theme.confirmed
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTrId("methods.connected")
                        color: Theme.confirmed
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                        font.bold: true
                    }
                    ProfileIcon {
                        objectName: row.provider + "UnlinkMark"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: row.canUnlink
                        name: "close"
                        size: row.canUnlink ? 13 : 0
                        color: Theme.bodyMediumColor
                    }
                }
            }
            // Linking needs the mobile apps for now: the button does nothing.
            Text {
                objectName: row.provider + "Connect"
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                visible: !row.connected && !row.rowBusy
                text: qsTrId("methods.connect")
                color: Theme.bodyMediumColor
                font.family: Theme.fontFamily
                font.pixelSize: 14
                font.bold: true
            }
        }
    }

    SettingsGroup {
        width: parent.width
        ProviderRow {
            objectName: "appleRow"
            provider: "apple"
            label: "Apple"
            methods: section.methods
            connected: section.methods.hasApple
        }
        SettingsDivider {}
        ProviderRow {
            objectName: "googleRow"
            provider: "google"
            label: "Google"
            methods: section.methods
            connected: section.methods.hasGoogle
        }
        SettingsDivider {}
        SettingsTile {
            objectName: "passwordRow"
            width: parent.width
            iconName: "key"
            title: section.methods.hasEmail ? qsTrId("methods.changePassword") : qsTrId("methods.setAccountPassword")
            onClicked: if (!section.busy) passwordSheet.open()
        }
        SettingsDivider {}
        SettingsTile {
            objectName: "emailRow"
            width: parent.width
            iconName: "mail"
            title: qsTrId("methods.changeEmail")
            value: section.methods.email.length > 0 ? section.methods.email : "—"
            onClicked: if (!section.busy) emailSheet.open()
        }
        Row {
            objectName: "pendingEmail"
            visible: section.methods.pendingEmail.length > 0
            x: 16
            width: parent.width - 32
            height: visible ? 36 : 0
            spacing: 8
            ProfileIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "info"
                size: 16
                color: Theme.accent
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 24
                elide: Text.ElideRight
                text: qsTrId("methods.pending").arg(section.methods.pendingEmail)
                color: Theme.bodyLargeColor
                font.family: Theme.fontFamily
                font.pixelSize: 13
            }
        }
    }

    EmailChangeSheet {
        id: emailSheet
        area: section.sheetParent
        methods: section.methods
    }
    PasswordSheet {
        id: passwordSheet
        area: section.sheetParent
        methods: section.methods
    }

    Component {
        id: unlinkQuestion
        Rectangle {
            id: box
            objectName: "unlinkQuestion"
            property var dialog
            property string provider
            property string label
            width: 360
            height: questionColumn.implicitHeight + 40
            radius: 20
            color: Theme.surface
            border.width: 1
            border.color: Theme.glassBorder
            Column {
                id: questionColumn
                anchors.fill: parent
                anchors.margins: 20
                spacing: 14
                SheetTitle { text: qsTrId("methods.unlink") }
                Text {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: qsTrId("methods.unlinkQuestion").arg(box.label)
                    color: Theme.bodyLargeColor
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                }
                Row {
                    anchors.right: parent.right
                    spacing: 8
                    TextActionButton {
                        objectName: "unlinkCancel"
                        text: qsTrId("methods.cancel")
                        textColor: Theme.bodyLargeColor
                        onClicked: box.dialog.done(false)
                    }
                    TextActionButton {
                        objectName: "unlinkConfirm"
                        text: qsTrId("methods.unlink")
                        textColor: Theme.error
                        onClicked: box.dialog.done(true)
                    }
                }
            }
        }
    }
}
