import QtQuick
import Tidelark

// The instant feed radio: a pulsing live badge, title, subtitle and one button that starts the
// radio from the feed, or stops it while it plays.
GlassCard {
    id: card
    objectName: "instantRadioCard"

    property bool playing: false
    signal toggled()

    padding: 16
    radius: 20
    borderColor: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.35)

    Column {
        width: parent.width
        spacing: 8

        Row {
            spacing: 7
            Rectangle {
                id: dot
                objectName: "liveDot"
                anchors.verticalCenter: parent.verticalCenter
                width: 8
                height: 8
                radius: 4
                color: Theme.live
                SequentialAnimation on opacity {
                    loops: Animation.Infinite
                    NumberAnimation { from: 1; to: 0.35; duration: 900; easing.type: Easing.InOutSine }
                    NumberAnimation { from: 0.35; to: 1; duration: 900; easing.type: Easing.InOutSine }
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTrId("radio.liveBadge")
                color: Theme.live
                font.family: Theme.fontFamily
                font.pixelSize: 11
                font.bold: true
                font.letterSpacing: 0.8
            }
        }
        Text {
            width: parent.width
            text: qsTrId("radio.heroTitle")
            wrapMode: Text.Wrap
            color: Theme.headlineColor
            font.family: Theme.fontFamily
            font.pixelSize: 18
            font.bold: true
        }
        Text {
            width: parent.width
            text: qsTrId("radio.heroSubtitle")
            wrapMode: Text.Wrap
            color: Theme.bodyMediumColor
            font.family: Theme.fontFamily
            font.pixelSize: 13
        }
        Item { width: 1; height: 2 }
        GlassActionButton {
            objectName: "instantRadioButton"
            width: parent.width
            primary: true
            iconName: card.playing ? "pause" : "play"
            text: card.playing ? qsTrId("radio.stop") : qsTrId("radio.start")
            onClicked: card.toggled()
        }
    }
}
