import QtQuick
import QtQuick.Controls
import Tidelark

// Sets a password, or changes it after the current one; the new one must pass the rules and
// be typed twice alike. Errors stay in the sheet.
ProfileSheet {
    id: sheet
    objectName: "passwordSheet"

    property SignInMethods methods
    property bool busy: false
    property string error
    /// Whether the account had a password when the sheet opened.
    property bool hasPassword: false

    function submit() {
        if (busy)
            return;
        const problem = methods.passwordFormError(hasPassword ? current.text : "", newPassword.text, confirm.text);
        if (problem.length > 0) {
            error = problem;
            return;
        }
        error = "";
        busy = true;
        methods.submitPassword(current.text, newPassword.text);
    }

    onAboutToShow: {
        hasPassword = methods.hasEmail;
        for (const box of [current, newPassword, confirm]) {
            box.text = "";
            box.passwordVisible = false;
        }
        error = "";
        busy = false;
        (hasPassword ? current : newPassword).field.forceActiveFocus();
    }

    Connections {
        target: sheet.methods
        function onPasswordFinished(problem) {
            if (!sheet.busy)
                return;
            sheet.busy = false;
            if (problem.length > 0)
                sheet.error = problem;
            else
                sheet.close();
        }
    }

    SheetTitle { text: sheet.hasPassword ? qsTrId("methods.changePassword") : qsTrId("methods.setPassword") }
    ProfileTextField {
        id: current
        objectName: "currentPasswordField"
        visible: sheet.hasPassword
        width: parent.width
        label: qsTrId("methods.currentPassword")
        password: true
        onAccepted: sheet.submit()
    }
    ProfileTextField {
        id: newPassword
        objectName: "newPasswordField"
        width: parent.width
        label: qsTrId("methods.newPassword")
        password: true
        onAccepted: sheet.submit()
    }
    ProfileTextField {
        id: confirm
        objectName: "confirmPasswordField"
        width: parent.width
        label: qsTrId("methods.confirmPassword")
        password: true
        onAccepted: sheet.submit()
    }
    Text {
        objectName: "passwordSheetError"
        width: parent.width
        visible: sheet.error.length > 0
        wrapMode: Text.Wrap
        text: sheet.error
        color: Theme.error
        font.family: Theme.fontFamily
        font.pixelSize: 13
    }
    FormButton {
        objectName: "passwordSubmit"
        width: parent.width
        text: sheet.hasPassword ? qsTrId("methods.update") : qsTrId("methods.save")
        busy: sheet.busy
        onClicked: sheet.submit()
    }
    Item { width: 1; height: 6 }
}
