import QtQuick
import QtQuick.Controls
import Tidelark

// The narration speed: a tap on the figure moves to the next speed (from 2x back to 0.75x),
// the arrow opens the list of speeds. Only the narration changes speed.
Rectangle {
    id: chip

    property real fontSize: 12
    /// The list opens above the chip (the dock sits at the bottom of the window).
    property bool menuAbove: false
    readonly property real speed: PlaybackBloc.speed
    readonly property string label: PlayerRules.speedLabel(speed)

    function openMenu() {
        speedMenu.popup(chip, 0, chip.menuAbove ? -speedMenu.implicitHeight - 4 : chip.height + 4);
    }

    implicitWidth: chipRow.implicitWidth
    implicitHeight: 28
    radius: height / 2
    color: speed !== 1 ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, Theme.dark ? 0.22 : 0.14)
                       : "transparent"
    border.width: 1
    border.color: speed !== 1 ? Theme.accent : (Theme.dark ? Qt.rgba(1, 1, 1, 0.2) : Qt.rgba(0, 0, 0, 0.15))

    Row {
        id: chipRow
        height: parent.height

        AbstractButton {
            id: cycleButton
            objectName: "speedChipCycle"
            height: parent.height
            width: figure.implicitWidth + 18
            focusPolicy: Qt.TabFocus
            hoverEnabled: true
            onClicked: PlaybackBloc.setSpeed(PlayerRules.cycledSpeed(chip.speed))
            Accessible.role: Accessible.Button
            Accessible.name: qsTrId("player.speedNow").arg(chip.label)
            Accessible.description: qsTrId("player.speedCycle")
            ToolTip.visible: hovered
            ToolTip.delay: 600
            ToolTip.text: qsTrId("player.speedNow").arg(chip.label) + "\n" + qsTrId("player.speedCycle")
            background: Rectangle {
                radius: chip.radius
                color: cycleButton.hovered ? (Theme.dark ? Qt.rgba(1, 1, 1, 0.08) : Qt.rgba(0, 0, 0, 0.05)) : "transparent"
            }
            FocusRing { gap: 1; radius: chip.radius + gap }
            contentItem: Text {
                id: figure
                objectName: "speedChipLabel"
                text: chip.label
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: chip.speed !== 1 ? Theme.accent : Theme.bodyLargeColor
                font.family: Theme.fontFamily
                font.pixelSize: chip.fontSize
                font.bold: true
            }
        }

        AbstractButton {
            id: menuButton
            objectName: "speedChipMenu"
            height: parent.height
            width: 22
            focusPolicy: Qt.TabFocus
            hoverEnabled: true
            onClicked: chip.openMenu()
            Accessible.role: Accessible.ButtonMenu
            Accessible.name: qsTrId("player.speedChoose")
            ToolTip.visible: hovered
            ToolTip.delay: 600
            ToolTip.text: qsTrId("player.speedChoose")
            background: Rectangle {
                radius: chip.radius
                color: menuButton.hovered ? (Theme.dark ? Qt.rgba(1, 1, 1, 0.08) : Qt.rgba(0, 0, 0, 0.05)) : "transparent"
            }
            FocusRing { gap: 1; radius: chip.radius + gap }
            contentItem: Text {
                text: "▾"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: Theme.bodyMediumColor
                font.family: Theme.fontFamily
                font.pixelSize: chip.fontSize
            }
        }
    }

    Menu {
        id: speedMenu
        objectName: "speedMenu"
        width: 168
        background: Rectangle {
            implicitWidth: 168
            radius: 12
            color: Theme.surface
            border.width: 1
            border.color: Theme.glassBorder
        }
        Repeater {
            model: PlayerRules.speeds()
            delegate: MenuItem {
                required property real modelData
                objectName: "speedOption" + PlayerRules.speedLabel(modelData)
                checkable: true
                checked: modelData === chip.speed
                text: modelData === 1 ? qsTrId("player.speedNormal").arg(PlayerRules.speedLabel(modelData))
                                      : PlayerRules.speedLabel(modelData)
                Accessible.name: qsTrId("player.speedNow").arg(PlayerRules.speedLabel(modelData))
                onTriggered: PlaybackBloc.setSpeed(modelData)
                contentItem: Text {
                    leftPadding: 22
                    text: parent.text
                    color: parent.checked ? Theme.accent : Theme.bodyLargeColor
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    font.bold: parent.checked
                    verticalAlignment: Text.AlignVCenter
                }
                indicator: Text {
                    x: 10
                    anchors.verticalCenter: parent.verticalCenter
                    visible: parent.checked
                    text: "✓"
                    color: Theme.accent
                    font.pixelSize: 13
                }
                background: Rectangle {
                    color: parent.highlighted ? (Theme.dark ? Qt.rgba(1, 1, 1, 0.08) : Qt.rgba(0, 0, 0, 0.05)) : "transparent"
                    radius: 8
                }
            }
        }
    }
}
