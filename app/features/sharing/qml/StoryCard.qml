import QtQuick
import Qt5Compat.GraphicalEffects
import Tidelark

// A story as a portrait picture for social stories (360 × 450 design size): logo and call to
// action, the cover or the segment's category, the headline, a few lines and the footer. It
// always draws in the dark look, whatever the window's theme, so a saved card looks the same
// everywhere.
Item {
    id: card
    objectName: "storyCard"

    property string title
    property string body
    property string imageUrl
    property string categoryLabel
    property string timeLabel
    property bool isArticle: true
    property string footer: StoryCards.footerText()
    /// Device pixels per design pixel of the picture this card becomes: the rounded layers are
    /// drawn that fine, so a 3× capture keeps sharp corners.
    property real renderScale: 1

    readonly property bool hasImage: isArticle && UiHelpers.isLoadable(imageUrl)
    readonly property string headerLabel: [categoryLabel, timeLabel].filter(s => s.length > 0).join(" · ")
    /// True once every picture has loaded or failed: a capture waits for it.
    readonly property bool imagesSettled: !hasImage
        || (glowPicture.status !== Image.Loading && coverPicture.status !== Image.Loading)
    readonly property color accent: Theme.darkTheme.accent
    readonly property color accentEnd: Theme.darkTheme.accentGradientEnd

    width: 360
    height: 450

    RectangularGlow {
        anchors.fill: parent
        glowRadius: 18
        spread: 0.1
        cornerRadius: 24 + glowRadius
        color: Qt.rgba(0, 0, 0, 0.45)
    }

    // The background: fill, blurred cover, accent glow and darkening, clipped to the corners.
    Item {
        id: background
        anchors.fill: parent
        layer.enabled: true
        layer.textureSize: Qt.size(width * card.renderScale, height * card.renderScale)
        layer.effect: OpacityMask {
            maskSource: Rectangle {
                width: background.width
                height: background.height
                radius: 24
            }
        }

        LinearGradient {
            anchors.fill: parent
            start: Qt.point(0, 0)
            end: Qt.point(width, height)
            gradient: Gradient {
                GradientStop { position: 0; color: Theme.cardWashStart }
                GradientStop { position: 1; color: Theme.cardWashEnd }
            }
        }

        Image {
            id: glowPicture
            anchors.fill: parent
            visible: false
            source: card.hasImage ? card.imageUrl.trim() : ""
            asynchronous: true
            cache: true
            fillMode: Image.PreserveAspectCrop
            sourceSize: Qt.size(540, 960)
        }
        FastBlur {
            objectName: "glowPicture"
            anchors.fill: parent
            source: glowPicture
            radius: 64
            opacity: 0.38
            visible: card.hasImage && glowPicture.status === Image.Ready
        }

        RadialGradient {
            objectName: "accentGlow"
            anchors.fill: parent
            verticalOffset: -0.2 * height / 2
            horizontalRadius: 1.05 * Math.min(width, height)
            verticalRadius: horizontalRadius
            gradient: Gradient {
                GradientStop { position: 0; color: Theme.cardGlow }
                GradientStop { position: 1; color: "transparent" }
            }
        }
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: Theme.cardShade }
            }
        }
    }

    Item {
        id: content
        anchors.fill: parent
        anchors.margins: 20

        Item {
            id: header
            objectName: "cardHeader"
            width: parent.width
            height: 64
            Accessible.role: Accessible.Heading
            Accessible.name: card.headerLabel

            Image {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, parent.width - pill.width - 8)
                height: 64
                source: "qrc:/qt/qml/Tidelark/assets/images/TIDELARK - darkversion.png"
                fillMode: Image.PreserveAspectFit
                horizontalAlignment: Image.AlignLeft
                sourceSize.height: 64 * card.renderScale
                smooth: true
                mipmap: true
            }

            Rectangle {
                id: pill
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: pillRow.implicitWidth + 20
                height: 28
                radius: 14
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: card.accent }
                    GradientStop { position: 1; color: card.accentEnd }
                }
                Row {
                    id: pillRow
                    anchors.centerIn: parent
                    spacing: 5
                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "headphones"
                        size: 14
                        color: "white"
                        strokeWidth: 2.2
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        // The same words in every language.
                        text: "Listen & Read"
                        color: "white"
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                    }
                }
            }
        }

        Item {
            id: cover
            objectName: "cardCover"
            anchors.top: header.bottom
            anchors.topMargin: 14
            width: parent.width
            height: card.hasImage ? 176 : 0
            visible: card.hasImage

            Item {
                id: coverClip
                anchors.fill: parent
                layer.enabled: true
                layer.textureSize: Qt.size(width * card.renderScale, height * card.renderScale)
                layer.effect: OpacityMask {
                    maskSource: Rectangle {
                        width: coverClip.width
                        height: coverClip.height
                        radius: 16
                    }
                }
                Image {
                    id: coverPicture
                    anchors.fill: parent
                    source: card.hasImage ? card.imageUrl.trim() : ""
                    asynchronous: true
                    cache: true
                    fillMode: Image.PreserveAspectCrop
                    sourceSize: Qt.size(720, 405)
                }
            }
            Rectangle {
                anchors.fill: parent
                radius: 16
                color: "transparent"
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, 0.15)
            }
        }

        Rectangle {
            id: tag
            objectName: "cardTag"
            anchors.top: header.bottom
            anchors.topMargin: 14
            visible: !card.isArticle && card.categoryLabel.length > 0
            width: visible ? Math.min(parent.width, tagText.implicitWidth + 20) : 0
            height: visible ? 26 : 0
            radius: 13
            color: Qt.rgba(1, 1, 1, 0.1)
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.18)
            Text {
                id: tagText
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width - 20)
                text: card.categoryLabel.toUpperCase()
                elide: Text.ElideRight
                color: Qt.rgba(1, 1, 1, 0.9)
                font.family: Theme.fontFamily
                font.pixelSize: 11
                font.weight: Font.DemiBold
                font.letterSpacing: 0.8
            }
        }

        Text {
            id: headline
            objectName: "cardHeadline"
            anchors.top: card.isArticle ? cover.bottom : tag.bottom
            anchors.topMargin: card.isArticle && !card.hasImage ? 6 : 16
            width: parent.width
            text: card.title
            color: "white"
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 22
            font.weight: Font.Bold
            lineHeight: 1.1
        }

        Text {
            id: bodyText
            objectName: "cardBody"
            anchors.top: headline.bottom
            anchors.topMargin: 8
            width: parent.width
            // A segment's text fills the free height; an article keeps two lines.
            height: card.isArticle ? implicitHeight : Math.max(0, footerText.y - y - 12)
            text: card.body
            color: Qt.rgba(1, 1, 1, 0.78)
            wrapMode: Text.Wrap
            maximumLineCount: card.isArticle ? 2 : 16
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 14
            lineHeight: 1.15
        }

        Text {
            id: footerText
            objectName: "cardFooter"
            anchors.bottom: parent.bottom
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: card.footer
            elide: Text.ElideRight
            color: Qt.rgba(1, 1, 1, 0.5)
            font.family: Theme.fontFamily
            font.pixelSize: 12
        }
    }

    // The frame's thin border.
    Rectangle {
        anchors.fill: parent
        radius: 24
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.15)
    }
}
