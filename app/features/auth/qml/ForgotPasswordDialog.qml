import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tidelark

// The forgot-password dialog's content, shown with Dialogs.showBlurredDialog. It closes with
// the typed address (Send Reset Link) or with no result (Cancel, Escape, a press outside).
GlassCard {
    id: content

    property var dialog
    property string initialEmail: ""

    width: 420
    height: column.implicitHeight + 2 * padding
    padding: 24
    radius: 22

    function send() {
        if (dialog)
            dialog.done(emailField.text);
    }

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 18

        Text {
            Layout.fillWidth: true
            text: qsTrId("signin.forgot")
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: 20
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }
        AuthTextField {
            id: emailField
            objectName: "forgotEmail"
            Layout.fillWidth: true
            iconName: "mail"
            placeholderText: qsTrId("signin.email")
            text: content.initialEmail
            focus: true
            onAccepted: content.send()
            Component.onCompleted: forceActiveFocus()
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 4
            spacing: 10
            Item { Layout.fillWidth: true }
            GlassActionButton {
                objectName: "forgotCancel"
                text: qsTrId("signin.cancel")
                onClicked: content.dialog && content.dialog.close()
            }
            GlassActionButton {
                objectName: "forgotSend"
                primary: true
                text: qsTrId("signin.sendReset")
                onClicked: content.send()
            }
        }
    }
}
