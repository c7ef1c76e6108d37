import QtQuick
import QtQuick.Controls
import Tidelark

// The category bar: the fixed hot chip, then All and the feed's categories, scrolling sideways.
Item {
    id: bar
    property FeedBloc feedBloc: null
    /// Kept by the page so the row keeps its place while the page lives.
    property real scrollX: 0

    implicitHeight: 36

    component Chip: Rectangle {
        id: chip
        property string label
        property bool selected: false
        property color fillColor: Theme.accent
        property string iconName
        signal tapped()
        // Tab reaches each chip; the arrows step along the row.
        readonly property bool categoryChip: true
        function step(forward) {
            const next = chip.nextItemInFocusChain(forward);
            if (next && next.categoryChip === true)
                next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason);
        }
        activeFocusOnTab: true
        Keys.onLeftPressed: step(false)
        Keys.onRightPressed: step(true)
        Keys.onReturnPressed: tapped()
        Keys.onEnterPressed: tapped()
        Keys.onSpacePressed: tapped()
        onActiveFocusChanged: if (activeFocus) row.reveal(chip)
        Accessible.role: Accessible.RadioButton
        Accessible.name: label
        Accessible.checkable: true
        Accessible.checked: selected
        Accessible.onPressAction: tapped()
        Accessible.onToggleAction: tapped()
        FocusRing { radius: 16 + gap }
        height: 32
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        width: chipRow.implicitWidth + 28
        radius: 16
        color: selected ? fillColor : (chipMouse.containsMouse ? Qt.rgba(1, 1, 1, Theme.dark ? 0.06 : 0) : "transparent")
        border.width: selected ? 0 : 1
        border.color: Theme.dark ? Qt.rgba(1, 1, 1, 0.22) : Qt.rgba(0, 0, 0, 0.18)
        Behavior on color { ColorAnimation { duration: 150 } }
        Row {
            id: chipRow
            anchors.centerIn: parent
            spacing: 5
            ScreenIcon {
                visible: chip.iconName.length > 0
                anchors.verticalCenter: parent.verticalCenter
                name: chip.iconName
                size: 14
                color: chip.selected ? "white" : Theme.liveText
            }
            Text {
                objectName: "chipLabel"
                anchors.verticalCenter: parent.verticalCenter
                // As wide as the bold text, so selecting a chip never widens it.
                width: boldLabel.advanceWidth
                horizontalAlignment: Text.AlignHCenter
                text: chip.label
                color: chip.selected ? "white" : Theme.bodyLargeColor
                font.family: Theme.fontFamily
                font.pixelSize: 13
                font.bold: chip.selected
                TextMetrics {
                    id: boldLabel
                    text: chip.label
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    font.bold: true
                }
            }
        }
        MouseArea {
            id: chipMouse
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: chip.tapped()
        }
    }

    Chip {
        id: hot
        objectName: "hotChip"
        x: 0
        label: qsTrId("feed.hot")
        iconName: "flame"
        fillColor: Theme.live
        selected: bar.feedBloc !== null && bar.feedBloc.selectedCategory === "HOT"
        onTapped: if (bar.feedBloc) bar.feedBloc.filterByCategory("HOT")
    }

    // A plain row in a flickable: a handful of chips, each placed exactly, so the selected one
    // can be brought into view and the ends know when there is more.
    Flickable {
        id: row
        objectName: "categoryRow"
        anchors.left: hot.right
        anchors.leftMargin: 8
        anchors.right: parent.right
        height: parent.height
        contentWidth: chips.width
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Row {
            id: chips
            height: row.height
            spacing: 8
            Repeater {
                id: chipRepeater
                model: bar.feedBloc ? [""].concat(bar.feedBloc.categories) : []
                delegate: Item {
                    required property string modelData
                    width: c.width
                    height: chips.height
                    Chip {
                        id: c
                        label: modelData === "" ? qsTrId("feed.all") : L10n.l10n.categoryLabel(modelData)
                        selected: bar.feedBloc !== null && (modelData === "" ? bar.feedBloc.selectedCategory === ""
                                                                              : bar.feedBloc.selectedCategory === modelData)
                        onTapped: if (bar.feedBloc) bar.feedBloc.filterByCategory(modelData)
                    }
                }
            }
        }
        onContentXChanged: if (moving || flicking) bar.scrollX = contentX
        Component.onCompleted: contentX = bar.scrollX

        readonly property real maxContentX: Math.max(0, contentWidth - width)
        readonly property bool moreBefore: contentX > 1
        readonly property bool moreAfter: contentX < maxContentX - 1
        readonly property int selectedIndex: {
            if (!bar.feedBloc)
                return -1;
            const selected = bar.feedBloc.selectedCategory;
            if (selected === "")
                return 0;
            const i = bar.feedBloc.categories.indexOf(selected);
            return i < 0 ? -1 : i + 1;
        }
        onSelectedIndexChanged: Qt.callLater(row.revealSelected)
        // Brings a chip of the row into view, as the keyboard reaches it.
        function reveal(chip) {
            if (chip === hot)
                return;
            const at = chip.mapToItem(row.contentItem, 0, 0).x;
            if (at < contentX)
                scrollTo(at - 8);
            else if (at + chip.width > contentX + width)
                scrollTo(at + chip.width - width + 8);
        }
        function scrollTo(x) {
            contentX = Math.max(0, Math.min(maxContentX, x));
            bar.scrollX = contentX;
        }
        function revealSelected() {
            const chip = selectedIndex >= 0 ? chipRepeater.itemAt(selectedIndex) : null;
            if (!chip)
                return;
            if (chip.x < contentX)
                scrollTo(chip.x);
            else if (chip.x + chip.width > contentX + width)
                scrollTo(chip.x + chip.width - width);
        }
        /// Sideways wheel, or Shift with the ordinary wheel; false when the wheel is not ours.
        function scrollByWheel(dx, dy, shift) {
            const delta = dx !== 0 ? dx : (shift ? dy : 0);
            if (delta === 0 || maxContentX <= 0)
                return false;
            scrollTo(contentX - delta);
            return true;
        }
    }

    // Over the row: presses go through to the chips; only the wheel is taken.
    MouseArea {
        anchors.fill: row
        acceptedButtons: Qt.NoButton
        onWheel: wheel => {
            wheel.accepted = row.scrollByWheel(wheel.angleDelta.x, wheel.angleDelta.y,
                                               (wheel.modifiers & Qt.ShiftModifier) !== 0);
        }
    }

    // Faded ends tell that the row goes on.
    component EdgeFade: Rectangle {
        property bool atStart
        width: 36
        height: row.height
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: atStart ? Theme.pageBackground : "transparent" }
            GradientStop { position: 1; color: atStart ? "transparent" : Theme.pageBackground }
        }
    }
    EdgeFade {
        objectName: "chipsFadeStart"
        atStart: true
        anchors.left: row.left
        visible: row.moreBefore
    }
    EdgeFade {
        objectName: "chipsFadeEnd"
        atStart: false
        anchors.right: row.right
        visible: row.moreAfter
    }
}
