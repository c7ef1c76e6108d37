pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tidelark

// The guest path: region and language, then at least three topic categories, then the main
// screen without an account. Every choice is stored at once, so an interrupted welcome
// resumes with the same answers.
FocusScope {
    id: page
    objectName: "welcomePage"

    readonly property int minimumCategories: ProfileRules.minCategories
    property int step: 0
    property string region: ""
    property string language: L10n.language
    property var categories: []
    readonly property bool canContinue: step === 0 ? region.length > 0 : categories.length >= minimumCategories
    property bool leaving: false
    readonly property var languages: [
        { code: "en", name: qsTrId("welcome.langEn") },
        { code: "uk", name: qsTrId("welcome.langUk") },
        { code: "es", name: qsTrId("welcome.langEs") }
    ]

    function chooseRegion(name) {
        region = name;
        AccountService.saveRegion(name);
        ProfileBloc.selectRegion(name);
    }

    function chooseLanguage(code) {
        language = code;
        AccountService.saveLanguage(code);
        LanguageBloc.setLanguage(code);
        ProfileBloc.selectLanguage(code);
    }

    function toggleCategory(name) {
        const chosen = categories.slice();
        const at = chosen.indexOf(name);
        if (at >= 0)
            chosen.splice(at, 1);
        else
            chosen.push(name);
        categories = chosen;
        ProfileBloc.toggleCategory(name);
        AccountService.saveCategories(chosen);
    }

    function proceed() {
        if (!canContinue)
            return;
        if (step === 0) {
            step = 1;
            return;
        }
        ProfileBloc.finishSetup();
        enterMainScreen();
    }

    function back() {
        if (step === 1)
            step = 0;
        else
            Navigator.pop();
    }

    function enterMainScreen() {
        const view = page.StackView.view;
        // Once, and not after another page has already cleared the stack.
        if (leaving || (view && !view.find(item => item === page)))
            return;
        leaving = true;
        Navigator.showMainScreen();
    }

    Component.onCompleted: {
        const chosen = ProfileBloc.selectedCategories.slice();
        const storedRegion = AccountService.storedRegion();
        if (storedRegion.length > 0)
            region = storedRegion;
        const storedLanguage = AccountService.storedLanguage();
        if (storedLanguage.length > 0)
            language = storedLanguage;
        for (const name of AccountService.storedCategories()) {
            if (chosen.indexOf(name) < 0)
                chosen.push(name);
        }
        categories = chosen;
        continueButton.forceActiveFocus();
    }

    Connections {
        target: AuthBloc
        function onStateChanged() {
            if (AuthBloc.status === AuthBloc.Authenticated)
                Qt.callLater(page.enterMainScreen);
        }
    }

    Keys.onEscapePressed: event => {
        if (step === 1) {
            step = 0;
            event.accepted = true;
        } else {
            event.accepted = false;
        }
    }

    AuthBackdrop { anchors.fill: parent }

    BackArrowButton {
        objectName: "welcomeBack"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: 24
        z: 1
        visible: page.step === 1 || page.StackView.index > 0
        onClicked: page.back()
    }

    Item {
        id: body
        anchors.top: parent.top
        anchors.topMargin: 64
        anchors.bottom: footer.top
        anchors.bottomMargin: 16
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(760, parent.width - 160)

        // Step 0: region and language.
        Flickable {
            id: stepZero
            anchors.fill: parent
            contentHeight: zeroColumn.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            visible: opacity > 0
            opacity: page.step === 0 ? 1 : 0
            enabled: page.step === 0
            Behavior on opacity { NumberAnimation { duration: 220; easing.type: Easing.InOutQuad } }
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            ColumnLayout {
                id: zeroColumn
                width: stepZero.width
                spacing: 10

                SectionTitle { text: qsTrId("welcome.regionTitle") }
                SectionNote { text: qsTrId("welcome.regionNote") }
                Flow {
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    Layout.bottomMargin: 26
                    spacing: 10
                    Repeater {
                        model: AccountService.regions()
                        ChoiceChip {
                            required property string modelData
                            objectName: "welcomeRegion_" + modelData
                            text: L10n.l10n.regionLabel(modelData)
                            chosen: page.region === modelData
                            onClicked: page.chooseRegion(modelData)
                        }
                    }
                }

                SectionTitle { text: qsTrId("welcome.languageTitle") }
                SectionNote { text: qsTrId("welcome.languageNote") }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    spacing: 8
                    Repeater {
                        model: page.languages
                        LanguageRow {
                            required property var modelData
                            Layout.fillWidth: true
                            objectName: "welcomeLanguage_" + modelData.code
                            text: modelData.name
                            chosen: page.language === modelData.code
                            onClicked: page.chooseLanguage(modelData.code)
                        }
                    }
                }
            }
        }

        // Step 1: categories.
        Flickable {
            id: stepOne
            anchors.fill: parent
            contentHeight: oneColumn.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            visible: opacity > 0
            opacity: page.step === 1 ? 1 : 0
            enabled: page.step === 1
            Behavior on opacity { NumberAnimation { duration: 220; easing.type: Easing.InOutQuad } }
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            ColumnLayout {
                id: oneColumn
                width: stepOne.width
                spacing: 10

                SectionTitle { text: qsTrId("welcome.categoriesTitle") }
                SectionNote { text: qsTrId("welcome.categoriesNote") }
                Flow {
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    spacing: 10
                    Repeater {
                        model: ProfileBloc.availableCategories
                        ChoiceChip {
                            required property string modelData
                            objectName: "welcomeCategory_" + modelData
                            text: L10n.l10n.categoryLabel(modelData)
                            chosen: page.categories.indexOf(modelData) >= 0
                            onClicked: page.toggleCategory(modelData)
                        }
                    }
                }
            }
        }
    }

    ColumnLayout {
        id: footer
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 40
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(440, parent.width - 96)
        spacing: 14

        Text {
            objectName: "welcomeMinCategories"
            Layout.fillWidth: true
            // Kept in the layout when hidden, so the button does not jump between steps. Each
            // step says why Continue is disabled.
            opacity: page.step === 1 || !page.canContinue ? 1 : 0
            text: page.step === 0 ? qsTrId("welcome.chooseRegion")
                                  : qsTrId("welcome.minCategories").arg(page.categories.length)
            color: page.canContinue ? Qt.rgba(1, 1, 1, 0.7) : Theme.nightError
            font.family: Theme.fontFamily
            font.pixelSize: 13
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Behavior on opacity { NumberAnimation { duration: 220 } }
        }
        FormButton {
            id: continueButton
            objectName: "welcomeContinue"
            Layout.fillWidth: true
            text: page.step === 0 ? qsTrId("welcome.continue") : qsTrId("onboarding.start")
            enabled: page.canContinue
            onClicked: page.proceed()
        }
    }

    component SectionTitle: Text {
        Layout.fillWidth: true
        color: "white"
        font.family: Theme.fontFamily
        font.pixelSize: 24
        font.weight: Font.Bold
        wrapMode: Text.Wrap
    }
    component SectionNote: Text {
        Layout.fillWidth: true
        color: Qt.rgba(1, 1, 1, 0.7)
        font.family: Theme.fontFamily
        font.pixelSize: 14
        wrapMode: Text.Wrap
    }
    component LanguageRow: AbstractButton {
        id: row
        property bool chosen: false
        implicitHeight: 52
        focusPolicy: Qt.StrongFocus
        hoverEnabled: true
        Accessible.role: Accessible.RadioButton
        Accessible.checked: chosen
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        FocusRing { radius: 14 + gap }
        background: Rectangle {
            radius: 14
            color: row.chosen ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.22)
                              : row.hovered ? Qt.rgba(1, 1, 1, 0.10) : Qt.rgba(1, 1, 1, 0.05)
            border.width: 1
            border.color: row.chosen ? Qt.rgba(Theme.accentGradientEnd.r, Theme.accentGradientEnd.g, Theme.accentGradientEnd.b, 0.7)
                          : Qt.rgba(1, 1, 1, 0.12)
            Behavior on color { ColorAnimation { duration: 140 } }
        }
        contentItem: RowLayout {
            spacing: 14
            Text {
                Layout.fillWidth: true
                Layout.leftMargin: 18
                text: row.text
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: 16
                font.weight: row.chosen ? Font.Bold : Font.Normal
                elide: Text.ElideRight
            }
            AccountIcon {
                Layout.rightMargin: 16
                name: row.chosen ? "checkCircle" : "circle"
                filled: row.chosen
                size: 24
                width: size
                height: size
                color: row.chosen ? Theme.accentGradientEnd : Qt.rgba(1, 1, 1, 0.45)
                markColor: "white"
            }
        }
    }
}
