import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tidelark

// Registration with e-mail, password and the two legal check boxes.
FocusScope {
    id: page
    objectName: "registerPage"

    readonly property bool passwordVisible: passwordField.passwordVisible
    property bool termsAccepted: false
    property bool privacyAccepted: false
    /// No field fills it: registration always goes without a name.
    property string name: ""
    readonly property bool loading: AuthBloc.status === AuthBloc.Loading
    readonly property bool canSubmit: !loading && termsAccepted && privacyAccepted
    readonly property bool onTop: !StackView.view || StackView.view.currentItem === page

    function submit() {
        if (!canSubmit)
            return;
        const email = emailField.text.trim();
        const password = passwordField.text;
        if (email.length === 0 || password.length === 0) {
            SnackBar.show(qsTrId("signin.fillAll"));
            return;
        }
        if (password.length < ProfileRules.minSignUpPasswordLength) {
            SnackBar.show(qsTrId("register.weakPassword"));
            return;
        }
        AuthBloc.signUp(name.trim(), email, password);
    }

    function openForgotPassword() {
        const dialog = Dialogs.showBlurredDialog(page, forgotDialog, { initialEmail: emailField.text.trim() });
        dialog.finished.connect(result => {
            const email = typeof result === "string" ? result.trim() : "";
            if (email.length > 0)
                AuthBloc.resetPassword(email);
        });
    }

    function openLegal(anchor) {
        AccountService.openExternal(AccountService.legalUrl(anchor));
    }

    function goBack() {
        const view = page.StackView.view;
        // Another page may have taken this one off the stack in the meantime.
        if (!view || !view.find(item => item === page))
            return;
        if (page.StackView.index > 0)
            view.pop(view.get(page.StackView.index - 1));
        else
            Navigator.showMainScreen();
    }

    function react() {
        const status = AuthBloc.status;
        if (status === AuthBloc.Authenticated) {
            Qt.callLater(page.goBack);
            return;
        }
        // Only the page in front shows messages; the one it covers would repeat them.
        if (!onTop)
            return;
        messages.showPending();
    }

    AuthMessages {
        id: messages
        ownNotices: ({ confirmationEmailSent: () => Navigator.replace(inboxPage, { email: emailField.text.trim() }) })
    }

    Connections {
        target: AuthBloc
        function onStateChanged() { page.react(); }
    }

    Component { id: forgotDialog; ForgotPasswordDialog {} }
    Component { id: inboxPage; CheckYourInboxPage {} }
    Component { id: welcomePage; WelcomePage {} }

    AuthBackdrop { anchors.fill: parent }

    BackArrowButton {
        objectName: "registerBack"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: 24
        z: 1
        onClicked: Navigator.pop()
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, form.implicitHeight + 96)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        ColumnLayout {
            id: form
            width: Math.min(440, flick.width - 64)
            anchors.horizontalCenter: parent.horizontalCenter
            y: Math.max(48, (flick.contentHeight - implicitHeight) / 2)
            spacing: 14

            Text {
                Layout.fillWidth: true
                text: qsTrId("register.title")
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: 30
                font.weight: Font.Bold
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Text {
                Layout.fillWidth: true
                Layout.bottomMargin: 14
                text: qsTrId("register.subtitle")
                color: Qt.rgba(1, 1, 1, 0.72)
                font.family: Theme.fontFamily
                font.pixelSize: 15
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            AuthTextField {
                id: emailField
                objectName: "registerEmail"
                Layout.fillWidth: true
                iconName: "mail"
                placeholderText: qsTrId("signin.email")
                focus: true
                onAccepted: page.submit()
            }
            AuthTextField {
                id: passwordField
                objectName: "registerPassword"
                Layout.fillWidth: true
                iconName: "lock"
                password: true
                placeholderText: qsTrId("signin.password")
                onAccepted: page.submit()
            }
            TextLinkButton {
                objectName: "registerForgot"
                Layout.alignment: Qt.AlignRight
                text: qsTrId("signin.forgot")
                color: Qt.rgba(1, 1, 1, 0.8)
                bold: false
                pixelSize: 13
                onClicked: page.openForgotPassword()
            }
            LegalRow {
                Layout.fillWidth: true
                boxName: "registerTerms"
                linkName: "registerTermsLink"
                checked: page.termsAccepted
                linkText: qsTrId("register.terms")
                onToggled: page.termsAccepted = !page.termsAccepted
                onLinkActivated: page.openLegal("terms")
            }
            LegalRow {
                Layout.fillWidth: true
                boxName: "registerPrivacy"
                linkName: "registerPrivacyLink"
                checked: page.privacyAccepted
                linkText: qsTrId("register.privacy")
                onToggled: page.privacyAccepted = !page.privacyAccepted
                onLinkActivated: page.openLegal("privacy")
            }
            FormButton {
                objectName: "registerSubmit"
                Layout.fillWidth: true
                Layout.topMargin: 4
                text: qsTrId("signin.signUp")
                busy: page.loading
                enabled: page.canSubmit
                onClicked: page.submit()
            }
            Row {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 8
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTrId("register.haveAccount")
                    color: Qt.rgba(1, 1, 1, 0.72)
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                }
                TextLinkButton {
                    objectName: "registerSignIn"
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTrId("signin.signIn")
                    onClicked: Navigator.pop()
                }
            }
            TextLinkButton {
                objectName: "registerExplore"
                Layout.alignment: Qt.AlignHCenter
                text: qsTrId("signin.explore")
                color: Qt.rgba(1, 1, 1, 0.85)
                bold: false
                onClicked: Navigator.push(welcomePage)
            }
        }
    }
}
