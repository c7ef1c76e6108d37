import QtQuick
import QtQuick.Controls
import Tidelark

// One daily segment: badge (a sign's symbol, or the subcategory), title, body and the digest
// and listen buttons. Its buttons follow cheap per-segment checks, so a change of what plays
// or what is saved redraws only the cards concerned.
Item {
    id: card

    /// The segment as a story (FeedItem carrying the segment).
    property var item
    readonly property string language: L10n.language
    readonly property bool valid: !!(item && item.isValid)
    readonly property bool horoscope: valid && SegmentCardRules.isHoroscope(item)
    readonly property string playbackTitle: valid ? SegmentCardRules.playbackTitle(item) : ""
    readonly property bool saved: valid && SavedBloc.status === SavedBloc.Loaded && SavedBloc.isSaved(item.id)
    readonly property bool playingThis: valid && PlaybackBloc.articleRevision >= 0
                                        && PlaybackBloc.isPlayingArticle(item.id, playbackTitle)
    /// Set while the card is the carousel's current one and the carousel has the keyboard.
    property bool keyboardCurrent: false

    implicitHeight: 228

    Rectangle {
        id: frame
        anchors.fill: parent
        radius: 20
        color: Theme.dark ? Qt.rgba(1, 1, 1, 0.05) : "white"
        border.width: card.keyboardCurrent ? 1.5 : 0.8
        border.color: card.keyboardCurrent ? Theme.accent : Theme.glassBorder
    }

    Item {
        id: content
        anchors.fill: parent
        anchors.margins: 14

        Item {
            id: badgeRow
            width: parent.width
            height: card.horoscope ? 34 : 20

            Text {
                id: badge
                objectName: "segmentBadge"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, 220, parent.width - share.width - 8)
                text: card.valid ? SegmentCardRules.badge(card.item, L10n.l10n) : ""
                maximumLineCount: 1
                elide: Text.ElideRight
                color: card.horoscope ? Theme.headlineColor : Theme.accent
                font.family: Theme.fontFamily
                font.pixelSize: card.horoscope ? 28 : 11
                font.weight: card.horoscope ? Font.Normal : Font.DemiBold
                font.capitalization: card.horoscope ? Font.MixedCase : Font.AllUppercase
                font.letterSpacing: card.horoscope ? 0 : 0.6
            }
            GlassActionButton {
                id: share
                objectName: "segmentShareButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 30
                height: 26
                compact: true
                iconName: "share"
                Accessible.name: qsTrId("feed.share")
                onClicked: StoryActions.showArticleShareSheet(card.item)
            }
        }

        Text {
            id: title
            objectName: "segmentTitle"
            anchors.top: badgeRow.bottom
            anchors.topMargin: 8
            width: parent.width
            text: card.valid ? UiHelpers.formatHeadlineNoWidow(SegmentCardRules.title(card.item, L10n.l10n)) : ""
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: Theme.headlineColor
            font.family: Theme.fontFamily
            font.pixelSize: 16
            font.bold: true
            lineHeight: 1.1
        }

        Text {
            objectName: "segmentBody"
            anchors.top: title.bottom
            anchors.topMargin: 6
            anchors.bottom: actions.top
            anchors.bottomMargin: 8
            width: parent.width
            text: card.valid ? SegmentCardRules.body(card.item) : ""
            wrapMode: Text.Wrap
            maximumLineCount: 4
            elide: Text.ElideRight
            clip: true
            color: Theme.bodyMediumColor
            font.family: Theme.fontFamily
            font.pixelSize: 13
            lineHeight: 1.15
        }

        // The digest and listen buttons, equally wide.
        Row {
            id: actions
            objectName: "segmentActionButtons"
            anchors.bottom: parent.bottom
            width: parent.width
            spacing: 6
            readonly property real buttonWidth: (width - spacing) / 2

            GlassActionButton {
                objectName: "segmentDigestButton"
                width: actions.buttonWidth
                primary: true
                compact: true
                iconName: card.saved ? "playlistAddCheck" : "playlistAdd"
                text: card.saved ? qsTrId("segments.inDigest") : qsTrId("segments.addDigest")
                onClicked: {
                    if (SegmentCardRules.toggleDigest(card.item))
                        Navigator.push(loginPage);
                }
            }
            GlassActionButton {
                objectName: "segmentListenButton"
                width: actions.buttonWidth
                compact: true
                iconName: card.playingThis ? "pause" : "play"
                text: card.playingThis ? qsTrId("segments.playing") : qsTrId("segments.listen")
                onClicked: SegmentCardRules.listen(card.item, card.language)
            }
        }
    }

    Component { id: loginPage; LoginPage {} }
}
