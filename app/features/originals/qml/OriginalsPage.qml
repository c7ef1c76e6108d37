import QtQuick
import Tidelark

// The in-house stories, fed by the application-wide OriginalsBloc.
Item {
    id: page
    property bool embedded: false

    readonly property int status: OriginalsBloc.status

    OriginalsPageController { id: controller }

    Component {
        id: detailsPage
        FeedDetailsPage {}
    }

    // Coming back to originals already shown refreshes them quietly; otherwise they are loaded
    // (unless a load is already under way).
    Component.onCompleted: {
        if (OriginalsBloc.hasVisibleOriginals)
            controller.refresh();
        else if (OriginalsBloc.status !== OriginalsBloc.Loading)
            OriginalsBloc.load(L10n.language);
    }
    Connections {
        target: L10n
        function onLanguageChanged() { OriginalsBloc.load(L10n.language) }
    }

    FeedShimmerList {
        anchors.fill: parent
        anchors.margins: 12
        visible: page.status === OriginalsBloc.Loading || page.status === OriginalsBloc.Initial
    }

    Column {
        objectName: "originalsError"
        anchors.centerIn: parent
        spacing: 16
        visible: page.status === OriginalsBloc.Error
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTrId("originals.error")
            color: Theme.bodyLargeColor
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodyLargeSize
        }
        GlassActionButton {
            anchors.horizontalCenter: parent.horizontalCenter
            primary: true
            text: qsTrId("originals.tryAgain")
            onClicked: controller.refresh()
        }
    }

    StoryList {
        id: list
        objectName: "originalsList"
        anchors.fill: parent
        // Also with no originals: the empty message sits in the list, which can still be pulled.
        visible: OriginalsBloc.hasVisibleOriginals || page.status === OriginalsBloc.Loaded
        storyModel: OriginalsBloc.items
        refreshing: controller.refreshing
        header: OriginalsBloc.hasVisibleOriginals ? spacer : emptyMessage
        onRefreshRequested: controller.refresh()
        onOpenRequested: item => Navigator.push(detailsPage, { item: item })
    }

    Component {
        id: spacer
        Item { width: 1; height: 8 }
    }
    Component {
        id: emptyMessage
        Item {
            width: list.width
            height: list.height - 24
            Column {
                objectName: "originalsEmpty"
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 420)
                spacing: 12
                ScreenIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "sparkle"
                    size: 56
                    color: Theme.bodyMediumColor
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: qsTrId("originals.empty")
                    color: Theme.bodyLargeColor
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodyLargeSize
                    font.bold: true
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: qsTrId("originals.emptyHint")
                    color: Theme.bodyMediumColor
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodyMediumSize
                }
            }
        }
    }
}
