import QtQuick
import QtQuick.Controls
import Tidelark

// The bar on top of a page opened from the profile page: back arrow, title and an optional
// action at the end (leaves room for the dialog's close button).
Item {
    id: header

    property string title
    property string actionText
    property bool actionVisible: false
    signal backRequested()
    signal actionTriggered()

    implicitHeight: 60

    RoundIconButton {
        id: back
        objectName: "subPageBack"
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        iconName: "back"
        tip: qsTrId("account.back")
        iconColor: Theme.headlineColor
        onClicked: header.backRequested()
    }
    Text {
        anchors.left: back.right
        anchors.leftMargin: 8
        anchors.right: action.visible ? action.left : parent.right
        anchors.rightMargin: 56
        anchors.verticalCenter: parent.verticalCenter
        text: header.title
        elide: Text.ElideRight
        color: Theme.headlineColor
        font.family: Theme.fontFamily
        font.pixelSize: 19
        font.bold: true
    }
    TextActionButton {
        id: action
        objectName: "subPageAction"
        anchors.right: parent.right
        anchors.rightMargin: 56
        anchors.verticalCenter: parent.verticalCenter
        visible: header.actionVisible
        text: header.actionText
        onClicked: header.actionTriggered()
    }
}
