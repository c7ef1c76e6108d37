import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Tidelark

// The playback bar along the bottom of the desktop screen: settings, transport, timeline,
// background-music and master volume, and the language chips. It also owns the window's
// playback keys, which it leaves alone while a text field or slider has the focus.
Item {
    id: dock
    implicitHeight: 88

    readonly property bool active: PlaybackBloc.active
    readonly property bool seekable: PlayerRules.canSeek(active, PlaybackBloc.duration)
    /// Set by the shell to show the profile page in the settings dialog.
    property Component settingsPage: null

    DockController { id: dockState }

    // By address, so the stack builds the player in its own context.
    readonly property url fullPlayer: "qrc:/qt/qml/Tidelark/features/listening/qml/FullPlayerPage.qml"
    readonly property string fullPlayerKeys: "Ctrl+P"
    function openFullPlayer() {
        const top = Navigator.stack ? Navigator.stack.currentItem : null;
        if (dock.active && !(top && top.isFullPlayer === true))
            Navigator.push(dock.fullPlayer, {});
    }

    function keysFree() {
        const focused = dock.Window.activeFocusItem;
        if (!focused)
            return true;
        // A control reached by the keyboard takes Space and the arrows itself.
        if (focused.visualFocus === true || (focused.visualFocus === undefined && focused.activeFocusOnTab))
            return false;
        // Text fields have a cursor; sliders and spin boxes a step size.
        return focused.cursorPosition === undefined && focused.stepSize === undefined;
    }

    Shortcut {
        sequence: "Space"
        context: Qt.WindowShortcut
        enabled: dock.active && dock.keysFree()
        onActivated: PlaybackBloc.togglePlayPause()
    }
    Shortcut {
        sequence: "Left"
        enabled: dock.active && dock.keysFree()
        onActivated: PlaybackBloc.seekBy(-10000)
    }
    Shortcut {
        sequence: "Right"
        enabled: dock.active && dock.keysFree()
        onActivated: PlaybackBloc.seekBy(10000)
    }
    Shortcut {
        sequence: dock.fullPlayerKeys
        enabled: dock.active
        onActivated: dock.openFullPlayer()
    }
    Shortcut {
        sequence: "Ctrl+Left"
        enabled: PlayerRules.previousEnabled(PlaybackBloc.queuePosition, PlaybackBloc.queueLength) && dock.keysFree()
        onActivated: PlaybackBloc.previous()
    }
    Shortcut {
        sequence: "Ctrl+Right"
        enabled: PlayerRules.nextEnabled(PlaybackBloc.queuePosition, PlaybackBloc.queueLength) && dock.keysFree()
        onActivated: PlaybackBloc.next()
    }
    // Narration speed, one step slower or faster; it stays put at either end.
    Shortcut {
        sequence: "["
        enabled: dock.keysFree()
        onActivated: PlaybackBloc.setSpeed(PlayerRules.slowerSpeed(PlaybackBloc.speed))
    }
    Shortcut {
        sequence: "]"
        enabled: dock.keysFree()
        onActivated: PlaybackBloc.setSpeed(PlayerRules.fasterSpeed(PlaybackBloc.speed))
    }

    Rectangle {
        id: barBackground
        anchors.fill: parent
        anchors.margins: 8
        radius: 22
        color: Theme.dockGlass
        border.width: 0.8
        border.color: Theme.glassBorder
    }

    Row {
        id: row
        anchors.fill: barBackground
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        spacing: 14

        DockIconButton {
            objectName: "dockSettings"
            anchors.verticalCenter: parent.verticalCenter
            iconName: "settings"
            tip: qsTrId("dock.settings")
            onClicked: {
                if (dock.settingsPage)
                    Dialogs.showBlurredDialog(dock, settingsPanel, {}, true);
            }
        }

        Row {
            id: transport
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            DockIconButton {
                objectName: "dockPrevious"
                iconName: "skipPrevious"
                tip: qsTrId("a11y.previousStory")
                enabled: PlayerRules.previousEnabled(PlaybackBloc.queuePosition, PlaybackBloc.queueLength)
                onClicked: PlaybackBloc.previous()
            }
            DockIconButton {
                objectName: "dockBack"
                iconName: "replay"
                tip: qsTrId("a11y.back10")
                enabled: dock.active
                onClicked: PlaybackBloc.seekBy(-10000)
            }
            DockIconButton {
                objectName: "dockPlayPause"
                iconName: PlaybackBloc.playing ? "pause" : "play"
                tip: PlaybackBloc.playing ? qsTrId("a11y.pause") : qsTrId("a11y.play")
                filled: true
                diameter: 42
                enabled: dock.active
                onClicked: PlaybackBloc.togglePlayPause()
            }
            DockIconButton {
                objectName: "dockForward"
                iconName: "forward"
                tip: qsTrId("a11y.forward10")
                enabled: dock.active
                onClicked: PlaybackBloc.seekBy(10000)
            }
            DockIconButton {
                objectName: "dockNext"
                iconName: "skipNext"
                tip: qsTrId("a11y.nextStory")
                enabled: PlayerRules.nextEnabled(PlaybackBloc.queuePosition, PlaybackBloc.queueLength)
                onClicked: PlaybackBloc.next()
            }
        }

        Column {
            id: timeline
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(120, row.width - x - rightSide.width - row.spacing)
            spacing: 0
            Item {
                id: titleArea
                objectName: "dockTitleArea"
                width: parent.width
                height: dockTitle.implicitHeight
                // The title opens the full player, as the reader's mini player does.
                TapHandler { enabled: dock.active; onTapped: dock.openFullPlayer() }
                activeFocusOnTab: dock.active
                Keys.onReturnPressed: dock.openFullPlayer()
                Keys.onEnterPressed: dock.openFullPlayer()
                Keys.onSpacePressed: dock.openFullPlayer()
                // A button once something is loaded; before, only the program's name.
                Accessible.role: dock.active ? Accessible.Button : Accessible.StaticText
                Accessible.name: dockTitle.text
                Accessible.description: qsTrId("dock.openPlayer").arg(dock.fullPlayerKeys)
                Accessible.onPressAction: dock.openFullPlayer()
                FocusRing { visible: titleArea.activeFocus; gap: 2; radius: 4 }
                HoverHandler {
                    id: titleHover
                    cursorShape: dock.active ? Qt.PointingHandCursor : Qt.ArrowCursor
                }
                ToolTip.visible: dock.active && titleHover.hovered
                ToolTip.delay: 600
                ToolTip.text: qsTrId("dock.openPlayer").arg(dock.fullPlayerKeys)
                Text {
                    id: dockTitle
                    objectName: "dockTitle"
                    width: parent.width - (queueCounter.visible ? queueCounter.implicitWidth + 8 : 0)
                           - (noAudio.visible ? noAudio.implicitWidth + 8 : 0)
                    text: dock.active ? PlaybackBloc.title : "Tidelark"
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Theme.bodyLargeColor
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    font.bold: true
                }
                // Which story of a queue session plays: "2 / 5".
                Text {
                    id: queueCounter
                    objectName: "dockQueueCounter"
                    anchors.right: parent.right
                    anchors.verticalCenter: dockTitle.verticalCenter
                    visible: dock.active && PlaybackBloc.queueLength > 0
                    text: (PlaybackBloc.queuePosition + 1) + " / " + PlaybackBloc.queueLength
                    // The accent as text: the brand violet is too dark to read on the dark glass.
                    color: Theme.accentText
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    font.bold: true
                }
                NoAudioNotice {
                    id: noAudio
                    anchors.right: queueCounter.visible ? queueCounter.left : parent.right
                    anchors.rightMargin: queueCounter.visible ? 8 : 0
                    anchors.verticalCenter: dockTitle.verticalCenter
                }
            }
            Row {
                width: parent.width
                spacing: 8
                Text {
                    id: elapsed
                    objectName: "dockElapsed"
                    anchors.verticalCenter: parent.verticalCenter
                    text: PlayerRules.dockTime(PlayerRules.realMs(PlaybackBloc.position, PlaybackBloc.speed))
                    color: Theme.bodyMediumColor
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                }
                AccentSlider {
                    id: timelineSlider
                    objectName: "dockTimeline"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - elapsed.width - remaining.width - 2 * parent.spacing
                    from: 0
                    to: 1
                    enabled: dock.seekable
                    // Reached by Tab only: a click leaves the arrow keys to the window's seeking.
                    focusPolicy: Qt.TabFocus
                    Accessible.name: qsTrId("a11y.timeline")
                    Accessible.description: qsTrId("a11y.timelineValue").arg(elapsed.text).arg(
                        PlayerRules.dockTime(PlayerRules.realMs(PlaybackBloc.duration, PlaybackBloc.speed)))
                    // A drag takes the value over; the binding resumes on release.
                    Binding on value {
                        when: !timelineSlider.pressed
                        value: PlayerRules.timelineFraction(PlaybackBloc.position, PlaybackBloc.duration)
                        restoreMode: Binding.RestoreNone
                    }
                    onMoved: PlaybackBloc.seek(PlayerRules.seekTarget(value, PlaybackBloc.duration))
                }
                Text {
                    id: remaining
                    objectName: "dockRemaining"
                    anchors.verticalCenter: parent.verticalCenter
                    // Real time: what is left of the story, heard at the chosen speed.
                    text: "-" + PlayerRules.dockTime(PlayerRules.realMs(PlayerRules.remainingMs(PlaybackBloc.position, PlaybackBloc.duration),
                                                                        PlaybackBloc.speed))
                    color: Theme.bodyMediumColor
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                }
            }
        }

        Row {
            id: rightSide
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10

            SpeedChip {
                objectName: "dockSpeed"
                anchors.verticalCenter: parent.verticalCenter
                menuAbove: true
            }
            SleepTimerChip { anchors.verticalCenter: parent.verticalCenter }

            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                ScreenIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "music"
                    size: 16
                    color: Theme.bodyMediumColor
                }
                AccentSlider {
                    id: bgmSlider
                    objectName: "dockBgm"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 88
                    from: 0.1
                    to: 0.2
                    stepSize: 0.01
                    enabled: dockState.bgmReady
                    focusPolicy: Qt.TabFocus
                    Accessible.name: qsTrId("dock.bgm")
                    Accessible.description: qsTrId("a11y.percent").arg(Math.round((value - from) / (to - from) * 100))
                    Binding on value {
                        when: !bgmSlider.pressed
                        value: dockState.bgmVolume
                        restoreMode: Binding.RestoreNone
                    }
                    onMoved: dockState.setBgmVolume(value)
                    ToolTip.visible: hovered
                    ToolTip.delay: 600
                    ToolTip.text: qsTrId("dock.bgm")
                }
            }

            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                DockIconButton {
                    objectName: "dockMute"
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: dockState.muted ? "mute" : "volume"
                    tip: dockState.muted ? qsTrId("a11y.unmute") : qsTrId("a11y.mute")
                    enabled: dockState.volumeReady
                    onClicked: dockState.toggleMute()
                }
                AccentSlider {
                    id: volumeSlider
                    objectName: "dockVolume"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 92
                    from: 0
                    to: 1
                    enabled: dockState.volumeReady
                    focusPolicy: Qt.TabFocus
                    Accessible.name: qsTrId("a11y.volume")
                    Accessible.description: qsTrId("a11y.percent").arg(Math.round(value * 100))
                    Binding on value {
                        when: !volumeSlider.pressed
                        value: dockState.volume
                        restoreMode: Binding.RestoreNone
                    }
                    onMoved: dockState.setVolume(value)
                }
            }

            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                Repeater {
                    model: ["UK", "EN", "ES"]
                    delegate: AbstractButton {
                        required property string modelData
                        objectName: "languageChip" + modelData
                        readonly property bool current: L10n.displayCode === modelData
                        width: 38
                        height: 28
                        onClicked: dockState.chooseLanguage(modelData)
                        focusPolicy: Qt.TabFocus
                        Accessible.role: Accessible.RadioButton
                        Accessible.name: modelData === "UK" ? qsTrId("setup.lang.uk")
                                       : modelData === "ES" ? qsTrId("setup.lang.es") : qsTrId("setup.lang.en")
                        Accessible.checkable: true
                        Accessible.checked: current
                        FocusRing { radius: 14 + gap }
                        background: Rectangle {
                            radius: 14
                            color: parent.current ? Theme.accent
                                                  : (parent.hovered ? Qt.rgba(1, 1, 1, Theme.dark ? 0.08 : 0) : "transparent")
                            border.width: parent.current ? 0 : 1
                            border.color: Theme.dark ? Qt.rgba(1, 1, 1, 0.2) : Qt.rgba(0, 0, 0, 0.15)
                        }
                        contentItem: Text {
                            text: modelData
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            color: parent.current ? "white" : Theme.bodyLargeColor
                            font.family: Theme.fontFamily
                            font.pixelSize: 11
                            font.bold: parent.current
                        }
                    }
                }
            }
        }
    }

    Component {
        id: settingsPanel
        Rectangle {
            property var dialog
            width: Math.min(480, dock.Window.width - 48)
            height: Math.min(720, dock.Window.height - 48)
            radius: 24
            color: Theme.surface
            clip: true
            Loader {
                anchors.fill: parent
                sourceComponent: dock.settingsPage
            }
            DockIconButton {
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 10
                iconName: "close"
                tip: qsTrId("dock.close")
                onClicked: if (parent.dialog) parent.dialog.done(undefined)
            }
        }
    }
}
