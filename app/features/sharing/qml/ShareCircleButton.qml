import QtQuick
import QtQuick.Controls
import Tidelark

// One channel of the share sheet: a round 54-pixel target with an icon or a text glyph and
// its label below (at most two lines). While busy a spinner takes the icon's place; while
// disabled it ignores taps and keys and its label is dimmed.
Item {
    id: button

    property string label
    property string iconName
    property string glyph
    property color circleColor: Theme.dark ? Qt.rgba(1, 1, 1, 0.1) : Qt.rgba(0, 0, 0, 0.06)
    property color foreground: Theme.dark ? "white" : Theme.ink
    property bool busy: false

    signal activated()

    width: 76
    height: circle.height + 6 + labelText.height
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: if (enabled) activated()
    Keys.onReturnPressed: if (enabled) activated()
    Keys.onEnterPressed: if (enabled) activated()
    Keys.onSpacePressed: if (enabled) activated()

    Rectangle {
        id: circle
        anchors.horizontalCenter: parent.horizontalCenter
        width: 54
        height: 54
        radius: 27
        color: button.circleColor
        scale: tap.pressed ? 0.94 : (hover.hovered && button.enabled ? 1.04 : 1)
        border.width: button.activeFocus ? 2 : 1
        border.color: button.activeFocus ? Theme.accent : Qt.rgba(1, 1, 1, Theme.dark ? 0.12 : 0)
        Behavior on scale { NumberAnimation { duration: 90; easing.type: Easing.OutCubic } }
        FocusRing { visible: button.activeFocus; radius: 27 + gap }

        Icon {
            objectName: "icon"
            anchors.centerIn: parent
            visible: !button.busy && button.iconName.length > 0
            name: button.iconName
            size: 22
            color: button.foreground
        }
        Text {
            objectName: "glyph"
            anchors.centerIn: parent
            visible: !button.busy && button.glyph.length > 0
            text: button.glyph
            color: button.foreground
            font.family: Theme.fontFamily
            font.pixelSize: 24
            font.weight: Font.Bold
        }
        BusyIndicator {
            objectName: "spinner"
            anchors.centerIn: parent
            width: 30
            height: 30
            visible: button.busy
            running: button.busy
        }
    }

    Text {
        id: labelText
        anchors.top: circle.bottom
        anchors.topMargin: 6
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: button.label
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        opacity: button.enabled ? 1 : 0.4
        color: Theme.dark ? Qt.rgba(1, 1, 1, 0.85) : Theme.inkSoft
        font.family: Theme.fontFamily
        font.pixelSize: 12
    }

    HoverHandler {
        id: hover
        cursorShape: button.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
    TapHandler {
        id: tap
        // A disabled item's handlers do not run, so taps while another share is busy are lost.
        onTapped: button.activated()
    }
}
