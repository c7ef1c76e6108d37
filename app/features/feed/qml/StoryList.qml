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
        required property string articleId
        // A role, so a story changed in place (a row's data change) reaches its card.
        required property var story
        objectName: "card_" + articleId
        width: ListView.view.width
        item: story
        onOpenRequested: item => list.openRequested(item)
    }

    onDragEnded: if (pull > pullThreshold) refreshRequested()

    PullRefreshIndicator {
        parent: list
        view: list
        refreshing: list.refreshing
        pullThreshold: list.pullThreshold
    }
}
