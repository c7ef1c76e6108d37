import QtQuick
import Tidelark

// A story's category chips, those the listener follows first and filled with the accent.
ListView {
    id: chips
    property var item
    readonly property var subscribed: ProfileBloc.selectedCategories

    orientation: ListView.Horizontal
    spacing: 8
    height: count > 0 ? 30 : 0
    visible: count > 0
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    model: item ? StoryActions.orderedCategories(item, subscribed) : []
    delegate: Rectangle {
        required property string modelData
        readonly property bool followed: StoryActions.isSubscribed(modelData, chips.subscribed)
        height: 30
        width: label.implicitWidth + 24
        radius: 15
        color: followed ? Theme.accent : (Theme.dark ? Qt.rgba(1, 1, 1, 0.08) : Qt.rgba(0, 0, 0, 0.06))
        Text {
            id: label
            anchors.centerIn: parent
            text: L10n.l10n.categoryLabel(modelData)
            color: followed ? "white" : Theme.bodyMediumColor
            font.family: Theme.fontFamily
            font.pixelSize: 12
            font.weight: followed ? Font.DemiBold : Font.Normal
        }
    }
}
