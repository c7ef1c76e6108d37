import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tidelark

// Sign-in with e-mail and password; links to registration, password reset and the guest path.
FocusScope {
    id: page
    objectName: "loginPage"

    readonly property bool passwordVisible: passwordField.passwordVisible
    /// Set on the first signed-in state, so the page leaves only once.
    property bool leftAfterSignIn: false
    readonly property bool loading: AuthBloc.status === AuthBloc.Loading
    readonly property bool onTop: !StackView.view || StackView.view.currentItem === page

    function submit() {
        if (loading)
            return;
        const email = emailField.text.trim();
        const password = passwordField.text;
        if (email.length === 0 || password.length === 0) {
            SnackBar.show(qsTrId("signin.fillAll"));
            return;
        }
        AuthBloc.login(email, password);
    }

    function openForgotPassword() {
        const dialog = Dialogs.showBlurredDialog(page, forgotDialog, { initialEmail: "" });
        dialog.finished.connect(result => {
            const email = typeof result === "string" ? result.trim() : "";
            if (email.length > 0)
                AuthBloc.resetPassword(email);
        });
    }

    function leave() {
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
            if (!leftAfterSignIn) {
                leftAfterSignIn = true;
                Qt.callLater(page.leave);
            }
            return;
        }
        // Only the page in front shows messages; the one it covers would repeat them.
        if (!onTop)
            return;
        messages.showPending();
    }

    AuthMessages { id: messages }

    Connections {
        target: AuthBloc
        function onStateChanged() { page.react(); }
    }

    Component { id: forgotDialog; ForgotPasswordDialog {} }
    Component { id: registerPage; RegisterPage {} }
    Component { id: welcomePage; WelcomePage {} }

    AuthBackdrop { anchors.fill: parent }

    BackArrowButton {
        objectName: "loginBack"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: 24
        z: 1
        visible: page.StackView.index > 0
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

            Image {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 72
                Layout.preferredHeight: 72
                source: "qrc:/qt/qml/Tidelark/assets/images/transp-w.png"
                sourceSize.width: 144
                sourceSize.height: 144
                fillMode: Image.PreserveAspectFit
                smooth: true
            }
            Text {
                objectName: "loginTagline"
                Layout.fillWidth: true
                Layout.topMargin: 6
                text: qsTrId("signin.tagline")
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: 28
                font.weight: Font.Bold
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                lineHeight: 1.1
            }
            Text {
                Layout.fillWidth: true
                Layout.bottomMargin: 14
                text: qsTrId("signin.subtitle")
                color: Qt.rgba(1, 1, 1, 0.72)
                font.family: Theme.fontFamily
                font.pixelSize: 15
                horizontalAlignment: Text.AlignHCenter
                maximumLineCount: 1
                elide: Text.ElideRight
            }
            AuthTextField {
                id: emailField
                objectName: "loginEmail"
                Layout.fillWidth: true
                iconName: "mail"
                placeholderText: qsTrId("signin.email")
                focus: true
                onAccepted: page.submit()
            }
            AuthTextField {
                id: passwordField
                objectName: "loginPassword"
                Layout.fillWidth: true
                iconName: "lock"
                password: true
                placeholderText: qsTrId("signin.password")
                onAccepted: page.submit()
            }
            TextLinkButton {
                id: forgotLink
                objectName: "loginForgot"
                Layout.alignment: Qt.AlignRight
                text: qsTrId("signin.forgot")
                color: Qt.rgba(1, 1, 1, 0.8)
                bold: false
                pixelSize: 13
                onClicked: page.openForgotPassword()
            }
            FormButton {
                id: submitButton
                objectName: "loginSubmit"
                Layout.fillWidth: true
                Layout.topMargin: 4
                text: qsTrId("signin.signIn")
                busy: page.loading
                enabled: !page.loading
                onClicked: page.submit()
            }
            Row {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 8
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTrId("signin.noAccount")
                    color: Qt.rgba(1, 1, 1, 0.72)
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                }
                TextLinkButton {
                    id: signUpLink
                    objectName: "loginSignUp"
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTrId("signin.signUp")
                    onClicked: Navigator.push(registerPage)
                }
            }
            TextLinkButton {
                id: exploreLink
                objectName: "exploreWithoutAccount"
                Layout.alignment: Qt.AlignHCenter
                text: qsTrId("signin.explore")
                color: Qt.rgba(1, 1, 1, 0.85)
                bold: false
                onClicked: Navigator.push(welcomePage)
            }
        }
    }
}
