import QtQuick
import Tidelark

// A lazily built list of story cards with pull-to-refresh; the feed and the originals share it.
ListView {
    id: list

    property var storyModel
    property bool refreshing: false
    signal refreshRequested()
    signal openRequested(var item)

    readonly property real pull: Math.max(0, -verticalOvershoot)
    readonly property real pullThreshold: 72

    model: storyModel
    clip: true
    reuseItems: true
    cacheBuffer: 600
    boundsBehavior: Flickable.DragOverBounds
    // Also pullable when the list is shorter than the view.
    flickableDirection: Flickable.VerticalFlick
    footer: Item { width: 1; height: 24 }

    delegate: FeedCard {
        required property int index
        required property string articleId
        objectName: "card_" + articleId
        width: ListView.view.width
        item: list.storyModel.itemAt(index)
        onOpenRequested: item => list.openRequested(item)
    }

    onDragEnded: if (pull > pullThreshold) refreshRequested()

    // The refresh indicator: follows the pull, then spins while a refresh runs.
    Item {
        id: indicator
        objectName: "refreshIndicator"
        parent: list
        z: 10
        width: 36
        height: 36
        anchors.horizontalCenter: parent.horizontalCenter
        y: list.refreshing ? 16 : Math.min(list.pull, list.pullThreshold + 24) - height
        visible: list.refreshing || list.pull > 4
        Behavior on y { enabled: !list.dragging; NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }

        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: Theme.surface
            border.width: 0.8
            border.color: Theme.glassBorder
        }
        Canvas {
            id: arc
            anchors.fill: parent
            anchors.margins: 8
            property real sweep: list.refreshing ? 0.75 : Math.min(1, list.pull / list.pullThreshold) * 0.85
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
                running: list.refreshing
                from: 0
                to: 360
                duration: 900
                loops: Animation.Infinite
            }
        }
    }
}
