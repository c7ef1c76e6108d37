import QtQuick
import QtQuick.Controls
import Tidelark

// A check box row of the registration form: "I agree to the" and a link to a legal page.
// The box and the link are separate stops in the Tab order.
Row {
    id: row

    property bool checked: false
    property string linkText
    property string boxName
    property string linkName

    signal toggled()
    signal linkActivated()

    spacing: 10

    CheckBox {
        id: box
        objectName: row.boxName
        anchors.verticalCenter: parent.verticalCenter
        checked: row.checked
        focusPolicy: Qt.StrongFocus
        padding: 0
        // The box alone: the label beside it is a separate text.
        implicitWidth: 22
        implicitHeight: 22
        Accessible.name: qsTrId("register.agree") + " " + row.linkText
        // The row owns the flag; the box only reports the click.
        onClicked: row.toggled()
        indicator: Rectangle {
            implicitWidth: 22
            implicitHeight: 22
            radius: 6
            color: row.checked ? Theme.accent : Qt.rgba(1, 1, 1, 0.06)
            border.width: 1.5
            border.color: row.checked ? Theme.accent : Qt.rgba(1, 1, 1, 0.45)
            Behavior on color { ColorAnimation { duration: 120 } }
            AccountIcon {
                anchors.centerIn: parent
                visible: row.checked
                name: "tick"
                size: 16
                width: size
                height: size
                strokeWidth: 2.6
                color: "white"
            }
        }
        contentItem: Item {}
        FocusRing { radius: 6 + gap }
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: qsTrId("register.agree")
        color: Qt.rgba(1, 1, 1, 0.8)
        font.family: Theme.fontFamily
        font.pixelSize: 14
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: row.toggled()
            // A wider target for the box beside it, which the keyboard and screen readers use.
            Accessible.ignored: true
        }
    }
    TextLinkButton {
        objectName: row.linkName
        anchors.verticalCenter: parent.verticalCenter
        leftPadding: 0
        text: row.linkText
        onClicked: row.linkActivated()
    }
}
