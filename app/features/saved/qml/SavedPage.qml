import QtQuick
import QtQuick.Controls
import Tidelark

// My Digest: the instant radio, the day's saved stories and segments as one queue with Play
// All, the mix chips and the cards, a calendar for the last fourteen days. Guests are asked to
// log in. Everything shown is computed by the controller; the page only lays it out.
Item {
    id: page
    objectName: "savedPage"

    /// The feed the instant radio plays from (the desktop screen's).
    property FeedBloc feedBloc: null

    readonly property bool signedIn: AuthBloc.status === AuthBloc.Authenticated
    readonly property string language: L10n.language
    readonly property int status: controller.status
    property bool refreshing: false
    property bool loadedOnce: false

    readonly property alias controller: controller
    readonly property alias list: list

    SavedPageController {
        id: controller
    }

    function loadDigest() {
        if (signedIn)
            controller.load(language);
    }

    function openCalendar() {
        const days = controller.calendarDays();
        const dialog = Dialogs.showBlurredDialog(page, calendarContent, {
            first: days.first,
            last: days.last,
            picked: days.initial
        });
        dialog.finished.connect(result => {
            if (result && page.visible)
                controller.pickDay(result.year, result.month, result.day);
        });
        return dialog;
    }

    function playAll() {
        controller.playAll(language);
    }

    function toggleRadio() {
        const notice = controller.toggleInstantRadio(page.feedBloc, language);
        if (notice.length > 0)
            SnackBar.show(qsTrId(notice));
    }

    function read(item) {
        const local = controller.localized(item, language);
        if (!DesktopArticleSelection.trySelect(page, local))
            Navigator.push(detailsPage, { item: local });
    }

    Component.onCompleted: Qt.callLater(() => { page.loadedOnce = true; page.loadDigest(); })
    onLanguageChanged: if (loadedOnce) loadDigest()

    Component { id: detailsPage; FeedDetailsPage {} }
    Component { id: calendarContent; DigestCalendar {} }

    Timer {
        id: refreshSpinner
        interval: 800
        onTriggered: page.refreshing = false
    }

    LoginRequiredView {
        anchors.fill: parent
        visible: !page.signedIn
        icon: "headphones"
        message: qsTrId("saved.loginRequired")
    }

    ListView {
        id: list
        objectName: "savedList"
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        visible: page.signedIn
        clip: true
        spacing: 0
        cacheBuffer: 600
        boundsBehavior: Flickable.DragOverBounds
        flickableDirection: Flickable.VerticalFlick
        interactive: page.status !== SavedBloc.Loading
        // Moved and new entries keep the digest's order for Tab.
        Shortcut { sequences: ViewTabOrder.forwardKeys; enabled: list.activeFocus; onActivated: ViewTabOrder.step(list, true) }
        Shortcut { sequences: ViewTabOrder.backwardKeys; enabled: list.activeFocus; onActivated: ViewTabOrder.step(list, false) }
        function enterByTab(forward) { return ViewTabOrder.enter(list, forward); }
        model: page.status === SavedBloc.Loaded ? controller.items : null

        readonly property real pull: Math.max(0, -verticalOvershoot)
        onDragEnded: {
            if (pull > 72 && page.status === SavedBloc.Loaded) {
                page.refreshing = true;
                refreshSpinner.restart();
                page.loadDigest();
            }
        }

        header: Column {
            width: ListView.view ? ListView.view.width : 0
            spacing: 12
            topPadding: 4
            bottomPadding: 12

            InstantRadioCard {
                width: parent.width
                playing: controller.radioPlaying
                onToggled: page.toggleRadio()
            }

            Item {
                width: parent.width
                height: 36
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - pill.width - 8
                    text: qsTrId("saved.header")
                    elide: Text.ElideRight
                    color: Theme.headlineColor
                    font.family: Theme.fontFamily
                    font.pixelSize: 18
                    font.bold: true
                }
                Rectangle {
                    id: pill
                    objectName: "datePill"
                    activeFocusOnTab: true
                    Keys.onReturnPressed: page.openCalendar()
                    Keys.onEnterPressed: page.openCalendar()
                    Keys.onSpacePressed: page.openCalendar()
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTrId("a11y.chooseDay").arg(controller.showingToday ? qsTrId("saved.today") : controller.dayLabel(page.language))
                    Accessible.onPressAction: page.openCalendar()
                    FocusRing { visible: pill.activeFocus; radius: 15 + gap }
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    height: 30
                    radius: 15
                    width: pillRow.implicitWidth + 22
                    color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.16)
                    border.color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.5)
                    Row {
                        id: pillRow
                        anchors.centerIn: parent
                        spacing: 6
                        ScreenIcon { anchors.verticalCenter: parent.verticalCenter; name: "clock"; size: 13; color: Theme.accent }
                        Text {
                            objectName: "datePillText"
                            anchors.verticalCenter: parent.verticalCenter
                            text: controller.showingToday ? qsTrId("saved.today") : controller.dayLabel(page.language)
                            color: Theme.headlineColor
                            font.family: Theme.fontFamily
                            font.pixelSize: 12
                            font.bold: true
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: page.openCalendar()
                    }
                }
            }

            FirstRunHint {
                width: parent.width
                key: "has_seen_digest_hint"
                text: qsTrId("saved.hint")
            }

            Column {
                objectName: "savedShimmer"
                width: parent.width
                spacing: 10
                visible: page.status === SavedBloc.Loading
                Repeater {
                    model: page.status === SavedBloc.Loading ? 4 : 0
                    SavedItemCardShimmer { width: parent.width }
                }
            }

            Column {
                objectName: "savedError"
                width: parent.width
                visible: page.status === SavedBloc.Error
                spacing: 14
                topPadding: 24
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: controller.errorText
                    color: Theme.bodyLargeColor
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                }
                GlassActionButton {
                    objectName: "savedTryAgain"
                    anchors.horizontalCenter: parent.horizontalCenter
                    primary: true
                    text: qsTrId("saved.tryAgain")
                    onClicked: page.loadDigest()
                }
            }

            GlassCard {
                objectName: "savedCallToAction"
                width: parent.width
                visible: page.status === SavedBloc.Loaded && controller.count === 0
                padding: 20
                Column {
                    width: parent.width
                    spacing: 10
                    Icon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: "headphones"
                        size: 40
                        color: Theme.accent
                    }
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: qsTrId("saved.ctaTitle")
                        color: Theme.headlineColor
                        font.family: Theme.fontFamily
                        font.pixelSize: 16
                        font.bold: true
                    }
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: qsTrId("saved.ctaBody")
                        color: Theme.bodyMediumColor
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                    }
                }
            }

            PlayAllBanner {
                width: parent.width
                visible: page.status === SavedBloc.Loaded && controller.count > 0
                count: controller.playAllCount
                playing: controller.queuePlaying
                onActivated: page.playAll()
            }

            MixSelector {
                width: parent.width
                visible: page.status === SavedBloc.Loaded && controller.count > 0
                mode: controller.mixMode
                onChosen: mode => controller.changeMixMode(mode)
            }
        }

        delegate: Item {
            id: slot
            required property int index
            required property string articleId
            required property var item
            required property bool listened
            objectName: "saved_" + articleId
            width: ListView.view.width
            height: card.implicitHeight
            z: dragArea.drag.active ? 10 : 1
            // Alt+Up and Alt+Down move the story from the keyboard, as a drag does.
            Keys.onPressed: event => {
                if (!controller.reorderable || !(event.modifiers & Qt.AltModifier))
                    return;
                if (event.key === Qt.Key_Up && slot.index > 0)
                    controller.moveItem(slot.index, slot.index - 1);
                else if (event.key === Qt.Key_Down && slot.index < list.count - 1)
                    controller.moveItem(slot.index, slot.index + 1);
                else
                    return;
                event.accepted = true;
            }

            MouseArea {
                id: dragArea
                objectName: "savedDragArea"
                anchors.fill: parent
                enabled: controller.reorderable
                pressAndHoldInterval: 450
                drag.axis: Drag.YAxis
                drag.target: held ? card : null
                property bool held: false
                // A lifted card is dragged, not the list under it.
                preventStealing: held
                // Press and hold lifts the card; the keyboard moves it with Alt+arrows.
                Accessible.ignored: true
                onPressAndHold: held = true
                onReleased: {
                    if (!held)
                        return;
                    held = false;
                    const centre = slot.y + card.y + card.height / 2;
                    let to = list.indexAt(10, centre);
                    if (to < 0)
                        to = centre < slot.y ? 0 : list.count - 1;
                    card.y = 0;
                    controller.moveItem(slot.index, to);
                }
                onCanceled: { held = false; card.y = 0; }
            }

            SavedItemCard {
                id: card
                objectName: "savedCard"
                width: parent.width
                item: slot.item
                listened: slot.listened
                scale: dragArea.held ? 1.03 : 1
                Behavior on scale { NumberAnimation { duration: 120 } }
                onRemoveRequested: controller.remove(slot.item)
                onReadRequested: page.read(slot.item)
                onShareRequested: StoryActions.showArticleShareSheet(controller.localized(slot.item, page.language))
            }
        }

        footer: Item { width: 1; height: 24 }
    }

    BusyIndicator {
        objectName: "savedRefreshing"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 8
        width: 32
        height: 32
        running: page.refreshing
        visible: page.refreshing
    }
}
