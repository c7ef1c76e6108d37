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
                color: chip.selected ? "white" : "#FF5A4E"
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: chip.label
                color: chip.selected ? "white" : Theme.bodyLargeColor
                font.family: Theme.fontFamily
                font.pixelSize: 13
                font.bold: chip.selected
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
        fillColor: "#E53935"
        selected: bar.feedBloc !== null && bar.feedBloc.selectedCategory === "HOT"
        onTapped: if (bar.feedBloc) bar.feedBloc.filterByCategory("HOT")
    }

    ListView {
        id: row
        objectName: "categoryRow"
        anchors.left: hot.right
        anchors.leftMargin: 8
        anchors.right: parent.right
        height: parent.height
        orientation: ListView.Horizontal
        spacing: 8
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: bar.feedBloc ? [""].concat(bar.feedBloc.categories) : []
        delegate: Item {
            required property string modelData
            width: c.width
            height: row.height
            Chip {
                id: c
                label: modelData === "" ? qsTrId("feed.all") : L10n.l10n.categoryLabel(modelData)
                selected: bar.feedBloc !== null && (modelData === "" ? bar.feedBloc.selectedCategory === ""
                                                                      : bar.feedBloc.selectedCategory === modelData)
                onTapped: if (bar.feedBloc) bar.feedBloc.filterByCategory(modelData)
            }
        }
        onContentXChanged: if (moving || flicking) bar.scrollX = contentX
        Component.onCompleted: contentX = bar.scrollX
    }
}
