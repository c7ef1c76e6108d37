import QtQuick
import QtQuick.Controls
import Tidelark

// The profile page as the dock's settings dialog shows it: the listener's card, preferences,
// settings, sign-in methods (signed in), legal links and support, and log out or the guest
// buttons. Pages opened from it (edit, region, categories) stack inside the dialog.
Item {
    id: page
    objectName: "profilePage"

    readonly property bool signedIn: AuthBloc.status === AuthBloc.Authenticated
    readonly property alias stack: stack

    /// Closes the dialog this page sits in, if any.
    function closeDialog() {
        for (let p = page.parent; p; p = p.parent) {
            if (p.dialog !== undefined && p.dialog) {
                p.dialog.done(undefined);
                return;
            }
        }
    }
    function openEdit() { stack.pushFadeScale(editPage, {}, 400); }
    function openRegions() { stack.push(regionPage); }
    function openCategories() { stack.push(categoryPage); }
    function cycleLanguage() {
        const next = ProfileRules.nextLanguageCode(L10n.displayCode);
        // Playback stops first: the story on air is in the old language.
        PlaybackBloc.cutPlaybackImmediate();
        LanguageBloc.setLanguage(next);
        ProfileBloc.selectLanguage(next.toLowerCase());
    }
    function openLink(url) {
        AccountService.openExternal(url);
    }
    function contactSupport() {
        AccountService.openExternal(ProfileRules.supportMailUrl(AppConfig.supportEmail,
                                                                page.signedIn ? AuthBloc.userId : "",
                                                                page.signedIn ? AuthBloc.userEmail : ""));
    }
    function openAccountPage(which) {
        page.closeDialog();
        Navigator.push(which);
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.surface
    }

    AppStackView {
        id: stack
        anchors.fill: parent
        initialItem: mainPage
    }

    Component { id: editPage; EditProfilePage { onCloseRequested: stack.pop() } }
    Component { id: regionPage; RegionSettingsPage { onCloseRequested: stack.pop() } }
    Component { id: categoryPage; CategorySettingsPage { onCloseRequested: stack.pop() } }
    Component { id: loginPage; LoginPage {} }
    Component { id: registerPage; RegisterPage {} }

    Component {
        id: mainPage
        Flickable {
            id: scroller
            objectName: "profileScroller"
            contentHeight: body.implicitHeight + 32
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            Column {
                id: body
                x: 22
                width: scroller.width - 44
                spacing: 4
                topPadding: 18

                Text {
                    height: 44
                    text: qsTrId("profile.title")
                    color: Theme.headlineColor
                    font.family: Theme.fontFamily
                    font.pixelSize: 26
                    font.bold: true
                }

                ProfileInfoCard {
                    objectName: "profileInfoCard"
                    width: parent.width
                    name: ProfileBloc.userName
                    email: ProfileBloc.userEmail
                    onEditRequested: page.openEdit()
                }

                SectionHeading { text: qsTrId("profile.managePrefs") }
                SettingsGroup {
                    width: parent.width
                    SettingsTile {
                        objectName: "regionTile"
                        width: parent.width
                        iconName: "globe"
                        title: qsTrId("profile.region")
                        value: ProfileRules.shownRegion(ProfileBloc.preferredRegion)
                        onClicked: page.openRegions()
                    }
                    SettingsDivider {}
                    SettingsTile {
                        objectName: "categoriesTile"
                        width: parent.width
                        iconName: "grid"
                        title: qsTrId("profile.categories")
                        value: qsTrId("profile.selectedCount").arg(ProfileBloc.selectedCategories.length)
                        onClicked: page.openCategories()
                    }
                }

                SectionHeading { text: qsTrId("profile.settings") }
                SettingsGroup {
                    width: parent.width
                    NotificationsTile { width: parent.width }
                    SettingsDivider {}
                    SettingsTile {
                        objectName: "languageTile"
                        width: parent.width
                        iconName: "language"
                        title: qsTrId("profile.language")
                        value: L10n.displayCode
                        onClicked: page.cycleLanguage()
                    }
                    SettingsDivider {}
                    SettingsTile {
                        objectName: "appearanceTile"
                        width: parent.width
                        iconName: Theme.dark ? "moon" : "sun"
                        title: qsTrId("profile.appearance")
                        value: Theme.dark ? qsTrId("profile.dark") : qsTrId("profile.light")
                        onClicked: ThemeBloc.toggle()
                    }
                    SettingsDivider {}
                    BackgroundMusicTile {
                        width: parent.width
                        sheetParent: page
                    }
                }

                Loader {
                    objectName: "methodsLoader"
                    width: parent.width
                    active: page.signedIn
                    visible: active
                    sourceComponent: AuthorizationSection {
                        width: parent ? parent.width : 0
                        sheetParent: page
                    }
                }

                SectionHeading { text: qsTrId("profile.legal") }
                SettingsGroup {
                    width: parent.width
                    SettingsTile {
                        objectName: "termsTile"
                        width: parent.width
                        iconName: "document"
                        title: qsTrId("profile.terms")
                        onClicked: page.openLink(AccountService.legalUrl("terms"))
                    }
                    SettingsDivider {}
                    SettingsTile {
                        objectName: "privacyTile"
                        width: parent.width
                        iconName: "shield"
                        title: qsTrId("profile.privacy")
                        onClicked: page.openLink(AccountService.legalUrl("privacy"))
                    }
                    SettingsDivider {}
                    SettingsTile {
                        objectName: "contactTile"
                        width: parent.width
                        iconName: "mail"
                        title: qsTrId("profile.contact")
                        onClicked: page.contactSupport()
                    }
                }

                Item { width: 1; height: 18 }

                // Signed in: log out.
                Button {
                    objectName: "logoutButton"
                    FocusRing {}
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: page.signedIn
                    flat: true
                    focusPolicy: Qt.StrongFocus
                    contentItem: Row {
                        spacing: 8
                        ProfileIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "logout"
                            size: 18
                            color: Theme.error
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTrId("profile.logout")
                            color: Theme.error
                            font.family: Theme.fontFamily
                            font.pixelSize: 15
                            font.bold: true
                        }
                    }
                    onClicked: {
                        AuthBloc.logout();
                        page.closeDialog();
                    }
                }

                // Not signed in: the way to an account.
                Column {
                    objectName: "guestBlock"
                    width: parent.width
                    spacing: 12
                    visible: !page.signedIn
                    Text {
                        objectName: "guestText"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: qsTrId("profile.guest")
                        color: Theme.bodyLargeColor
                        font.family: Theme.fontFamily
                        font.pixelSize: 15
                    }
                    FormButton {
                        objectName: "guestLogin"
                        width: parent.width
                        text: qsTrId("profile.login")
                        onClicked: page.openAccountPage(loginPage)
                    }
                    Button {
                        id: createAccount
                        objectName: "guestCreateAccount"
                        width: parent.width
                        implicitHeight: 52
                        focusPolicy: Qt.StrongFocus
                        text: qsTrId("profile.createAccount")
                        background: Rectangle {
                            radius: 14
                            color: createAccount.hovered ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.08) : "transparent"
                            border.width: 1.5
                            border.color: Theme.accent
                        }
                        FocusRing { radius: 14 + gap }
                        contentItem: Text {
                            text: createAccount.text
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            color: Theme.accent
                            font.family: Theme.fontFamily
                            font.pixelSize: 16
                            font.bold: true
                        }
                        onClicked: page.openAccountPage(registerPage)
                    }
                }
            }
        }
    }
}
