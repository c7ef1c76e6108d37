import QtQuick
import QtQuick.Controls
import Tidelark

// A labelled text field of the profile screens in the theme's colours; a password field has
// an eye that shows or hides the text.
Column {
    id: box

    property alias text: field.text
    property alias field: field
    property string label
    property bool password: false
    property bool passwordVisible: false
    property int inputHints: Qt.ImhNone
    signal accepted()

    spacing: 6

    Text {
        text: box.label
        color: Theme.bodyMediumColor
        font.family: Theme.fontFamily
        font.pixelSize: 13
    }
    TextField {
        id: field
        Accessible.name: box.label.length > 0 ? box.label : placeholderText
        width: box.width
        implicitHeight: 46
        leftPadding: 14
        rightPadding: box.password ? 46 : 14
        color: Theme.headlineColor
        placeholderTextColor: Theme.bodyMediumColor
        selectionColor: Theme.accent
        selectedTextColor: "white"
        font.family: Theme.fontFamily
        font.pixelSize: 15
        selectByMouse: true
        echoMode: box.password && !box.passwordVisible ? TextInput.Password : TextInput.Normal
        passwordCharacter: "•"
        onAccepted: box.accepted()
        inputMethodHints: box.password ? (Qt.ImhHiddenText | Qt.ImhNoPredictiveText | Qt.ImhSensitiveData) : box.inputHints
        background: Rectangle {
            radius: 12
            color: Theme.dark ? Qt.rgba(1, 1, 1, 0.06) : Qt.rgba(0, 0, 0, 0.04)
            border.width: field.activeFocus ? 2 : 1
            border.color: field.activeFocus ? Theme.accentGradientEnd : Theme.glassBorder
        }
        RoundIconButton {
            objectName: "passwordEye"
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            visible: box.password
            diameter: 36
            iconName: box.passwordVisible ? "eyeOff" : "eye"
            iconColor: Theme.bodyMediumColor
            focusPolicy: Qt.TabFocus
            tip: qsTrId("account.showPassword")
            onClicked: box.passwordVisible = !box.passwordVisible
        }
    }
}
