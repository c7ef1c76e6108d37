import QtQuick
import QtQuick.Controls
import Tidelark

// The news feed. Uses `feedBloc` when the desktop screen provides one, else its own.
Item {
    id: page
    property FeedBloc feedBloc: null

    readonly property FeedBloc bloc: controller.bloc
    readonly property int status: bloc ? bloc.status : FeedBloc.Initial

    FeedPageController {
        id: controller
        feedBloc: page.feedBloc
    }

    // A feed that could not load while the backend was away loads by itself when it is back.
    Connections {
        target: Connectivity
        function onRestored() {
            if (page.status === FeedBloc.Error)
                controller.refresh();
        }
    }

    Component {
        id: detailsPage
        FeedDetailsPage {}
    }

    FeedCuratingLoader {
        objectName: "curatingLoader"
        anchors.centerIn: parent
        visible: page.status === FeedBloc.Loading
    }

    Text {
        objectName: "feedError"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        visible: page.status === FeedBloc.Error
        text: page.bloc ? page.bloc.errorText : ""
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: Theme.bodyLargeColor
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodyLargeSize
    }

    StoryList {
        id: list
        objectName: "feedList"
        anchors.fill: parent
        visible: page.status === FeedBloc.Loaded
        storyModel: page.bloc ? page.bloc.items : null
        refreshing: controller.refreshing
        onRefreshRequested: controller.refresh()
        onOpenRequested: item => Navigator.push(detailsPage, { item: item })

        header: Column {
            width: list.width
            Item { width: 1; height: 8 }
            CategoryChips {
                x: 12
                width: parent.width - 24
                height: 36
                feedBloc: page.bloc
                scrollX: chipsScroll.x
                onScrollXChanged: chipsScroll.x = scrollX
            }
            Item { width: 1; height: 4 }

            // The empty view takes the place of the cards.
            Column {
                objectName: "feedEmpty"
                visible: list.count === 0
                width: parent.width
                topPadding: 48
                spacing: 16
                ScreenIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "refresh"
                    size: 64
                    color: Theme.bodyMediumColor
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(parent.width - 48, 420)
                    text: qsTrId("feed.empty")
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    color: Theme.bodyLargeColor
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodyLargeSize
                }
                GlassActionButton {
                    objectName: "feedTryAgain"
                    anchors.horizontalCenter: parent.horizontalCenter
                    primary: true
                    text: qsTrId("feed.tryAgain")
                    onClicked: controller.refresh()
                }
            }
        }
    }

    // The category row's place outlives the header, which the list may rebuild.
    QtObject {
        id: chipsScroll
        property real x: 0
    }
}
