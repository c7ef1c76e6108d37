import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Tidelark

// One story in the feed: picture with source pill and hot badge, title, description and the
// digest, listen and share buttons. Its buttons follow cheap per-story checks, so a change of
// what plays or what is saved redraws only the cards concerned.
Item {
    id: card

    property var item
    /// Keeps the room of two title and three description lines, so cards of a grid are equal.
    property bool uniform: false
    /// Pushes the reader outside the desktop screen.
    signal openRequested(var item)

    readonly property string language: L10n.language
    // Resolved against the parent so that a card built before it is placed still finds the scope.
    readonly property var selection: DesktopArticleSelection.maybeOf(parent)
    readonly property bool desktop: selection !== null
    readonly property bool selected: !!(desktop && item && selection.selectedId === item.id)
    readonly property bool hot: !!(item && item.isHot)
    readonly property string localTitle: item ? item.titleFor(language) : ""
    readonly property real sideMargin: desktop ? 10 : 16

    implicitHeight: frame.height + 16

    // The keyboard reaches each card; Enter or Space opens it as a tap does.
    function open() {
        if (!DesktopArticleSelection.trySelect(card, card.item))
            card.openRequested(card.item);
    }
    activeFocusOnTab: true
    Keys.onReturnPressed: open()
    Keys.onEnterPressed: open()
    Keys.onSpacePressed: open()
    Accessible.role: Accessible.ListItem
    Accessible.name: localTitle
    Accessible.description: item ? item.descriptionFor(language) : ""
    Accessible.selectable: desktop
    Accessible.selected: selected
    Accessible.onPressAction: open()

    // The room of the lines a text leaves empty, on a card of a grid.
    component LineReserve: Item {
        required property Text text
        required property int lines
        width: 1
        height: card.uniform ? Math.max(0, lines - text.lineCount) * text.implicitHeight / Math.max(1, text.lineCount) : 0
    }

    RectangularGlow {
        anchors.fill: frame
        visible: card.selected || card.hot
        glowRadius: 10
        spread: 0.1
        cornerRadius: frame.radius + glowRadius
        color: card.selected ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.35)
                             : Qt.rgba(0.9, 0.22, 0.21, 0.28)
    }

    Rectangle {
        id: frame
        x: card.sideMargin
        y: 8
        width: card.width - 2 * card.sideMargin
        height: content.height
        radius: 20
        color: Theme.dark ? Qt.rgba(1, 1, 1, 0.045) : "white"
        border.width: card.selected || card.hot ? 1.5 : 0.8
        border.color: card.selected ? Theme.accent
                    : card.hot ? Theme.live : Theme.glassBorder
        Behavior on border.color { ColorAnimation { duration: 150 } }

        TapHandler {
            onTapped: card.open()
        }
        FocusRing { target: frame; visible: card.activeFocus; radius: 20 + gap }
        HoverHandler { cursorShape: Qt.PointingHandCursor }

        Column {
            id: content
            width: parent.width

            Item {
                width: parent.width
                height: Math.round(width * 9 / 16)

                ArticleImage {
                    id: picture
                    objectName: "cardPicture"
                    anchors.fill: parent
                    anchors.margins: 1
                    // Decoded at the drawn size (see ArticleImage), so cards of one width
                    // share one decoded picture per address.
                    url: card.item ? card.item.imageUrl : ""
                    radius: 19
                    fallbackIconSize: 50
                    onShownChanged: if (shown === "ready") FirstCardPaint.pictureReady(picture)
                }
                Rectangle {
                    id: sourcePill
                    x: 12
                    y: 12
                    height: 26
                    radius: 13
                    // Sized from the texts' natural widths, never the row's, so layout cannot loop.
                    readonly property real maxWidth: parent.width - 24 - (hotBadge.visible ? hotBadge.width + 8 : 0)
                    width: Math.min(20 + 13 + 5 + sourceText.implicitWidth + 5 + ageLabel.implicitWidth, maxWidth)
                    color: Qt.rgba(0, 0, 0, 0.55)
                    Row {
                        id: pillRow
                        anchors.verticalCenter: parent.verticalCenter
                        x: 10
                        spacing: 5
                        ScreenIcon { anchors.verticalCenter: parent.verticalCenter; name: "link"; size: 13; color: "white" }
                        Text {
                            id: sourceText
                            objectName: "sourceLabel"
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.max(0, Math.min(implicitWidth, sourcePill.maxWidth - 20 - 13 - 10 - ageLabel.implicitWidth))
                            text: card.item ? (card.item.isOriginal ? qsTrId("feed.original") : card.item.sourceName) : ""
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: "white"
                            font.family: Theme.fontFamily
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                        }
                        Text {
                            id: ageLabel
                            objectName: "ageLabel"
                            anchors.verticalCenter: parent.verticalCenter
                            text: card.item ? "• " + card.item.displayTimeAgoFor(card.language) : ""
                            color: Qt.rgba(1, 1, 1, 0.8)
                            font.family: Theme.fontFamily
                            font.pixelSize: 12
                        }
                    }
                }

                HeardProgressBar {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: 12
                    // Light over the picture in either theme.
                    color: Qt.rgba(0, 0, 0, 0.45)
                    articleId: card.item ? card.item.id : ""
                    language: card.language
                }

                Rectangle {
                    id: hotBadge
                    visible: card.hot
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.margins: 12
                    height: 26
                    radius: 13
                    width: hotRow.implicitWidth + 18
                    color: Theme.live
                    Row {
                        id: hotRow
                        anchors.centerIn: parent
                        spacing: 4
                        ScreenIcon { anchors.verticalCenter: parent.verticalCenter; name: "flame"; size: 13; color: "white" }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTrId("feed.hot")
                            color: "white"
                            font.family: Theme.fontFamily
                            font.pixelSize: 12
                            font.bold: true
                        }
                    }
                }
            }

            Item { width: 1; height: 14 }

            Text {
                id: cardTitle
                objectName: "cardTitle"
                x: 16
                width: parent.width - 32
                text: UiHelpers.formatHeadlineNoWidow(card.localTitle)
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: Theme.headlineColor
                font.family: Theme.fontFamily
                font.pixelSize: 18
                font.bold: true
                lineHeight: 1.1
            }
            LineReserve { text: cardTitle; lines: 2 }

            Item { width: 1; height: 8 }

            Text {
                id: cardDescription
                x: 16
                width: parent.width - 32
                text: card.item ? UiHelpers.formatHeadlineNoWidow(card.item.descriptionFor(card.language)) : ""
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                color: Theme.bodyMediumColor
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodyMediumSize
                lineHeight: 1.15
            }
            LineReserve { text: cardDescription; lines: 3 }

            Item { width: 1; height: 14 }

            StoryActionRow {
                id: actions
                x: 12
                width: parent.width - 24
                item: card.item
                language: card.language
                compact: card.desktop
            }

            Item { width: 1; height: 12 }
        }
    }
}
