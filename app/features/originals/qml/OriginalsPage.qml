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

    Component.onCompleted: {
        if (OriginalsBloc.status === OriginalsBloc.Initial)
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

    Column {
        objectName: "originalsEmpty"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 12
        visible: page.status === OriginalsBloc.Loaded && !OriginalsBloc.hasVisibleOriginals
        ScreenIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "refresh"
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

    StoryList {
        id: list
        objectName: "originalsList"
        anchors.fill: parent
        visible: OriginalsBloc.hasVisibleOriginals
        storyModel: OriginalsBloc.items
        refreshing: controller.refreshing
        header: Item { width: 1; height: 8 }
        onRefreshRequested: controller.refresh()
        onOpenRequested: item => Navigator.push(detailsPage, { item: item })
    }
}
