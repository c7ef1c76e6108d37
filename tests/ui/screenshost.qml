import QtQuick
import QtQuick.Controls
import Tidelark

// The desktop screen's layout, built from the feed, originals, reader and dock the way the
// shell arranges them: feed or originals in the centre column, the selected story beside it,
// the dock along the bottom.
Window {
    id: window
    width: 1300
    height: 820
    visible: true
    color: Theme.pageBackground
    property bool showOriginals: false
    property alias selection: desktop

    AppStackView {
        id: stack
        anchors.fill: parent
        initialItem: Item {
            id: desktop
            readonly property bool desktopArticleSelection: true
            property var selectedItem: null
            readonly property string selectedId: selectedItem ? selectedItem.id : ""
            function select(item) { selectedItem = item }

            Rectangle {
                anchors.fill: parent
                gradient: Gradient {
                    GradientStop { position: 0; color: "#0d0a17" }
                    GradientStop { position: 1; color: "#000000" }
                }
            }

            Item {
                id: centre
                objectName: "centreColumn"
                width: 520
                height: parent.height - dock.height
                FeedPage { objectName: "feedPage"; anchors.fill: parent; visible: !window.showOriginals }
                OriginalsPage { objectName: "originalsPage"; anchors.fill: parent; embedded: true; visible: window.showOriginals }
            }
            Rectangle {
                x: centre.width
                width: 1
                height: centre.height
                color: Theme.glassBorder
            }
            Item {
                id: reader
                x: centre.width + 1
                width: parent.width - x
                height: centre.height
                // A new page, and so a new read timer, for every story selected.
                Repeater {
                    model: desktop.selectedItem ? [desktop.selectedItem] : []
                    FeedDetailsPage {
                        required property var modelData
                        objectName: "readerPage"
                        width: reader.width
                        height: reader.height
                        item: modelData
                        embedded: true
                    }
                }
            }
            DesktopDock {
                id: dock
                objectName: "dock"
                anchors.bottom: parent.bottom
                width: parent.width
                height: 88
            }
        }
    }
    Component.onCompleted: Navigator.stack = stack

    Component {
        id: fullPlayer
        FullPlayerPage {}
    }
    function openFullPlayer() { Navigator.push(fullPlayer, {}) }
}
