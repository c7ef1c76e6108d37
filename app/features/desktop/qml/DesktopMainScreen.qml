import QtQuick
import QtQuick.Layouts
import Tidelark

// The desktop main screen: digest and segments | feed and originals | reader, with the dock
// along the bottom. Publishes the story selection and the shell marker to the pages inside.
Item {
    id: shell
    objectName: "desktopMainScreen"

    readonly property bool desktopArticleSelection: true
    readonly property bool desktopShellScope: true

    property var selectedItem: null
    readonly property string selectedId: selectedItem && selectedItem.isValid ? selectedItem.id : ""
    property int leftIndex: 0
    property bool segmentsOpened: false
    onLeftIndexChanged: if (leftIndex === 1) segmentsOpened = true
    property bool originalsOpened: false
    onCenterIndexChanged: if (centerIndex === 1) originalsOpened = true
    property int centerIndex: 0

    /// Selecting the story already shown changes nothing, so nobody is notified.
    function select(item) {
        const id = item && item.isValid ? item.id : "";
        if (id === selectedId)
            return;
        selectedItem = id.length > 0 ? item : null;
    }

    readonly property FeedBloc feedBloc: FeedBloc {
        Component.onCompleted: loadFor(LanguageBloc.languageCode, ProfileBloc.selectedCategories,
                                       DesktopFeedInputs.regionsFor(ProfileBloc.preferredRegion))
    }

    // Messages rise above the dock while this screen is shown, so they never cover it.
    readonly property int dockHeight: 88
    function liftSnackBar(lifted) {
        const window = shell.Window.window;
        if (window && window.snackBarBottomMargin !== undefined)
            window.snackBarBottomMargin = lifted ? dockHeight + 8 : 20;
    }
    onVisibleChanged: liftSnackBar(visible)
    Component.onCompleted: liftSnackBar(visible)
    Component.onDestruction: liftSnackBar(false)

    Shortcut {
        sequence: "Ctrl+1"
        onActivated: shell.centerIndex = 0
    }
    Shortcut {
        sequence: "Ctrl+2"
        onActivated: shell.centerIndex = 1
    }

    component ColumnEmptyState: Item {
        property string icon
        property string label
        Column {
            anchors.centerIn: parent
            spacing: 14
            opacity: 0.75
            Icon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: parent.parent.icon
                size: 40
                color: Theme.bodyMediumColor
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: parent.parent.label
                color: Theme.bodyMediumColor
                font.family: Theme.fontFamily
                font.pixelSize: 15
            }
        }
    }

    component Rule: Rectangle {
        width: 1
        height: parent ? parent.height : 0
        color: Theme.glassBorder
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.pageBackground
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Row {
            id: columns
            Layout.fillWidth: true
            Layout.fillHeight: true
            readonly property real share: (width - 2) / 100

            // Left: digest and segments.
            Item {
                objectName: "leftColumn"
                width: Math.round(columns.share * 25)
                height: columns.height
                PillSwitch {
                    id: leftSwitch
                    objectName: "leftSwitch"
                    anchors.top: parent.top
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.margins: 12
                    labels: [qsTrId("desk.myDigest"), qsTrId("desk.segments")]
                    currentIndex: shell.leftIndex
                    onActivated: index => shell.leftIndex = index
                }
                Item {
                    anchors.top: leftSwitch.bottom
                    anchors.topMargin: 8
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    // Kept alive while the switch shows the other page.
                    SavedPage {
                        objectName: "digestColumn"
                        anchors.fill: parent
                        visible: shell.leftIndex === 0
                        feedBloc: shell.feedBloc
                    }
                    // Built the first time it is shown, then kept alive with its state.
                    Loader {
                        objectName: "segmentsColumn"
                        anchors.fill: parent
                        visible: shell.leftIndex === 1
                        active: shell.segmentsOpened
                        sourceComponent: SegmentsPage {}
                    }
                }
            }

            Rule {}

            // Centre: feed and originals, both kept alive.
            Item {
                objectName: "centerColumn"
                width: Math.round(columns.share * 30)
                height: columns.height
                PillSwitch {
                    id: centerSwitch
                    objectName: "centerSwitch"
                    anchors.top: parent.top
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.margins: 12
                    labels: [qsTrId("desk.newsFeed"), qsTrId("desk.originals")]
                    currentIndex: shell.centerIndex
                    onActivated: index => shell.centerIndex = index
                }
                Item {
                    anchors.top: centerSwitch.bottom
                    anchors.topMargin: 8
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    clip: true
                    FeedPage {
                        objectName: "desktopFeedPage"
                        anchors.fill: parent
                        visible: shell.centerIndex === 0
                        feedBloc: shell.feedBloc
                    }
                    // Built the first time it is shown, then kept alive with its state.
                    Loader {
                        objectName: "desktopOriginalsPage"
                        anchors.fill: parent
                        visible: shell.centerIndex === 1
                        active: shell.originalsOpened
                        sourceComponent: OriginalsPage { embedded: true }
                    }
                }
            }

            Rule {}

            // Right: the reader, rebuilt for each selected story.
            Item {
                objectName: "readerColumn"
                width: columns.width - 2 - Math.round(columns.share * 25) - Math.round(columns.share * 30)
                height: columns.height
                clip: true
                Loader {
                    id: reader
                    objectName: "readerLoader"
                    anchors.fill: parent
                    property string shownId: ""
                    active: shell.selectedId.length > 0
                    sourceComponent: readerPage
                }
                ColumnEmptyState {
                    objectName: "readerEmpty"
                    anchors.fill: parent
                    visible: shell.selectedId.length === 0
                    icon: "book"
                    label: qsTrId("desk.read")
                }
            }
        }

        DesktopDock {
            Layout.fillWidth: true
            Layout.preferredHeight: shell.dockHeight
            settingsPage: profilePage
        }
    }

    Component {
        id: profilePage
        ProfilePage {}
    }

    Component {
        id: readerPage
        FeedDetailsPage {
            item: shell.selectedItem
            embedded: true
        }
    }

    // A new story gets a fresh reader page, never a reused one.
    onSelectedIdChanged: {
        if (selectedId.length > 0) {
            reader.active = false;
            reader.active = Qt.binding(() => shell.selectedId.length > 0);
        }
    }
}
