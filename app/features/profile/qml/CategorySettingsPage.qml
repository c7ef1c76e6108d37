import QtQuick
import QtQuick.Controls
import Tidelark

// The favourite categories: the sixteen in their fixed order; a tap adds or removes one and
// the page stays open. No minimum here (first-run setup asks for three).
Item {
    id: page
    objectName: "categorySettingsPage"

    signal closeRequested()

    Rectangle {
        anchors.fill: parent
        color: Theme.surface
    }
    SubPageHeader {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: qsTrId("prefs.categoriesTitle")
        onBackRequested: page.closeRequested()
    }
    ListView {
        id: list
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 8
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        model: ProfileBloc.availableCategories
        delegate: ChoiceRow {
            required property string modelData
            objectName: "category:" + modelData
            width: ListView.view.width
            label: L10n.l10n.categoryLabel(modelData)
            chosen: ProfileBloc.selectedCategories.indexOf(modelData) >= 0
            onClicked: ProfileBloc.toggleCategory(modelData)
        }
    }
    Keys.onEscapePressed: page.closeRequested()
    Component.onCompleted: list.forceActiveFocus()
}
