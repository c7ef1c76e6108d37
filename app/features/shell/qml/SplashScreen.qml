import QtQuick
import QtQuick.Window
import Tidelark

// The first page: the white mark on black while the sign-in state settles, then exactly one
// hand-over to the main screen, the login page or the onboarding page.
Item {
    id: splash
    objectName: "splashScreen"

    /// Where the sign-in status comes from; tests may put a stand-in here.
    property QtObject auth: AuthBloc
    readonly property alias router: router

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    // The mark is drawn white in the picture itself: no colour effect (a shader compiled
    // before the first frame) is needed.
    Image {
        id: mark
        anchors.centerIn: parent
        width: 140
        height: 140
        source: "qrc:/qt/qml/Tidelark/assets/images/transp-w.png"
        sourceSize.width: 280
        sourceSize.height: 280
        fillMode: Image.PreserveAspectFit
        smooth: true
    }

    SplashRouter {
        id: router
        authStatus: splash.auth ? splash.auth.status : 0
        onCheckRequested: {
            if (splash.auth)
                splash.auth.checkSession();
        }
        onNavigate: target => {
            if (target === "main")
                Navigator.showMainScreen();
            else if (target === "login")
                Navigator.replaceAll(splash.loginPage);
            else
                Navigator.replaceAll(splash.onboardingPage);
        }
    }

    // By address, so the stack builds each page in its own context: a page built from a
    // component declared here would lose its handlers once the splash is gone.
    readonly property url loginPage: "qrc:/qt/qml/Tidelark/features/auth/qml/LoginPage.qml"
    readonly property url onboardingPage: "qrc:/qt/qml/Tidelark/features/auth/qml/OnboardingPage.qml"

    // The bootstrap waits for the first frame, so the mark is on screen before anything moves.
    Connections {
        target: splash.Window.window
        enabled: !router.bootstrapped
        function onFrameSwapped() { router.bootstrap(); }
    }

    Component.onCompleted: {
        router.start();
        if (!splash.Window.window)
            Qt.callLater(router.bootstrap);
    }
    Component.onDestruction: router.stop()
}
