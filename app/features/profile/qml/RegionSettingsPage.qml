import QtQuick
import QtQuick.Controls
import Tidelark

// The preferred region: the seven names as stored (not translated); choosing one saves it and
// closes the page.
Item {
    id: page
    objectName: "regionSettingsPage"

    signal closeRequested()

    readonly property string checked: ProfileRules.checkedRegion(ProfileBloc.preferredRegion)

    Rectangle {
        anchors.fill: parent
        color: Theme.surface
    }
    SubPageHeader {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: qsTrId("prefs.regionTitle")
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
        model: AccountService.regions()
        delegate: ChoiceRow {
            required property string modelData
            objectName: "region:" + modelData
            width: ListView.view.width
            label: modelData
            chosen: modelData === page.checked
            onClicked: {
                ProfileBloc.selectRegion(modelData);
                page.closeRequested();
            }
        }
    }
    Keys.onEscapePressed: page.closeRequested()
    Component.onCompleted: list.forceActiveFocus()
}
