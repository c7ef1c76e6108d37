import QtQuick
import QtQuick.Controls
import Tidelark

// One saved story or daily segment: picture or segment badge, meta line, title, summary and
// listen / read / share; a close button unsaves it. Listened items are dimmed and cannot be
// removed from here.
Item {
    id: card

    property var item
    property bool listened: false
    property string language: L10n.language
    signal removeRequested()
    signal readRequested()
    signal shareRequested()

    readonly property bool segment: !!(item && item.isSegment)
    readonly property string localTitle: item ? item.titleFor(language) : ""
    readonly property bool playingThis: !!item && PlaybackBloc.articleRevision >= 0
                                        && PlaybackBloc.isPlayingArticle(item.id, localTitle)

    implicitHeight: body.height + 12

    GlassCard {
        id: body
        objectName: "savedCardBody"
        width: parent.width
        height: implicitHeight
        padding: 12
        radius: 18
        opacity: card.listened ? Theme.listenedOpacity : 1
        Behavior on opacity { NumberAnimation { duration: 280 } }

        Column {
            width: parent.width
            spacing: 10

            Row {
                width: parent.width
                spacing: 12

                Item {
                    width: 76
                    height: 76
                    ArticleImage {
                        objectName: "savedPicture"
                        anchors.fill: parent
                        visible: !card.segment
                        url: card.item && !card.segment ? card.item.imageUrl : ""
                        radius: 12
                        fallbackIconSize: 28
                    }
                    Rectangle {
                        anchors.fill: parent
                        visible: card.segment
                        radius: 12
                        color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.18)
                        border.color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.45)
                        ScreenIcon {
                            anchors.centerIn: parent
                            name: "sparkle"
                            size: 30
                            color: Theme.accent
                        }
                    }
                }

                Column {
                    width: parent.width - 76 - parent.spacing - (closeButton.visible ? 22 : 0)
                    spacing: 4
                    Text {
                        objectName: "savedMeta"
                        width: parent.width
                        elide: Text.ElideRight
                        text: !card.item ? ""
                              : card.segment ? qsTrId("card.segmentMeta")
                              : [card.item.sourceName, card.item.displayTimeAgoFor(card.language)]
                                    .filter(part => part.length > 0).join("  •  ")
                        color: Theme.bodyMediumColor
                        font.family: Theme.fontFamily
                        font.pixelSize: 11
                    }
                    Text {
                        objectName: "savedTitle"
                        width: parent.width
                        text: UiHelpers.formatHeadlineNoWidow(card.localTitle)
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        color: Theme.headlineColor
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                        font.bold: true
                    }
                    Text {
                        width: parent.width
                        visible: !card.segment && text.length > 0
                        text: card.item && !card.segment ? card.item.descriptionFor(card.language) : ""
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        color: Theme.bodyMediumColor
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                    }
                }
            }

            Row {
                spacing: 8
                GlassActionButton {
                    objectName: "savedListen"
                    compact: true
                    highlighted: card.playingThis
                    iconName: card.playingThis ? "pause" : "play"
                    text: card.playingThis ? qsTrId("card.playing") : qsTrId("card.listen")
                    onClicked: PlaybackBloc.listenTo(card.item, card.language)
                }
                GlassActionButton {
                    objectName: "savedRead"
                    visible: !card.segment
                    compact: true
                    iconName: "book"
                    text: qsTrId("card.read")
                    onClicked: card.readRequested()
                }
                GlassActionButton {
                    objectName: "savedShare"
                    Accessible.name: qsTrId("card.share")
                    compact: true
                    iconName: "share"
                    text: card.segment ? qsTrId("card.share") : ""
                    ToolTip.text: qsTrId("card.share")
                    onClicked: card.shareRequested()
                }
            }
        }
    }

    Item {
        id: closeButton
        objectName: "savedRemove"
        visible: !card.listened
        activeFocusOnTab: true
        Keys.onReturnPressed: card.removeRequested()
        Keys.onEnterPressed: card.removeRequested()
        Keys.onSpacePressed: card.removeRequested()
        Accessible.role: Accessible.Button
        Accessible.name: qsTrId("a11y.removeFromDigest").arg(card.localTitle)
        Accessible.onPressAction: card.removeRequested()
        FocusRing { visible: closeButton.activeFocus; radius: 13 + gap }
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: 6
        anchors.rightMargin: 6
        width: 26
        height: 26
        Rectangle {
            anchors.fill: parent
            radius: 13
            color: removeArea.containsMouse ? Qt.rgba(0.9, 0.22, 0.21, 0.8) : (Theme.dark ? Qt.rgba(1, 1, 1, 0.08) : Qt.rgba(0, 0, 0, 0.06))
            border.width: closeButton.activeFocus ? 2 : 0
            border.color: Theme.accent
        }
        Icon {
            anchors.centerIn: parent
            name: "close"
            size: 12
            color: removeArea.containsMouse ? "white" : Theme.bodyMediumColor
        }
        MouseArea {
            id: removeArea
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: card.removeRequested()
        }
    }
}
