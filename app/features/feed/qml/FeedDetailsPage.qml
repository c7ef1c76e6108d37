import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tidelark

// One story in full; `embedded` in the desktop reader column, else a page of its own.
Item {
    id: page
    property var item
    property bool embedded: false

    readonly property string language: L10n.language
    readonly property real readableWidth: Math.ceil(measure.advanceWidth)
    readonly property bool hasItem: item !== undefined && item !== null && item.isValid
    readonly property string localTitle: hasItem ? item.titleFor(language) : ""
    readonly property string sourceLabel: hasItem ? (item.isOriginal ? qsTrId("details.original") : item.sourceName) : ""

    TextMetrics {
        id: measure
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodyLargeSize
        // An average line of about 75 characters.
        text: "Tidelark reads the news aloud: a personal feed, a digest and daily segments"
    }

    ReadMarker {
        id: readMarker
        articleId: page.hasItem ? page.item.id : ""
    }

    Rectangle {
        anchors.fill: parent
        visible: !page.embedded
        color: Theme.pageBackground
    }

    // A quick forward swipe closes the page like the back button.
    DragHandler {
        id: swipe
        enabled: !page.embedded
        target: null
        yAxis.enabled: false
        property real lastVelocity: 0
        onCentroidChanged: if (active) lastVelocity = centroid.velocity.x
        onActiveChanged: {
            if (!active && lastVelocity > 600)
                Navigator.pop();
        }
    }

    Flickable {
        id: scroller
        objectName: "detailsScroller"
        anchors.top: page.embedded ? parent.top : topBar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: body.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: body
            width: scroller.width

            // Follows the window's height, so a short window still shows the text.
            CinematicBanner {
                objectName: "readerBanner"
                visible: page.embedded
                width: parent.width
                height: Math.round(Math.max(160, Math.min(300, page.height * 0.36)))
                url: page.hasItem ? page.item.imageUrl : ""
            }
            ArticleImage {
                visible: !page.embedded
                width: parent.width
                height: 300
                url: page.hasItem ? page.item.imageUrl : ""
                cacheWidth: 1400
                fallbackIconSize: 60
            }

            // Lines of about 75 characters at most, centred in a wide column.
            Column {
                objectName: "detailsText"
                width: Math.min(parent.width - 40, page.readableWidth)
                x: Math.round((parent.width - width) / 2)
                topPadding: 20
                spacing: 0

                StoryCategoryChips {
                    objectName: "storyCategories"
                    width: parent.width
                    item: page.hasItem && !page.item.isOriginal ? page.item : undefined
                }
                Item { width: 1; height: page.hasItem && !page.item.isOriginal ? 16 : 0 }

                Row {
                    spacing: 6
                    Text {
                        objectName: "detailsSource"
                        anchors.verticalCenter: parent.verticalCenter
                        text: page.sourceLabel
                        color: Theme.bodyLargeColor
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                        font.bold: true
                    }
                    ScreenIcon { anchors.verticalCenter: parent.verticalCenter; name: "clock"; size: 13; color: Theme.bodyMediumColor }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: page.hasItem ? page.item.displayTimeAgoFor(page.language) : ""
                        color: Theme.bodyMediumColor
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                    }
                }
                Item { width: 1; height: 12 }
                Item {
                    width: parent.width
                    height: readerHeard.visible ? readerHeard.height + 12 : 0
                    HeardProgressBar {
                        id: readerHeard
                        width: parent.width
                        articleId: page.hasItem ? page.item.id : ""
                        language: page.language
                    }
                }
                Text {
                    objectName: "detailsTitle"
                    width: parent.width
                    text: UiHelpers.formatHeadlineNoWidow(page.localTitle)
                    wrapMode: Text.Wrap
                    color: Theme.headlineColor
                    font.family: Theme.fontFamily
                    font.pixelSize: 26
                    font.bold: true
                    lineHeight: 1.1
                }
                Item { width: 1; height: 14 }
                // The card's actions, so a story being read plays without finding its card.
                StoryActionRow {
                    objectName: "readerActions"
                    visible: page.embedded
                    width: Math.min(parent.width, 420)
                    item: page.item
                    language: page.language
                    compact: true
                    digestName: "readerDigest"
                    listenName: "readerListen"
                    shareName: "readerShare"
                }
                Item { width: 1; height: page.embedded ? 16 : 0 }
                Text {
                    objectName: "detailsBody"
                    width: parent.width
                    text: page.hasItem ? page.item.bodyFor(page.language) : ""
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    color: Theme.bodyLargeColor
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodyLargeSize
                    lineHeight: 1.35
                }
                Item { width: 1; height: 20 }

                // Originals list their sources; other stories link to theirs.
                Column {
                    objectName: "sourcesSection"
                    width: parent.width
                    spacing: 10
                    visible: page.hasItem && page.item.isOriginal && page.item.sources.length > 0
                    Text {
                        text: qsTrId("details.sources")
                        color: Theme.bodyLargeColor
                        font.family: Theme.fontFamily
                        font.pixelSize: 16
                        font.bold: true
                    }
                    Flow {
                        width: parent.width
                        spacing: 8
                        Repeater {
                            model: page.hasItem && page.item.isOriginal ? page.item.sources : []
                            delegate: Rectangle {
                                id: sourceChip
                                required property var modelData
                                readonly property bool linked: modelData.url.trim().length > 0
                                activeFocusOnTab: linked
                                Keys.onReturnPressed: if (linked) StoryActions.openAddress(modelData.url)
                                Keys.onEnterPressed: if (linked) StoryActions.openAddress(modelData.url)
                                Accessible.role: linked ? Accessible.Link : Accessible.StaticText
                                Accessible.name: modelData.name
                                Accessible.onPressAction: if (linked) StoryActions.openAddress(modelData.url)
                                FocusRing { visible: sourceChip.activeFocus; radius: 15 + gap }
                                height: 30
                                width: Math.min(sourceText.implicitWidth, 280) + (linked ? 20 : 0) + 24
                                radius: 15
                                color: Theme.dark ? Qt.rgba(1, 1, 1, 0.08) : Qt.rgba(0, 0, 0, 0.06)
                                border.width: linked ? 1 : 0
                                border.color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.5)
                                Row {
                                    anchors.centerIn: parent
                                    spacing: 6
                                    Text {
                                        id: sourceText
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: Math.min(implicitWidth, 280)
                                        text: modelData.name
                                        elide: Text.ElideRight
                                        color: Theme.bodyLargeColor
                                        font.family: Theme.fontFamily
                                        font.pixelSize: 12
                                    }
                                    ScreenIcon {
                                        visible: linked
                                        anchors.verticalCenter: parent.verticalCenter
                                        name: "external"
                                        size: 14
                                        color: Theme.accent
                                    }
                                }
                                MouseArea {
                                    anchors.fill: parent
                                    enabled: linked
                                    cursorShape: linked ? Qt.PointingHandCursor : Qt.ArrowCursor
                                    onClicked: StoryActions.openAddress(modelData.url)
                                }
                            }
                        }
                    }
                }

                Row {
                    id: readFull
                    objectName: "readFullLink"
                    spacing: 6
                    activeFocusOnTab: visible
                    Keys.onReturnPressed: StoryActions.openAddress(page.item.sourceUrl)
                    Keys.onEnterPressed: StoryActions.openAddress(page.item.sourceUrl)
                    Accessible.role: Accessible.Link
                    Accessible.name: readFullLabel.text
                    Accessible.onPressAction: StoryActions.openAddress(page.item.sourceUrl)
                    FocusRing { visible: readFull.activeFocus; radius: 6 }
                    visible: page.hasItem && !page.item.isOriginal && page.item.sourceUrl.trim().length > 0
                    Text {
                        id: readFullLabel
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTrId("details.readFull").arg(page.hasItem ? page.item.sourceName : "")
                        color: Theme.accentText
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                    }
                    ScreenIcon { anchors.verticalCenter: parent.verticalCenter; name: "external"; size: 15; color: Theme.accentText }
                    TapHandler { onTapped: StoryActions.openAddress(page.item.sourceUrl) }
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                }

                Item {
                    width: 1
                    height: page.embedded ? 32 : (PlaybackBloc.active ? 200 : 120)
                }
            }
        }
    }

    // The page's own top bar.
    Item {
        id: topBar
        visible: !page.embedded
        width: parent.width
        height: page.embedded ? 0 : 56
        GlassActionButton {
            objectName: "backButton"
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            iconName: "back"
            ToolTip.text: qsTrId("details.back")
            onClicked: Navigator.pop()
            background: Rectangle { radius: 20; color: Theme.dark ? Qt.rgba(1, 1, 1, 0.08) : Qt.rgba(0, 0, 0, 0.05) }
            contentItem: Item {
                ScreenIcon { anchors.centerIn: parent; name: "back"; size: 18; color: Theme.bodyLargeColor }
            }
        }
        Text {
            anchors.centerIn: parent
            width: parent.width - 140
            horizontalAlignment: Text.AlignHCenter
            text: page.sourceLabel
            elide: Text.ElideRight
            color: Theme.bodyLargeColor
            font.family: Theme.fontFamily
            font.pixelSize: 16
            font.bold: true
        }
    }

    // Player and actions, fixed at the bottom of the page of its own.
    Column {
        visible: !page.embedded
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        x: 12
        width: parent.width - 24
        spacing: 8

        MiniAudioPlayer { width: parent.width }

        StoryActionRow {
            width: parent.width
            item: page.item
            language: page.language
            digestName: "detailsDigest"
            listenName: "detailsListen"
            shareName: "detailsShare"
        }
    }
}
