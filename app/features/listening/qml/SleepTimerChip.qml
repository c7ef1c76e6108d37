import QtQuick
import QtQuick.Controls
import Tidelark

// The dock's sleep timer: a moon while off; once set, a small chip with the time left (or
// "end of story"). A click opens the choices.
AbstractButton {
    id: chip
    objectName: "sleepTimerChip"

    readonly property bool timerActive: SleepTimer.active
    readonly property string label: {
        if (SleepTimer.choice === SleepTimer.kEndOfStoryChoice)
            return qsTrId("sleep.chipEndOfStory");
        return timerActive ? PlayerRules.dockTime(SleepTimer.remaining) : "";
    }

    implicitHeight: 30
    implicitWidth: timerActive ? chipRow.implicitWidth + 20 : 36
    focusPolicy: Qt.TabFocus
    hoverEnabled: true
    onClicked: choices.open()

    Accessible.name: qsTrId("sleep.timer")
    Accessible.description: label
    ToolTip.visible: hovered && !choices.visible
    ToolTip.delay: 600
    ToolTip.text: qsTrId("sleep.timer")

    background: Rectangle {
        radius: height / 2
        color: chip.timerActive ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, Theme.dark ? 0.28 : 0.16)
                                : (chip.hovered ? (Theme.dark ? Qt.rgba(1, 1, 1, 0.09) : Qt.rgba(0, 0, 0, 0.06)) : "transparent")
        border.width: (chip.timerActive ? 1 : 0)
        border.color: Theme.accent
    }
    contentItem: Item {
        Row {
            id: chipRow
            anchors.centerIn: parent
            spacing: 5
            ScreenIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "moon"
                size: 16
                color: chip.timerActive ? Theme.accent : Theme.bodyLargeColor
            }
            Text {
                objectName: "sleepTimerLabel"
                anchors.verticalCenter: parent.verticalCenter
                visible: chip.timerActive
                text: chip.label
                color: Theme.bodyLargeColor
                font.family: Theme.fontFamily
                font.pixelSize: 12
                font.weight: Font.DemiBold
            }
        }
    }

    Menu {
        id: choices
        objectName: "sleepTimerMenu"
        y: -implicitHeight - 6
        width: 210
        background: Rectangle {
            radius: 14
            color: Theme.surface
            border.width: 0.8
            border.color: Theme.glassBorder
        }

        Repeater {
            model: SleepTimer.choices()
            delegate: MenuItem {
                required property int modelData
                objectName: "sleepChoice" + (modelData < 0 ? "End" : modelData)
                checkable: true
                checked: SleepTimer.choice === modelData
                text: modelData === 0 ? qsTrId("sleep.off")
                    : modelData === SleepTimer.kEndOfStoryChoice ? qsTrId("sleep.endOfStory")
                    : qsTrId("sleep.minutes").arg(modelData)
                onTriggered: SleepTimer.choose(modelData)
                contentItem: Text {
                    leftPadding: 26
                    text: parent.text
                    color: Theme.bodyLargeColor
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    font.bold: parent.checked
                    verticalAlignment: Text.AlignVCenter
                }
                indicator: ScreenIcon {
                    x: 10
                    anchors.verticalCenter: parent.verticalCenter
                    visible: parent.checked
                    name: "check"
                    size: 14
                    color: Theme.accent
                }
                background: Rectangle {
                    radius: 8
                    color: parent.highlighted ? (Theme.dark ? Qt.rgba(1, 1, 1, 0.08) : Qt.rgba(0, 0, 0, 0.05)) : "transparent"
                }
            }
        }
    }
    FocusRing { radius: height / 2 + gap }
}
