import QtQuick
import Tidelark

// The pull-to-refresh indicator of a vertical list: follows the pull, then spins in the
// accent colour while a refresh runs. Place it as a child of the list it watches.
Item {
    id: indicator
    objectName: "refreshIndicator"

    required property Flickable view
    property bool refreshing: false
    property real pullThreshold: 72
    readonly property real pull: Math.max(0, -view.verticalOvershoot)

    z: 10
    width: 36
    height: 36
    x: (view.width - width) / 2
    y: refreshing ? 16 : Math.min(pull, pullThreshold + 24) - height
    visible: refreshing || pull > 4
    Behavior on y { enabled: !indicator.view.dragging; NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Theme.surface
        border.width: 0.8
        border.color: Theme.glassBorder
    }
    Canvas {
        anchors.fill: parent
        anchors.margins: 8
        property real sweep: indicator.refreshing ? 0.75 : Math.min(1, indicator.pull / indicator.pullThreshold) * 0.85
        onSweepChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d");
            ctx.reset();
            ctx.lineWidth = 2.5;
            ctx.lineCap = "round";
            ctx.strokeStyle = Theme.accent;
            ctx.beginPath();
            ctx.arc(width / 2, height / 2, width / 2 - 2, -Math.PI / 2, -Math.PI / 2 + sweep * 2 * Math.PI);
            ctx.stroke();
        }
        RotationAnimation on rotation {
            running: indicator.refreshing
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
        }
    }
}
