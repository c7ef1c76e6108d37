import QtQuick

// Three feed-card placeholders shown while the feed loads; it does not scroll.
Column {
    id: list
    spacing: 16

    Repeater {
        model: 3
        FeedCardShimmer {
            width: list.width
        }
    }
}
