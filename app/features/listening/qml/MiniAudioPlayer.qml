import QtQuick
import Qt5Compat.GraphicalEffects
import Tidelark

// The compact player bar of the reader page; takes no space while nothing is loaded.
Item {
    id: bar
    visible: PlaybackBloc.active
    implicitHeight: visible ? 72 : 0
    height: implicitHeight

    // By address, so the stack builds the player in its own context: one built from a
    // component declared here would lose its handlers once the reader page is rebuilt.
    readonly property url fullPlayer: "qrc:/qt/qml/Tidelark/features/listening/qml/FullPlayerPage.qml"

    Rectangle {
        anchors.fill: parent
        radius: 18
        color: Theme.dark ? Qt.rgba(0.11, 0.11, 0.12, 0.92) : Qt.rgba(1, 1, 1, 0.92)
        border.width: 0.8
        border.color: Theme.glassBorder
    }

    Item {
        id: info
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: controls.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        height: 40
        Text {
            objectName: "miniTitle"
            width: parent.width
            text: PlaybackBloc.title
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Theme.bodyLargeColor
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.bold: true
        }
        Text {
            objectName: "miniSubtitle"
            y: 22
            width: parent.width
            text: PlayerRules.queueCounter(PlaybackBloc.queuePosition, PlaybackBloc.queueLength, true) + PlaybackBloc.subtitle
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Theme.bodyMediumColor
            font.family: Theme.fontFamily
            font.pixelSize: 12
        }
        TapHandler { onTapped: Navigator.push(bar.fullPlayer, {}) }
        // The title opens the full player from the keyboard too.
        activeFocusOnTab: true
        Keys.onReturnPressed: Navigator.push(bar.fullPlayer, {})
        Keys.onEnterPressed: Navigator.push(bar.fullPlayer, {})
        Keys.onSpacePressed: Navigator.push(bar.fullPlayer, {})
        Accessible.role: Accessible.Button
        Accessible.name: PlaybackBloc.title
        Accessible.description: qsTrId("a11y.openPlayer")
        Accessible.onPressAction: Navigator.push(bar.fullPlayer, {})
        FocusRing { visible: info.activeFocus; radius: 6 }
    }

    Row {
        id: controls
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        DockIconButton { iconName: "replay"; onClicked: PlaybackBloc.seekBy(-10000) }
        DockIconButton {
            objectName: "miniPrevious"
            iconName: "skipPrevious"
            enabled: PlayerRules.previousEnabled(PlaybackBloc.queuePosition, PlaybackBloc.queueLength)
            onClicked: PlaybackBloc.previous()
        }
        DockIconButton {
            objectName: "miniPlayPause"
            iconName: PlaybackBloc.playing ? "pause" : "play"
            filled: true
            onClicked: PlaybackBloc.togglePlayPause()
        }
        DockIconButton {
            objectName: "miniNext"
            iconName: "skipNext"
            enabled: PlayerRules.nextEnabled(PlaybackBloc.queuePosition, PlaybackBloc.queueLength)
            onClicked: PlaybackBloc.next()
        }
        DockIconButton { iconName: "forward"; onClicked: PlaybackBloc.seekBy(10000) }
    }
}
