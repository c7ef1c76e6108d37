import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Tidelark

// The listener's card at the top of the profile page: avatar, name and e-mail, and an edit
// button. Tapping the text or the button asks for the edit page.
Rectangle {
    id: card

    property string name
    property string email
    signal editRequested()

    implicitHeight: 92
    radius: 18
    color: Theme.dark ? Qt.rgba(1, 1, 1, 0.06) : Qt.rgba(1, 1, 1, 0.95)
    border.width: 1
    border.color: Theme.glassBorder

    Item {
        id: avatar
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 60
        height: 60
        Image {
            id: picture
            anchors.fill: parent
            source: "qrc:/qt/qml/Tidelark/assets/images/Tidelark2.png"
            sourceSize: Qt.size(120, 120)
            fillMode: Image.PreserveAspectCrop
            smooth: true
            visible: false
        }
        Rectangle {
            id: round
            anchors.fill: parent
            radius: width / 2
            visible: false
        }
        OpacityMask {
            anchors.fill: parent
            source: picture
            maskSource: round
        }
    }

    MouseArea {
        objectName: "profileInfoText"
        anchors.left: avatar.right
        anchors.leftMargin: 14
        anchors.right: editButton.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        height: texts.implicitHeight
        cursorShape: Qt.PointingHandCursor
        onClicked: card.editRequested()
        // A wider target for the edit button beside it, which the keyboard and screen readers use.
        Accessible.ignored: true
        Column {
            id: texts
            width: parent.width
            spacing: 4
            Text {
                objectName: "profileName"
                width: parent.width
                text: card.name
                elide: Text.ElideRight
                color: Theme.headlineColor
                font.family: Theme.fontFamily
                font.pixelSize: 18
                font.bold: true
            }
            Text {
                objectName: "profileEmail"
                width: parent.width
                text: card.email
                visible: text.length > 0
                elide: Text.ElideRight
                color: Theme.bodyMediumColor
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }
        }
    }

    RoundIconButton {
        id: editButton
        objectName: "profileEditButton"
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        iconName: "edit"
        tip: qsTrId("profile.edit")
        onClicked: card.editRequested()
    }
}
