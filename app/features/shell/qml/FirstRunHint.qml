import QtQuick
import Tidelark

// A one-time hint card: shown until its close button is pressed, then never again on this
// machine. Takes no space while hidden or not yet read.
Item {
    id: hint
    objectName: "firstRunHint"

    required property string key
    required property string text

    readonly property bool shown: hintState.loaded && hintState.visible

    implicitHeight: shown ? card.implicitHeight : 0
    height: implicitHeight
    visible: shown

    FirstRunHintState {
        id: hintState
        key: hint.key
    }

    GlassCard {
        id: card
        width: parent.width
        padding: 14
        radius: 16
        borderColor: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.45)
        implicitHeight: row.implicitHeight + 28

        Row {
            id: row
            width: parent.width
            spacing: 12

            Rectangle {
                width: 30
                height: 30
                radius: 15
                color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.25)
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    anchors.centerIn: parent
                    text: "✦"
                    color: "white"
                    font.pixelSize: 15
                }
            }
            Text {
                width: parent.width - 30 - 30 - 2 * row.spacing
                anchors.verticalCenter: parent.verticalCenter
                text: hint.text
                wrapMode: Text.WordWrap
                color: Theme.bodyLargeColor
                font.family: Theme.fontFamily
                font.pixelSize: 13
            }
            Item {
                id: closeButton
                width: 30
                height: 30
                anchors.verticalCenter: parent.verticalCenter
                activeFocusOnTab: true
                Keys.onReturnPressed: hintState.dismiss()
                Keys.onEnterPressed: hintState.dismiss()
                Keys.onSpacePressed: hintState.dismiss()
                Accessible.role: Accessible.Button
                Accessible.name: qsTrId("a11y.dismissHint")
                Accessible.onPressAction: hintState.dismiss()
                FocusRing { visible: closeButton.activeFocus; gap: 0; radius: 15 }
                Icon {
                    anchors.centerIn: parent
                    name: "close"
                    size: 14
                    color: closeArea.containsMouse ? "white" : Theme.bodyMediumColor
                }
                MouseArea {
                    id: closeArea
                    objectName: "firstRunHintClose"
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: hintState.dismiss()
                }
            }
        }
    }
}
