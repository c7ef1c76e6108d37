import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tidelark

// After a registration that needs its address confirmed: open the mail program, send the
// mail again, or go back to sign in.
FocusScope {
    id: page
    objectName: "checkYourInboxPage"

    /// The address just registered; used for the mail link and the resend, not shown.
    property string email: ""
    property bool sending: false

    function openMail() {
        AccountService.openExternal("mailto:" + email);
    }

    function resend() {
        if (sending)
            return;
        sending = true;
        AccountService.resendConfirmation(email);
    }

    Connections {
        target: AccountService
        function onResendFinished(address, error) {
            if (!page.sending || address !== page.email.trim())
                return;
            if (error.length === 0)
                SnackBar.show(qsTrId("inbox.resent"));
            else
                SnackBar.showError(error);
            page.sending = false;
        }
    }

    AuthBackdrop { anchors.fill: parent }

    ColumnLayout {
        id: column
        width: Math.min(460, page.width - 64)
        anchors.centerIn: parent
        spacing: 16

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 8
            width: 104
            height: 104
            radius: width / 2
            color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.22)
            border.width: 1
            border.color: Qt.rgba(Theme.accentGradientEnd.r, Theme.accentGradientEnd.g, Theme.accentGradientEnd.b, 0.6)
            AccountIcon {
                anchors.centerIn: parent
                name: "mailCheck"
                size: 52
                width: size
                height: size
                strokeWidth: 1.6
                color: "white"
            }
        }
        Text {
            Layout.fillWidth: true
            text: qsTrId("inbox.title")
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: 28
            font.weight: Font.Bold
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Text {
            Layout.fillWidth: true
            Layout.bottomMargin: 12
            text: qsTrId("inbox.body")
            color: Qt.rgba(1, 1, 1, 0.75)
            font.family: Theme.fontFamily
            font.pixelSize: 15
            lineHeight: 1.2
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        FormButton {
            objectName: "inboxOpenMail"
            Layout.fillWidth: true
            text: qsTrId("inbox.openMail")
            focus: true
            onClicked: page.openMail()
        }
        GlassActionButton {
            id: resendButton
            objectName: "inboxResend"
            Layout.fillWidth: true
            Layout.preferredHeight: 48
            text: page.sending ? "" : qsTrId("inbox.resend")
            enabled: !page.sending
            onClicked: page.resend()
            BusyIndicator {
                objectName: "inboxResendBusy"
                anchors.centerIn: parent
                width: 24
                height: 24
                running: page.sending
                visible: page.sending
            }
        }
        TextLinkButton {
            objectName: "inboxBack"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 6
            text: qsTrId("inbox.back")
            color: Qt.rgba(1, 1, 1, 0.85)
            onClicked: Navigator.pop()
        }
    }
}
