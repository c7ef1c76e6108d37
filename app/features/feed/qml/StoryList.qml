import QtQuick
import Tidelark

// A lazily built list of story cards with pull-to-refresh; the feed and the originals share it.
// A column wide enough for two cards or more shows them as a grid of equal cards.
Item {
    id: root

    property var storyModel
    property bool refreshing: false
    /// Built above the first card (spanning the grid's width).
    property Component header: null
    signal refreshRequested()
    signal openRequested(var item)

    /// The narrowest card of the grid; a column narrower than two of them stays a list.
    property real minimumCardWidth: 280
    readonly property int columns: Math.max(1, Math.floor(width / minimumCardWidth))
    readonly property real pullThreshold: 72
    readonly property Item view: loader.item ? loader.item.view : null
    readonly property int count: view ? view.count : 0

    Loader {
        id: loader
        anchors.fill: parent
        sourceComponent: root.columns > 1 ? gridLayout : listLayout
    }

    // The pull past the top that refreshes, on either layout.
    component Pullable: Item {
        id: pullable
        required property Flickable view
        readonly property real pull: Math.max(0, -view.verticalOvershoot)
        Connections {
            target: pullable.view
            function onDragEnded() {
                if (pullable.pull > root.pullThreshold)
                    root.refreshRequested();
            }
        }
        PullRefreshIndicator {
            parent: pullable.view
            view: pullable.view
            refreshing: root.refreshing
            pullThreshold: root.pullThreshold
        }
    }

    Component {
        id: listLayout
        Item {
            readonly property Item view: list
            ListView {
                id: list
                objectName: "storyListView"
                anchors.fill: parent
                model: root.storyModel
                clip: true
                reuseItems: true
                cacheBuffer: 600
                boundsBehavior: Flickable.DragOverBounds
                // Also pullable when the list is shorter than the view.
                flickableDirection: Flickable.VerticalFlick
                header: root.header
                footer: Item { width: 1; height: 24 }
                Shortcut { sequences: ViewTabOrder.forwardKeys; enabled: list.activeFocus; onActivated: ViewTabOrder.step(list, true) }
                Shortcut { sequences: ViewTabOrder.backwardKeys; enabled: list.activeFocus; onActivated: ViewTabOrder.step(list, false) }
                function enterByTab(forward) { return ViewTabOrder.enter(list, forward); }

                delegate: FeedCard {
                    required property string articleId
                    // A role, so a story changed in place (a row's data change) reaches its card.
                    required property var story
                    objectName: "card_" + articleId
                    width: ListView.view.width
                    item: story
                    onOpenRequested: item => root.openRequested(item)
                }
            }
            Pullable { view: list }
        }
    }

    Component {
        id: gridLayout
        Item {
            readonly property Item view: grid
            // Sizes the cells: a card with its texts' full room, never shown.
            FeedCard {
                id: probe
                visible: false
                width: grid.cellWidth
                uniform: true
            }
            GridView {
                id: grid
                objectName: "storyGridView"
                anchors.fill: parent
                model: root.storyModel
                clip: true
                reuseItems: true
                cacheBuffer: 600
                boundsBehavior: Flickable.DragOverBounds
                flickableDirection: Flickable.VerticalFlick
                cellWidth: Math.floor(width / root.columns)
                cellHeight: Math.ceil(probe.implicitHeight)
                header: root.header
                footer: Item { width: 1; height: 24 }
                Shortcut { sequences: ViewTabOrder.forwardKeys; enabled: grid.activeFocus; onActivated: ViewTabOrder.step(grid, true) }
                Shortcut { sequences: ViewTabOrder.backwardKeys; enabled: grid.activeFocus; onActivated: ViewTabOrder.step(grid, false) }
                function enterByTab(forward) { return ViewTabOrder.enter(grid, forward); }

                delegate: FeedCard {
                    required property string articleId
                    required property var story
                    objectName: "card_" + articleId
                    width: GridView.view.cellWidth
                    uniform: true
                    item: story
                    onOpenRequested: item => root.openRequested(item)
                }
            }
            Pullable { view: grid }
        }
    }
}
