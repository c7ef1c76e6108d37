pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Tidelark

// The application's window: frameless, with its own title bar above every page, the page
// stack, the shared message bar and resize grips along the edges.
ApplicationWindow {
    id: appWindow

    /// Space kept free under the message bar (a page with a dock raises it).
    property int snackBarBottomMargin: 20
    readonly property alias navigator: navigator

    title: "Tidelark"
    flags: Qt.Window | Qt.FramelessWindowHint
    width: 1300
    height: 820
    minimumWidth: 1150
    minimumHeight: 720
    // Shown once the first page is built, so the window never appears empty.
    visible: false
    color: Theme.pageBackground
    font.family: Theme.fontFamily
    // Tooltips follow the theme instead of the style's white boxes.
    palette.toolTipBase: Theme.toolTipBase
    palette.toolTipText: Theme.toolTipText

    DesktopTitleBar {
        id: titleBar
        window: appWindow
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        z: 2
    }

    Item {
        id: frame
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: titleBar.bottom
        anchors.bottom: parent.bottom

        AppStackView {
            id: navigator
            anchors.fill: parent
            initialItem: SplashScreen {}
        }
    }

    // Every Share button's sheet.
    ShareSheetHost {}

    SnackBarView {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: appWindow.snackBarBottomMargin
        z: 5
    }

    LiveAnnouncer {}

    WindowResizeHandles {
        anchors.fill: parent
        window: appWindow
        z: 10
    }

    // Straight to the main screen, past the splash (screenshots of the shell). By address, so
    // the main screen's files are loaded when it is first shown, not before the first frame.
    function showMainScreen() {
        holdSplash(); // the splash would still route on its first frame while leaving
        Navigator.showMainScreen();
    }
    // Keeps the splash where it is (screenshots of the splash).
    function holdSplash() {
        const page = navigator.currentItem;
        if (page && page.router)
            page.router.stop();
    }

    Component.onCompleted: {
        Dialogs.backdrop = frame;
        Navigator.stack = navigator;
        const area = appWindow.screen;
        if (area) {
            x = area.virtualX + Math.max(0, (area.width - width) / 2);
            y = area.virtualY + Math.max(0, (area.height - height) / 2);
        }
        Qt.callLater(() => {
            appWindow.show();
            appWindow.requestActivate();
        });
    }
}
