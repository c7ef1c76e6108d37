import QtQuick
import QtQuick.Controls
import Tidelark

// Edits the display name (and shows the e-mail): Save appears only while a field differs from
// the profile, and sends the change before closing; the back arrow closes without saving.
Item {
    id: page
    objectName: "editProfilePage"

    signal closeRequested()

    readonly property bool dirty: nameField.text !== ProfileBloc.userName || emailField.text !== ProfileBloc.userEmail

    function save() {
        ProfileBloc.updateProfile(nameField.text, emailField.text);
        page.closeRequested();
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.surface
    }

    SubPageHeader {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: qsTrId("profile.edit")
        actionText: qsTrId("profile.save")
        actionVisible: page.dirty
        onBackRequested: page.closeRequested()
        onActionTriggered: page.save()
    }

    Flickable {
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: body.implicitHeight + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: body
            x: 24
            width: parent.width - 48
            spacing: 18
            topPadding: 12

            Item {
                width: parent.width
                height: 128
                Rectangle {
                    id: avatar
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 120
                    height: 120
                    radius: 60
                    gradient: Gradient {
                        GradientStop { position: 0; color: Theme.accent }
                        GradientStop { position: 1; color: Theme.accentGradientEnd }
                    }
                    Text {
                        objectName: "avatarInitials"
                        anchors.centerIn: parent
                        width: parent.width - 16
                        horizontalAlignment: Text.AlignHCenter
                        text: ProfileRules.initials(nameField.text)
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 14
                        color: "white"
                        font.family: Theme.fontFamily
                        font.pixelSize: 40
                        font.bold: true
                    }
                    // A camera badge: decoration only.
                    Rectangle {
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        width: 34
                        height: 34
                        radius: 17
                        color: Theme.surface
                        border.width: 2
                        border.color: Theme.accent
                        ProfileIcon {
                            anchors.centerIn: parent
                            name: "camera"
                            size: 18
                            color: Theme.accent
                        }
                    }
                }
            }

            ProfileTextField {
                id: nameField
                objectName: "editName"
                width: parent.width
                label: qsTrId("profile.fullName")
                Component.onCompleted: text = ProfileBloc.userName
                onAccepted: if (page.dirty) page.save()
            }
            ProfileTextField {
                id: emailField
                objectName: "editEmail"
                width: parent.width
                label: qsTrId("profile.email")
                inputHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                Component.onCompleted: text = ProfileBloc.userEmail
            }
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: qsTrId("profile.editNote")
                color: Theme.bodyMediumColor
                font.family: Theme.fontFamily
                font.pixelSize: 13
            }
        }
    }

    Keys.onEscapePressed: page.closeRequested()
    Component.onCompleted: nameField.field.forceActiveFocus()
}
