import QtQuick
import QtQuick.Controls
import Tidelark

// In place of content that needs an account: a badge, the reason and a way to log in that
// comes back here.
Item {
    id: view
    objectName: "loginRequiredView"

    property string icon: "headphones"
    property string message

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 360)
        spacing: 18

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 72
            height: 72
            radius: 36
            color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.18)
            border.color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.5)
            Icon {
                anchors.centerIn: parent
                name: view.icon
                size: 30
                color: Theme.headlineColor
            }
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: view.message
            color: Theme.bodyLargeColor
            font.family: Theme.fontFamily
            font.pixelSize: 15
        }
        GlassActionButton {
            objectName: "loginRequiredButton"
            width: parent.width
            primary: true
            text: qsTrId("main.login")
            onClicked: Navigator.push(loginPage)
        }
    }

    Component { id: loginPage; LoginPage {} }
}
