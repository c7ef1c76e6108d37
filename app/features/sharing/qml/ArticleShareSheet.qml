pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Tidelark

// The share sheet: a modal panel rising from the bottom of the window over the dimmed page,
// with the story card's preview and ten channels in two rows. Open it through
// StoryActions.showArticleShareSheet (ShareSheetHost in the window builds it); every channel
// closes it itself, Escape or a press outside closes it too.
Popup {
    id: sheet

    /// The story, already localized for languageCode.
    property var item
    property string languageCode: "en"
    property bool destroyOnClose: true
    readonly property alias controller: controller

    readonly property bool idle: controller.busy === ShareSheetController.Busy.None
    // One entry per button: its channel, label, icon or glyph, circle colour, and the busy
    // kind that spins it (-1: never).
    readonly property var socialButtons: [
        { name: "shareX", channel: ShareSheetController.Channel.X, label: "X", glyph: "𝕏", color: Theme.brandX, busyKind: ShareSheetController.Busy.Social },
        { name: "shareThreads", channel: ShareSheetController.Channel.Threads, label: "Threads", glyph: "@", color: Theme.brandThreads, busyKind: ShareSheetController.Busy.Social },
        { name: "shareFacebook", channel: ShareSheetController.Channel.Facebook, label: "Facebook", glyph: "f", color: Theme.brandFacebook, busyKind: ShareSheetController.Busy.Social },
        { name: "shareTelegram", channel: ShareSheetController.Channel.Telegram, label: "Telegram", glyph: "✈", color: Theme.brandTelegram, busyKind: ShareSheetController.Busy.Social },
        { name: "shareWhatsApp", channel: ShareSheetController.Channel.WhatsApp, label: "WhatsApp", glyph: "✆", color: Theme.brandWhatsApp, busyKind: ShareSheetController.Busy.Social }
    ]
    readonly property var utilityButtons: [
        { name: "shareSaveImage", channel: ShareSheetController.Channel.SaveImage, label: qsTrId("share.saveImage"), icon: "download", busyKind: ShareSheetController.Busy.Save },
        { name: "shareCopyLink", channel: ShareSheetController.Channel.CopyLink, label: qsTrId("share.copyLink"), icon: "link", busyKind: -1 },
        { name: "shareMessages", channel: ShareSheetController.Channel.Messages, label: qsTrId("share.messages"), icon: "message", busyKind: ShareSheetController.Busy.Social },
        { name: "shareMail", channel: ShareSheetController.Channel.Mail, label: qsTrId("share.mail"), icon: "mail", busyKind: -1 },
        { name: "shareMore", channel: ShareSheetController.Channel.More, label: qsTrId("share.more"), icon: "share", busyKind: ShareSheetController.Busy.More }
    ]

    parent: Overlay.overlay
    modal: true
    focus: true
    padding: 0
    width: Math.min(parent ? parent.width : 560, 560)
    height: Math.min(parent ? parent.height - 24 : 520, column.implicitHeight + 28)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    ShareSheetController {
        id: controller
        item: sheet.item
        languageCode: sheet.languageCode
        captureHost: sheet.parent
        onCloseRequested: sheet.close()
    }

    function shareVia(channel) {
        const origin = sheet.contentItem.mapToGlobal(0, 0);
        controller.share(channel, Qt.rect(origin.x, origin.y, sheet.width, sheet.height));
    }

    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.45)
    }

    background: Item {
        // Blurred page behind the panel, then a translucent surface over it.
        ShaderEffectSource {
            id: behind
            anchors.fill: parent
            visible: false
            sourceItem: Dialogs.backdrop
            sourceRect: {
                if (!Dialogs.backdrop || !sheet.parent)
                    return Qt.rect(0, 0, 0, 0);
                const p = Dialogs.backdrop.mapFromItem(sheet.parent, sheet.x, sheet.y);
                return Qt.rect(p.x, p.y, sheet.width, sheet.height);
            }
            live: false
        }
        Item {
            id: panel
            anchors.fill: parent
            layer.enabled: true
            layer.effect: OpacityMask {
                maskSource: Item {
                    width: panel.width
                    height: panel.height
                    Rectangle { width: parent.width; height: parent.height + 24; radius: 24 }
                }
            }
            FastBlur {
                anchors.fill: parent
                source: behind
                radius: 40
                visible: Dialogs.backdrop !== null
            }
            Rectangle {
                anchors.fill: parent
                color: Theme.dark ? Qt.rgba(0.09, 0.09, 0.11, 0.88) : Qt.rgba(0.98, 0.98, 0.99, 0.9)
            }
        }
        Rectangle {
            anchors.fill: parent
            anchors.bottomMargin: -24
            radius: 24
            color: "transparent"
            border.width: 1
            border.color: Theme.glassBorder
        }
    }

    contentItem: Flickable {
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            width: parent.width
            topPadding: 10
            spacing: 14

            Rectangle {
                objectName: "dragHandle"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 40
                height: 4
                radius: 2
                color: Theme.dark ? Qt.rgba(1, 1, 1, 0.25) : Qt.rgba(0, 0, 0, 0.2)
            }

            Item {
                width: parent.width
                height: 36
                Text {
                    anchors.left: parent.left
                    anchors.leftMargin: 20
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTrId("share.title")
                    color: Theme.dark ? "white" : Theme.ink
                    font.family: Theme.fontFamily
                    font.pixelSize: 18
                    font.weight: Font.Bold
                }
                GlassActionButton {
                    objectName: "closeSheet"
                    anchors.right: parent.right
                    anchors.rightMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "close"
                    Accessible.name: qsTrId("share.close")
                    ToolTip.text: qsTrId("share.close")
                    onClicked: sheet.close()
                }
            }

            // The card at its design size, scaled down into a full-width box 210 high.
            Item {
                id: previewBox
                objectName: "previewBox"
                anchors.horizontalCenter: parent.horizontalCenter
                width: parent.width - 40
                height: 210
                readonly property var card: StoryCards.fromFeedItem(sheet.item, L10n.l10n.languageCode)

                StoryCard {
                    id: preview
                    objectName: "preview"
                    anchors.centerIn: parent
                    scale: Math.min(previewBox.height / height, previewBox.width / width)
                    title: previewBox.card.title
                    body: previewBox.card.body
                    imageUrl: previewBox.card.imageUrl
                    categoryLabel: previewBox.card.categoryLabel
                    timeLabel: previewBox.card.timeLabel
                    isArticle: previewBox.card.isArticle
                }
            }

            // The social row, then the utility row; each scrolls sideways.
            Repeater {
                model: [sheet.socialButtons, sheet.utilityButtons]
                Flickable {
                    id: row
                    required property var modelData
                    required property int index
                    objectName: index === 0 ? "socialRow" : "utilityRow"
                    width: column.width
                    height: buttonRow.height
                    contentWidth: buttonRow.width
                    flickableDirection: Flickable.HorizontalFlick
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true

                    Row {
                        id: buttonRow
                        leftPadding: 14
                        rightPadding: 14
                        spacing: 6
                        Repeater {
                            model: row.modelData
                            ShareCircleButton {
                                required property var modelData
                                objectName: modelData.name
                                label: modelData.label
                                glyph: modelData.glyph || ""
                                iconName: modelData.icon || ""
                                circleColor: modelData.color !== undefined ? modelData.color
                                             : (Theme.dark ? Qt.rgba(1, 1, 1, 0.1) : Qt.rgba(0, 0, 0, 0.06))
                                foreground: modelData.color !== undefined ? "white" : (Theme.dark ? "white" : Theme.ink)
                                enabled: sheet.idle
                                busy: controller.busy === modelData.busyKind
                                onActivated: sheet.shareVia(modelData.channel)
                            }
                        }
                    }
                }
            }
            Item { width: 1; height: 4 }
        }
    }

    onClosed: {
        controller.sheetClosed();
        if (destroyOnClose)
            destroy();
    }
}
