import QtQuick
import QtQuick.Controls
import Tidelark

// A text field of the account forms: a leading glyph, a glassy rounded box with a violet ring
// while focused and, for passwords, an eye that shows or hides the text.
TextField {
    id: field

    property string iconName: "mail"
    property bool password: false
    property bool passwordVisible: false

    implicitHeight: 52
    leftPadding: 48
    rightPadding: password ? 48 : 16
    color: "white"
    placeholderTextColor: Qt.rgba(1, 1, 1, 0.5)
    selectionColor: Theme.accent
    selectedTextColor: "white"
    font.family: Theme.fontFamily
    font.pixelSize: 15
    selectByMouse: true
    echoMode: password && !passwordVisible ? TextInput.Password : TextInput.Normal
    passwordCharacter: "•"
    // The placeholder is the field's only label: screen readers read it as the name.
    Accessible.name: placeholderText
    inputMethodHints: password ? (Qt.ImhHiddenText | Qt.ImhNoPredictiveText | Qt.ImhSensitiveData)
                               : (Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase)

    background: Rectangle {
        radius: 14
        color: field.activeFocus ? Qt.rgba(1, 1, 1, 0.10) : Qt.rgba(1, 1, 1, 0.06)
        border.width: field.activeFocus ? 2 : 1
        border.color: field.activeFocus ? Theme.accentGradientEnd : Qt.rgba(1, 1, 1, 0.16)
        Behavior on color { ColorAnimation { duration: 120 } }

        AccountIcon {
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            name: field.iconName
            size: 20
            width: size
            height: size
            color: field.activeFocus ? "white" : Qt.rgba(1, 1, 1, 0.6)
        }
    }

    AbstractButton {
        id: eye
        objectName: field.objectName.length > 0 ? field.objectName + "Visibility" : ""
        visible: field.password
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        width: 40
        height: 40
        // Tab reaches the eye right after its field, so the keyboard can show the password too.
        focusPolicy: Qt.TabFocus
        hoverEnabled: true
        Accessible.name: qsTrId("account.showPassword")
        onClicked: field.passwordVisible = !field.passwordVisible
        FocusRing { radius: width / 2 + gap }
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        contentItem: Item {
            AccountIcon {
                anchors.centerIn: parent
                name: field.passwordVisible ? "eyeOff" : "eye"
                size: 20
                width: size
                height: size
                color: eye.hovered ? "white" : Qt.rgba(1, 1, 1, 0.6)
            }
        }
        background: null
    }
}
