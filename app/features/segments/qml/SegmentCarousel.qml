import QtQuick
import Tidelark

// One category's segments: the section header (emblem and title), then a horizontal row of
// cards, each as wide as the carousel minus 28 (at least 200) so the next one peeks in.
// With the keyboard focus, Left and Right move between the cards (before the window's
// seek keys see them).
Column {
    id: carousel

    property string emblem
    property string title
    property SegmentListModel segments

    visible: !!segments && segments.count > 0
    spacing: 10

    // The section header.
    Row {
        objectName: "segmentSectionHeader"
        x: 2
        spacing: 8
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: carousel.emblem
            font.pixelSize: 18
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: carousel.title
            color: Theme.headlineColor
            font.family: Theme.fontFamily
            font.pixelSize: 16
            font.bold: true
        }
    }

    ListView {
        id: row
        objectName: "segmentCarouselList"
        width: carousel.width
        height: 236
        orientation: ListView.Horizontal
        spacing: 10
        clip: true
        model: carousel.segments
        boundsBehavior: Flickable.StopAtBounds
        // An empty carousel is no Tab stop.
        activeFocusOnTab: count > 0
        keyNavigationEnabled: false // moved by the handlers below, which also scroll
        currentIndex: 0
        // A model filled after the list was built leaves no current card, so the keyboard
        // would reach the list with no card ringed.
        onCountChanged: if (currentIndex < 0 && count > 0) currentIndex = 0
        Accessible.role: Accessible.List
        Accessible.name: carousel.title

        readonly property real cardWidth: Math.max(200, width - 28)

        function step(delta) {
            const next = Math.max(0, Math.min(count - 1, currentIndex + delta));
            currentIndex = next;
            positionViewAtIndex(next, ListView.Contain);
        }

        Keys.onShortcutOverride: event => {
            event.accepted = (event.key === Qt.Key_Left || event.key === Qt.Key_Right)
                             && event.modifiers === Qt.NoModifier;
        }
        Keys.onLeftPressed: step(-1)
        Keys.onRightPressed: step(1)

        delegate: SegmentCarouselCard {
            required property int index
            required property string segmentId
            required item
            objectName: "segmentCard_" + segmentId
            width: ListView.view.cardWidth
            height: 228
            // The list holds the keyboard focus; its current card shows the ring.
            FocusRing {
                visible: parent.ListView.isCurrentItem && parent.ListView.view.activeFocus
                gap: -2
                radius: 18
            }
            y: 4
            keyboardCurrent: ListView.view.activeFocus && ListView.isCurrentItem
            Accessible.name: SegmentCardRules.title(item, L10n.l10n)
        }
    }
}
