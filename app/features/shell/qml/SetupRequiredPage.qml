import QtQuick
import QtQuick.Controls
import Tidelark

// The one-page setup a signed-in listener completes before the main screens open: language,
// region and at least three categories. It never navigates itself; the main screen swaps it
// out once the profile reports setup complete.
Item {
    id: page
    objectName: "setupRequiredPage"

    readonly property var languages: ["en", "uk", "es"]
    readonly property var languageIds: ({ "en": QT_TRID_NOOP("setup.lang.en"),
                                          "uk": QT_TRID_NOOP("setup.lang.uk"),
                                          "es": QT_TRID_NOOP("setup.lang.es") })
    readonly property var regions: ["North America", "Latin America", "Europe", "Asia", "Africa",
                                    "Middle East", "Oceania"]
    readonly property string activeLanguage: ProfileBloc.preferredLanguage.length > 0
                                             ? ProfileBloc.preferredLanguage.toLowerCase()
                                             : LanguageBloc.languageCode.toLowerCase()
    readonly property int selectedCount: ProfileBloc.selectedCategories.length
    readonly property bool canContinue: selectedCount >= ProfileRules.minCategories

    function chooseLanguage(code) {
        ProfileBloc.selectLanguage(code);
        LanguageBloc.setLanguage(code);
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.pageBackground
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: content.implicitHeight + 96
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: content
            width: Math.min(page.width - 64, 760)
            x: (page.width - width) / 2
            y: 48
            spacing: 14

            component SectionTitle: Column {
                property string title
                property string note
                width: parent ? parent.width : 0
                spacing: 4
                topPadding: 18
                Text {
                    text: parent.title
                    color: Theme.headlineColor
                    font.family: Theme.fontFamily
                    font.pixelSize: 22
                    font.weight: Font.DemiBold
                }
                Text {
                    width: parent.width
                    text: parent.note
                    wrapMode: Text.WordWrap
                    color: Theme.bodyMediumColor
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                }
            }

            component Chip: Rectangle {
                id: chip
                property string label
                property bool selected: false
                signal tapped()
                activeFocusOnTab: true
                Keys.onReturnPressed: tapped()
                Keys.onEnterPressed: tapped()
                Keys.onSpacePressed: tapped()
                Accessible.role: Accessible.CheckBox
                Accessible.name: label
                Accessible.checkable: true
                Accessible.checked: selected
                Accessible.onPressAction: tapped()
                Accessible.onToggleAction: tapped()
                FocusRing { visible: chip.activeFocus; radius: 19 + gap }
                implicitWidth: chipText.implicitWidth + 32
                implicitHeight: 38
                radius: 19
                color: selected ? Theme.accent
                                : (chipArea.containsMouse ? Qt.rgba(1, 1, 1, 0.10) : Qt.rgba(1, 1, 1, 0.05))
                border.color: selected ? Theme.accent : Theme.glassBorder
                Behavior on color { ColorAnimation { duration: 120 } }
                Text {
                    id: chipText
                    anchors.centerIn: parent
                    text: chip.label
                    color: chip.selected ? "white" : Theme.bodyLargeColor
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    font.weight: chip.selected ? Font.DemiBold : Font.Normal
                }
                MouseArea {
                    id: chipArea
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: chip.tapped()
                }
            }

            SectionTitle {
                title: qsTrId("setup.languageTitle")
                note: qsTrId("setup.languageNote")
            }
            Repeater {
                model: page.languages
                delegate: Rectangle {
                    id: row
                    required property string modelData
                    readonly property bool active: page.activeLanguage === modelData
                    objectName: "setupLanguage_" + modelData
                    activeFocusOnTab: true
                    Keys.onReturnPressed: page.chooseLanguage(row.modelData)
                    Keys.onEnterPressed: page.chooseLanguage(row.modelData)
                    Keys.onSpacePressed: page.chooseLanguage(row.modelData)
                    Accessible.role: Accessible.RadioButton
                    Accessible.name: qsTrId(page.languageIds[row.modelData])
                    Accessible.checkable: true
                    Accessible.checked: active
                    Accessible.onPressAction: page.chooseLanguage(row.modelData)
                    FocusRing { visible: row.activeFocus; radius: 12 + gap }
                    width: content.width
                    height: 48
                    radius: 12
                    color: rowArea.containsMouse ? Qt.rgba(1, 1, 1, 0.08) : Qt.rgba(1, 1, 1, 0.04)
                    border.color: active ? Theme.accent : Theme.glassBorder
                    Rectangle {
                        id: mark
                        anchors.left: parent.left
                        anchors.leftMargin: 16
                        anchors.verticalCenter: parent.verticalCenter
                        width: 22
                        height: 22
                        radius: 11
                        color: row.active ? Theme.accent : "transparent"
                        border.color: row.active ? Theme.accent : Theme.bodyMediumColor
                        border.width: 2
                        Icon {
                            anchors.centerIn: parent
                            visible: row.active
                            name: "check"
                            size: 13
                            color: "white"
                        }
                    }
                    Text {
                        anchors.left: mark.right
                        anchors.leftMargin: 14
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTrId(page.languageIds[row.modelData])
                        color: Theme.headlineColor
                        font.family: Theme.fontFamily
                        font.pixelSize: 15
                        font.weight: row.active ? Font.Bold : Font.Normal
                    }
                    MouseArea {
                        id: rowArea
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: page.chooseLanguage(row.modelData)
                    }
                }
            }

            SectionTitle {
                title: qsTrId("setup.regionTitle")
                note: qsTrId("setup.regionNote")
            }
            Flow {
                width: content.width
                spacing: 10
                Repeater {
                    model: page.regions
                    delegate: Chip {
                        required property string modelData
                        objectName: "setupRegion_" + modelData
                        label: L10n.l10n.regionLabel(modelData)
                        selected: ProfileBloc.preferredRegion === modelData
                        onTapped: ProfileBloc.selectRegion(modelData)
                    }
                }
            }

            SectionTitle {
                title: qsTrId("setup.categoriesTitle")
                note: qsTrId("setup.categoriesNote")
            }
            Flow {
                width: content.width
                spacing: 10
                Repeater {
                    model: ProfileBloc.availableCategories
                    delegate: Chip {
                        required property string modelData
                        objectName: "setupCategory_" + modelData
                        label: L10n.l10n.categoryLabel(modelData)
                        selected: ProfileBloc.selectedCategories.indexOf(modelData) >= 0
                        onTapped: ProfileBloc.toggleCategory(modelData)
                    }
                }
            }

            Item { width: 1; height: 12 }

            Text {
                objectName: "setupCounter"
                width: content.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: qsTrId("setup.minCategories").arg(page.selectedCount)
                color: page.canContinue ? Theme.bodyMediumColor : Theme.bodyLargeColor
                font.family: Theme.fontFamily
                font.pixelSize: 13
            }
            GlassActionButton {
                objectName: "setupContinue"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(content.width, 320)
                primary: true
                text: qsTrId("setup.continue")
                opacity: page.canContinue ? 1 : 0.4
                // Inert rather than disabled, so it keeps its look at 40 %.
                onClicked: {
                    if (page.canContinue)
                        ProfileBloc.finishSetup();
                }
            }
        }
    }

    Connections {
        target: ProfileBloc
        function onStateChanged() {
            if (ProfileBloc.errorMessage.length > 0) {
                SnackBar.showError(ProfileBloc.errorMessage);
                ProfileBloc.errorShown();
            }
        }
    }

    Component.onCompleted: Qt.callLater(() => {
        const preferred = ProfileBloc.preferredLanguage.toLowerCase();
        if (preferred.length > 0 && preferred !== LanguageBloc.languageCode.toLowerCase())
            LanguageBloc.setLanguage(preferred);
    })
}
