import QtQuick
import QtQuick.Controls
import Tidelark

// A round icon button of the dock and players, dimmed when disabled.
AbstractButton {
    id: control
    property string iconName
    property real iconSize: 18
    property bool filled: false
    property real diameter: 36
    property string tip

    implicitWidth: diameter
    implicitHeight: diameter
    focusPolicy: Qt.TabFocus
    hoverEnabled: true
    opacity: enabled ? 1 : 0.35
    scale: down ? 0.94 : 1
    Behavior on scale { NumberAnimation { duration: 90 } }
    Behavior on opacity { NumberAnimation { duration: 120 } }

    // Icon-only: screen readers read the tooltip's words, else what the icon shows.
    Accessible.name: text.length > 0 ? text : tip.length > 0 ? tip : iconWords(iconName)
    // A screen reader's press acts as a click.
    Accessible.onPressAction: if (enabled) clicked()
    function iconWords(icon) {
        switch (icon) {
        case "play": return qsTrId("a11y.play");
        case "pause": return qsTrId("a11y.pause");
        case "skipPrevious": return qsTrId("a11y.previousStory");
        case "skipNext": return qsTrId("a11y.nextStory");
        case "replay": return qsTrId("a11y.back10");
        case "forward": return qsTrId("a11y.forward10");
        case "volume": return qsTrId("a11y.mute");
        case "mute": return qsTrId("a11y.unmute");
        case "settings": return qsTrId("dock.settings");
        case "close": return qsTrId("dock.close");
        case "chevronDown": return qsTrId("a11y.closePlayer");
        default: return "";
        }
    }
    ToolTip.visible: tip.length > 0 && hovered
    ToolTip.delay: 600
    ToolTip.text: tip

    background: Rectangle {
        radius: control.filled ? 12 : width / 2
        color: control.filled ? Theme.accent
                              : (control.hovered && control.enabled ? (Theme.dark ? Qt.rgba(1, 1, 1, 0.09) : Qt.rgba(0, 0, 0, 0.06)) : "transparent")
    }
    FocusRing { radius: control.filled ? 12 + gap : width / 2 }
    contentItem: Item {
        ScreenIcon {
            anchors.centerIn: parent
            name: control.iconName
            size: control.iconSize
            color: control.filled ? "white" : Theme.bodyLargeColor
        }
    }
}
