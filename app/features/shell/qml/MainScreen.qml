import QtQuick
import QtQuick.Controls
import Tidelark

// The page shown once the program may show its content. It picks what stands in its place
// (the desktop shell, a loading page or the setup gate) from the sign-in and profile states,
// applies a signed-in profile's language once, and shows the program-wide error messages.
Item {
    id: screen
    objectName: "mainScreen"

    /// Whether the profile's language was applied since the profile last had one.
    property bool languageSynced: false

    readonly property bool signedIn: AuthBloc.status === AuthBloc.Authenticated
    /// "shell", "loading" or "setup".
    readonly property string content: {
        if (!signedIn)
            return "shell";
        // A reload of the same user's profile (token refresh, user update) keeps what is
        // shown; only a first load, or another user's, waits.
        if (!ProfileBloc.isProfileLoaded && !ProfileBloc.loadedForSignedInUser)
            return "loading";
        if (!ProfileBloc.hasCompletedSetup)
            return "setup";
        return "shell";
    }

    function syncLanguage() {
        const preferred = ProfileBloc.preferredLanguage;
        if (preferred.length === 0) {
            languageSynced = false;
            return;
        }
        if (languageSynced)
            return;
        languageSynced = true;
        if (preferred.toLowerCase() !== LanguageBloc.languageCode.toLowerCase()) {
            Qt.callLater(() => {
                if (screen.visible)
                    LanguageBloc.setLanguage(preferred);
            });
        }
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.pageBackground
    }

    Loader {
        id: shellLoader
        objectName: "mainShell"
        anchors.fill: parent
        active: screen.content === "shell"
        sourceComponent: DesktopMainScreen {}
    }

    Item {
        id: loadingPage
        objectName: "mainLoading"
        anchors.fill: parent
        visible: screen.content === "loading"
        BusyIndicator {
            anchors.centerIn: parent
            running: loadingPage.visible
        }
    }

    Loader {
        objectName: "mainSetup"
        anchors.fill: parent
        active: screen.content === "setup"
        sourceComponent: SetupRequiredPage {}
    }

    Connections {
        target: ProfileBloc
        function onStateChanged() {
            screen.syncLanguage();
            const message = ProfileBloc.errorMessage;
            if (message.length > 0) {
                console.log("Profile error: " + message);
                // While offline the one notice says it; a message per failed request would pile up.
                if (!Connectivity.offline)
                    SnackBar.showError(message);
                ProfileBloc.errorShown();
            }
        }
    }
    Connections {
        target: AuthBloc
        function onStateChanged() { screen.syncLanguage(); }
    }
    Connections {
        target: SavedBloc
        function onStateChanged() {
            if (SavedBloc.status === SavedBloc.Error && SavedBloc.errorText.length > 0 && !Connectivity.offline)
                SnackBar.showError(SavedBloc.errorText);
        }
    }

    // Above the dock, clear of the column switches.
    OfflineNotice {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 100
        z: 10
    }

    Component.onCompleted: syncLanguage()
}
