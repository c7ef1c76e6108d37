import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Tidelark

// The title bar the application draws above every screen in its frameless window: drag to
// move, double-click to maximise or restore, and the three window buttons.
Rectangle {
    id: bar

    required property Window window

    // Follows the window, so maximising from the keyboard or the system also flips the button.
    readonly property bool isMaximized: window.visibility === Window.Maximized

    function toggleMaximize() {
        if (isMaximized)
            window.showNormal();
        else
            window.showMaximized();
    }

    implicitHeight: 38
    color: Theme.titleBar

    MouseArea {
        id: dragArea
        objectName: "titleArea"
        // Dragging moves the window; the window manager's own keys do that from the keyboard.
        Accessible.ignored: true
        anchors.left: parent.left
        anchors.right: buttons.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        acceptedButtons: Qt.LeftButton

        property point pressedAt
        property bool moving: false
        // Where the window manager cannot move the window itself, it follows the pointer.
        property bool movingByHand: false

        onPressed: mouse => {
            pressedAt = mapToGlobal(mouse.x, mouse.y);
            moving = false;
        }
        onPositionChanged: mouse => {
            const at = mapToGlobal(mouse.x, mouse.y);
            if (!moving) {
                // A small threshold keeps a double-click from turning into a move.
                if (Math.abs(at.x - pressedAt.x) + Math.abs(at.y - pressedAt.y) < 4)
                    return;
                moving = true;
                movingByHand = !bar.window.startSystemMove();
            }
            if (movingByHand) {
                bar.window.x += at.x - pressedAt.x;
                bar.window.y += at.y - pressedAt.y;
                pressedAt = at;
            }
        }
        onReleased: moving = false
        onDoubleClicked: bar.toggleMaximize()

        Row {
            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8

            Image {
                anchors.verticalCenter: parent.verticalCenter
                source: "qrc:/qt/qml/Tidelark/assets/images/transp-w.png"
                sourceSize.width: 32
                sourceSize.height: 32
                width: 16
                height: 16
                smooth: true
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Tidelark"
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: 12
                font.weight: Font.Medium
                font.letterSpacing: 0.3
            }
        }
    }

    Row {
        id: buttons
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom

        CaptionButton {
            objectName: "minimizeButton"
            iconName: "minimize"
            tip: qsTrId("desk.minimize")
            onClicked: bar.window.showMinimized()
        }
        CaptionButton {
            objectName: "maximizeButton"
            iconName: bar.isMaximized ? "restore" : "maximize"
            tip: bar.isMaximized ? qsTrId("desk.restore") : qsTrId("desk.maximize")
            onClicked: bar.toggleMaximize()
        }
        CaptionButton {
            objectName: "closeButton"
            iconName: "close"
            danger: true
            tip: qsTrId("desk.close")
            onClicked: bar.window.close()
        }
    }
}
