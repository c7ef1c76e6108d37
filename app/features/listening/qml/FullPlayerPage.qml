import QtQuick
import QtQuick.Controls
import Tidelark

// The full-screen now-playing page. The chevron closes it and playback goes on; swiping the
// page away stops playback.
Item {
    id: page
    readonly property bool isFullPlayer: true

    property real dragOffset: 0
    /// Seconds while the slider is held; -1 when not dragging.
    property real draggedSeconds: -1
    property real lastDragY: 0
    property real lastVelocity: 0

    readonly property bool active: PlaybackBloc.active
    readonly property int sliderMax: PlayerRules.sliderMaximum(PlaybackBloc.duration)

    function close() {
        if (Navigator.depth > 1)
            Navigator.pop();
    }
    // Swipe steps, kept as functions so the gesture's rules are reachable without a pointer.
    function dragBy(dy) {
        dragOffset = PlayerRules.dragOffset(dragOffset, dy);
    }
    function release(downwardVelocity) {
        if (PlayerRules.dismissesOnRelease(dragOffset, downwardVelocity)) {
            PlaybackBloc.hardStop();
            close();
        } else {
            dragOffset = 0;
        }
    }
    function releaseSlider(seconds) {
        draggedSeconds = -1;
        PlaybackBloc.seek(PlayerRules.releasedSeekMs(seconds));
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.pageBackground
    }

    Shortcut {
        sequence: "Escape"
        onActivated: page.close()
    }

    Item {
        id: sheet
        objectName: "fullPlayerSheet"
        width: parent.width
        height: parent.height
        y: page.dragOffset
        opacity: PlayerRules.dragOpacity(page.dragOffset)
        Behavior on y { enabled: !swipe.active; SpringAnimation { spring: 4; damping: 0.35 } }

        DragHandler {
            id: swipe
            target: null
            xAxis.enabled: false
            onActiveChanged: {
                if (active) {
                    page.lastDragY = 0;
                } else {
                    page.release(page.lastVelocity);
                }
            }
            onTranslationChanged: {
                page.dragBy(translation.y - page.lastDragY);
                page.lastDragY = translation.y;
                page.lastVelocity = centroid.velocity.y;
            }
        }

        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width - 48, 440)
            y: 12
            spacing: 18

            Item {
                width: parent.width
                height: 48
                DockIconButton {
                    objectName: "closePlayer"
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "chevronDown"
                    diameter: 40
                    onClicked: page.close()
                }
                Text {
                    anchors.centerIn: parent
                    text: qsTrId("player.nowPlaying")
                    color: Theme.bodyLargeColor
                    font.family: Theme.fontFamily
                    font.pixelSize: 16
                    font.bold: true
                }
            }

            Item {
                id: artworkBox
                width: parent.width
                height: Math.min(width, Math.max(160, page.height - 430))
                Item {
                    id: artwork
                    objectName: "artwork"
                    anchors.centerIn: parent
                    width: parent.height
                    height: parent.height
                    scale: PlaybackBloc.playing ? pulse.value : 1

                    Rectangle {
                        anchors.fill: parent
                        radius: 24
                        color: Theme.imageFallbackBackground
                        visible: !artImage.showsPicture
                        Image {
                            anchors.centerIn: parent
                            width: parent.width * 0.6
                            height: width
                            fillMode: Image.PreserveAspectFit
                            source: Theme.dark ? "qrc:/qt/qml/Tidelark/assets/images/TIDELARK - darkversion.png"
                                               : "qrc:/qt/qml/Tidelark/assets/images/TIDELARK - lightversion.png"
                            sourceSize.width: 512
                        }
                    }
                    ArticleImage {
                        id: artImage
                        readonly property bool showsPicture: shown === "ready" || shown === "loading"
                        anchors.fill: parent
                        visible: showsPicture
                        url: PlaybackBloc.imageUrl
                        cacheWidth: 720
                        cacheHeight: 720
                        radius: 24
                    }
                    EqualiserBadge {
                        objectName: "equaliser"
                        visible: PlaybackBloc.playing
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        anchors.margins: 12
                        t: (pulse.value - 0.94) / 0.06
                    }
                }
            }

            Column {
                width: parent.width
                spacing: 6
                Text {
                    width: parent.width
                    text: PlaybackBloc.title
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignHCenter
                    color: Theme.headlineColor
                    font.family: Theme.fontFamily
                    font.pixelSize: 20
                    font.bold: true
                }
                Text {
                    width: parent.width
                    text: PlaybackBloc.subtitle
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignHCenter
                    color: Theme.bodyMediumColor
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                }
            }

            Column {
                width: parent.width
                AccentSlider {
                    id: seekSlider
                    objectName: "playerSlider"
                    width: parent.width
                    from: 0
                    to: page.sliderMax
                    enabled: page.active
                    // While held the thumb follows the finger only; the binding resumes on release.
                    Binding on value {
                        when: !seekSlider.pressed
                        value: PlayerRules.sliderValue(PlaybackBloc.position, PlaybackBloc.duration)
                        restoreMode: Binding.RestoreNone
                    }
                    // The arrow keys step 10 s and seek at once; a drag seeks on release.
                    stepSize: 10
                    onMoved: {
                        page.draggedSeconds = value;
                        if (!pressed)
                            page.releaseSlider(value);
                    }
                    Accessible.name: qsTrId("a11y.timeline")
                    Accessible.description: qsTrId("a11y.timelineValue").arg(
                        PlayerRules.playerTime(PlayerRules.realMs(PlaybackBloc.position, PlaybackBloc.speed))).arg(
                        PlayerRules.playerTime(PlayerRules.realMs(PlaybackBloc.duration, PlaybackBloc.speed)))
                    onPressedChanged: if (!pressed && page.draggedSeconds >= 0) page.releaseSlider(page.draggedSeconds)
                }
                Item {
                    width: parent.width
                    height: 18
                    Text {
                        objectName: "playerPosition"
                        text: PlayerRules.playerTime(PlayerRules.realMs(PlaybackBloc.position, PlaybackBloc.speed))
                        color: Theme.bodyMediumColor
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                    }
                    Text {
                        objectName: "playerDuration"
                        anchors.right: parent.right
                        text: PlayerRules.playerTime(PlayerRules.realMs(PlaybackBloc.duration, PlaybackBloc.speed))
                        color: Theme.bodyMediumColor
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                    }
                }
            }

            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 28
                DockIconButton {
                    objectName: "playerPrevious"
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "skipPrevious"
                    diameter: 48
                    iconSize: 24
                    enabled: PlayerRules.previousEnabled(PlaybackBloc.queuePosition, PlaybackBloc.queueLength)
                    onClicked: PlaybackBloc.previous()
                }
                AbstractButton {
                    id: bigPlay
                    objectName: "playerPlayPause"
                    width: 76
                    height: 76
                    focusPolicy: Qt.TabFocus
                    Accessible.name: PlaybackBloc.playing ? qsTrId("a11y.pause") : qsTrId("a11y.play")
                    FocusRing { radius: width / 2 + gap }
                    onClicked: PlaybackBloc.togglePlayPause()
                    background: Rectangle {
                        radius: width / 2
                        gradient: Gradient {
                            orientation: Gradient.Horizontal
                            GradientStop { position: 0; color: Theme.accent }
                            GradientStop { position: 1; color: Theme.accentGradientEnd }
                        }
                    }
                    contentItem: Item {
                        ScreenIcon {
                            anchors.centerIn: parent
                            name: "pause"
                            size: 30
                            color: "white"
                            opacity: PlaybackBloc.playing ? 1 : 0
                            scale: PlaybackBloc.playing ? 1 : 0.6
                            Behavior on opacity { NumberAnimation { duration: 200 } }
                            Behavior on scale { NumberAnimation { duration: 200 } }
                        }
                        ScreenIcon {
                            anchors.centerIn: parent
                            anchors.horizontalCenterOffset: 2
                            name: "play"
                            size: 30
                            color: "white"
                            opacity: PlaybackBloc.playing ? 0 : 1
                            scale: PlaybackBloc.playing ? 0.6 : 1
                            Behavior on opacity { NumberAnimation { duration: 200 } }
                            Behavior on scale { NumberAnimation { duration: 200 } }
                        }
                    }
                }
                DockIconButton {
                    objectName: "playerNext"
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "skipNext"
                    diameter: 48
                    iconSize: 24
                    enabled: PlayerRules.nextEnabled(PlaybackBloc.queuePosition, PlaybackBloc.queueLength)
                    onClicked: PlaybackBloc.next()
                }
            }

            SpeedChip {
                objectName: "playerSpeed"
                anchors.horizontalCenter: parent.horizontalCenter
                fontSize: 13
                height: 32
            }

            Text {
                objectName: "playerCounter"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: text.length > 0
                text: PlayerRules.queueCounter(PlaybackBloc.queuePosition, PlaybackBloc.queueLength, false)
                color: Theme.accent
                font.family: Theme.fontFamily
                font.pixelSize: 13
                font.bold: true
            }
        }
    }

    // Breathes the artwork while playing; stopped and reset otherwise.
    QtObject {
        id: pulse
        property real value: 1
    }
    SequentialAnimation {
        running: PlaybackBloc.playing
        loops: Animation.Infinite
        onRunningChanged: if (!running) pulse.value = 1
        NumberAnimation { target: pulse; property: "value"; from: 0.94; to: 1; duration: 1400; easing.type: Easing.InOutSine }
        NumberAnimation { target: pulse; property: "value"; from: 1; to: 0.94; duration: 1400; easing.type: Easing.InOutSine }
    }
}
