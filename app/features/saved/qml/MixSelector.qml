import QtQuick
import QtQuick.Controls
import Tidelark

// The three ways to mix the digest; the current one is highlighted. Choosing a chip again
// reshuffles a random mix.
Flickable {
    id: selector
    objectName: "mixSelector"

    property int mode: 0
    signal chosen(int mode)

    implicitHeight: 34
    contentWidth: chips.implicitWidth
    contentHeight: height
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    Row {
        id: chips
        spacing: 8
        Repeater {
            model: [qsTrId("saved.mixSmart"), qsTrId("saved.mixRandom"), qsTrId("saved.mixAsAdded")]
            delegate: Rectangle {
                required property int index
                required property string modelData
                readonly property bool current: selector.mode === index
                objectName: "mixChip" + index
                activeFocusOnTab: true
                Keys.onReturnPressed: selector.chosen(index)
                Keys.onEnterPressed: selector.chosen(index)
                Keys.onSpacePressed: selector.chosen(index)
                Keys.onLeftPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                Keys.onRightPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                Accessible.role: Accessible.RadioButton
                Accessible.name: modelData
                Accessible.checkable: true
                Accessible.checked: current
                Accessible.onPressAction: selector.chosen(index)
                FocusRing { visible: parent.activeFocus; radius: 16 + gap }
                height: 32
                width: chipLabel.implicitWidth + 28
                radius: 16
                color: current ? Theme.accent : (Theme.dark ? Qt.rgba(1, 1, 1, 0.06) : Qt.rgba(0, 0, 0, 0.05))
                border.width: current ? 0 : 0.8
                border.color: Theme.glassBorder
                Text {
                    id: chipLabel
                    anchors.centerIn: parent
                    text: modelData
                    color: current ? "white" : Theme.bodyLargeColor
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    font.bold: current
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: selector.chosen(index)
                }
                Rectangle {
                    anchors.fill: parent
                    anchors.margins: -3
                    radius: parent.radius + 3
                    color: "transparent"
                    border.width: 2
                    border.color: Theme.accent
                    visible: parent.activeFocus
                }
            }
        }
    }
}
