import QtQuick
import QtQuick.Controls
import Tidelark

// Changes the account e-mail: the new address (and the current password when the account has
// one); a confirmation link goes to both inboxes. Errors stay in the sheet.
ProfileSheet {
    id: sheet
    objectName: "emailSheet"

    property SignInMethods methods
    property bool busy: false
    property string error

    function submit() {
        if (busy)
            return;
        const problem = methods.emailFormError(newEmail.text, currentPassword.text);
        if (problem.length > 0) {
            error = problem;
            return;
        }
        error = "";
        busy = true;
        methods.submitEmail(newEmail.text, currentPassword.text);
    }

    onAboutToShow: {
        newEmail.text = "";
        currentPassword.text = "";
        currentPassword.passwordVisible = false;
        error = "";
        busy = false;
        newEmail.field.forceActiveFocus();
    }

    Connections {
        target: sheet.methods
        function onEmailFinished(problem) {
            if (!sheet.busy)
                return;
            sheet.busy = false;
            if (problem.length > 0)
                sheet.error = problem;
            else
                sheet.close();
        }
    }

    SheetTitle { text: qsTrId("methods.changeEmail") }
    Text {
        visible: sheet.methods && sheet.methods.email.length > 0
        text: sheet.methods ? sheet.methods.email : ""
        color: Theme.bodyMediumColor
        font.family: Theme.fontFamily
        font.pixelSize: 14
    }
    Rectangle {
        width: parent.width
        height: info.implicitHeight + 20
        radius: 12
        color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.12)
        Text {
            id: info
            anchors.fill: parent
            anchors.margins: 10
            wrapMode: Text.Wrap
            text: qsTrId("methods.emailInfo")
            color: Theme.bodyLargeColor
            font.family: Theme.fontFamily
            font.pixelSize: 13
        }
    }
    ProfileTextField {
        id: newEmail
        objectName: "newEmailField"
        width: parent.width
        label: qsTrId("methods.newEmail")
        inputHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
        onAccepted: sheet.submit()
    }
    ProfileTextField {
        id: currentPassword
        objectName: "emailCurrentPassword"
        visible: sheet.methods && sheet.methods.hasEmail
        width: parent.width
        label: qsTrId("methods.currentPassword")
        password: true
        onAccepted: sheet.submit()
    }
    Text {
        objectName: "emailSheetError"
        width: parent.width
        visible: sheet.error.length > 0
        wrapMode: Text.Wrap
        text: sheet.error
        color: Theme.error
        font.family: Theme.fontFamily
        font.pixelSize: 13
    }
    FormButton {
        objectName: "sendVerification"
        width: parent.width
        text: qsTrId("methods.sendVerification")
        busy: sheet.busy
        onClicked: sheet.submit()
    }
    Item { width: 1; height: 6 }
}
