import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tidelark

// The first-run slides, shown once per machine; they end on the login page.
FocusScope {
    id: page
    objectName: "onboardingPage"

    property int currentIndex: 0
    property bool finishing: false
    readonly property var slides: [
        { title: qsTrId("onboarding.title1"), body: qsTrId("onboarding.body1"),
          picture: "qrc:/qt/qml/Tidelark/assets/images/pic1.jpeg", alignTop: false },
        { title: qsTrId("onboarding.title2"), body: qsTrId("onboarding.body2"),
          picture: "qrc:/qt/qml/Tidelark/assets/images/pic2.jpeg", alignTop: false, fitted: true },
        { title: qsTrId("onboarding.title3"), body: qsTrId("onboarding.body3"),
          picture: "qrc:/qt/qml/Tidelark/assets/images/pic3.jpeg", alignTop: true, fitted: true }
    ]
    readonly property bool onLastSlide: currentIndex === slides.length - 1

    function next() {
        if (onLastSlide)
            finish();
        else
            slideList.currentIndex = currentIndex + 1;
    }

    function finish() {
        if (finishing)
            return;
        finishing = true;
        // Stored before the login page opens, so a restart goes straight to signing in.
        AccountService.markOnboardingSeen();
        Navigator.replace(loginPage);
    }

    // By address, so the stack builds the login page in its own context: one built from a
    // component declared here would lose its handlers once this page is gone.
    readonly property url loginPage: "qrc:/qt/qml/Tidelark/features/auth/qml/LoginPage.qml"

    Keys.onRightPressed: if (!onLastSlide) slideList.currentIndex = currentIndex + 1
    Keys.onLeftPressed: if (currentIndex > 0) slideList.currentIndex = currentIndex - 1

    Rectangle {
        anchors.fill: parent
        color: Theme.night
    }

    ListView {
        id: slideList
        objectName: "onboardingSlides"
        anchors.fill: parent
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        preferredHighlightBegin: 0
        preferredHighlightEnd: width
        highlightMoveDuration: 500
        highlightMoveVelocity: -1
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        model: page.slides.length
        onCurrentIndexChanged: page.currentIndex = currentIndex

        delegate: Item {
            id: slide
            required property int index
            readonly property var content: page.slides[index]
            width: slideList.width
            height: slideList.height

            Image {
                id: backdrop
                anchors.fill: parent
                // A fitted slide shows only its motif: the whole picture is not decoded twice.
                source: slide.content.fitted ? "" : slide.content.picture
                fillMode: Image.PreserveAspectCrop
                verticalAlignment: slide.content.alignTop ? Image.AlignTop : Image.AlignVCenter
                horizontalAlignment: Image.AlignHCenter
                asynchronous: true
                smooth: true
                visible: !slide.content.fitted
            }
            // A picture with a motif is shown whole in the room above the texts, on the night
            // colours of its own edges.
            Rectangle {
                anchors.fill: parent
                visible: slide.content.fitted === true
                gradient: Gradient {
                    GradientStop { position: 0.0; color: Theme.motifTop }
                    GradientStop { position: 0.55; color: Theme.motifMiddle }
                    GradientStop { position: 1.0; color: Theme.motifBottom }
                }
            }
            Item {
                id: motifRoom
                objectName: "onboardingPicture" + slide.index
                visible: slide.content.fitted === true
                anchors.top: parent.top
                anchors.topMargin: 24
                anchors.bottom: texts.top
                anchors.bottomMargin: 24
                anchors.horizontalCenter: parent.horizontalCenter
                width: parent.width
                Image {
                    id: motif
                    anchors.centerIn: parent
                    // The top of the portrait picture holds the motif; its foot is only waves.
                    sourceClipRect: Qt.rect(0, 0, 900, 700)
                    width: Math.min(parent.width, parent.height * 900 / 700)
                    height: width * 700 / 900
                    source: slide.content.fitted ? slide.content.picture : ""
                    fillMode: Image.PreserveAspectFit
                    asynchronous: true
                    smooth: true
                    visible: false
                }
                RadialFade {
                    anchors.fill: motif
                    source: motif
                }
            }
            Rectangle {
                anchors.fill: parent
                gradient: Gradient {
                    GradientStop { position: 0.0; color: Qt.rgba(0.02, 0.01, 0.05, 0.25) }
                    GradientStop { position: 0.45; color: Qt.rgba(0.02, 0.01, 0.05, 0.45) }
                    GradientStop { position: 0.75; color: Qt.rgba(0.02, 0.01, 0.05, 0.85) }
                    GradientStop { position: 1.0; color: Qt.rgba(0.02, 0.01, 0.05, 0.97) }
                }
            }
            ColumnLayout {
                id: texts
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 200
                width: Math.min(720, parent.width - 96)
                spacing: 16

                Text {
                    objectName: "onboardingTitle" + slide.index
                    Layout.fillWidth: true
                    text: slide.content.title
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: 40
                    font.weight: Font.Bold
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    // Room inside the layer for the shadow's blur below and above the lines,
                    // taken back from the column's spacing.
                    topPadding: 14
                    bottomPadding: 14
                    Layout.topMargin: -14
                    Layout.bottomMargin: -14
                    layer.enabled: true
                    // Filtered, so the shadow's spaced taps blend instead of striping.
                    layer.smooth: true
                    layer.effect: SoftShadow { radius: 12; verticalOffset: 2 }
                }
                Text {
                    Layout.fillWidth: true
                    text: slide.content.body
                    color: Qt.rgba(1, 1, 1, 0.82)
                    font.family: Theme.fontFamily
                    font.pixelSize: 18
                    lineHeight: 1.25
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }
            }
        }
    }

    TextLinkButton {
        objectName: "onboardingSkip"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 24
        visible: !page.onLastSlide
        text: qsTrId("onboarding.skip")
        color: Qt.rgba(1, 1, 1, 0.8)
        bold: false
        onClicked: page.finish()
    }

    ColumnLayout {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 56
        width: Math.min(440, parent.width - 96)
        spacing: 28

        Row {
            Layout.alignment: Qt.AlignHCenter
            spacing: 8
            Accessible.role: Accessible.StaticText
            Accessible.name: qsTrId("a11y.slideOf").arg(page.currentIndex + 1).arg(page.slides.length)
            Repeater {
                model: page.slides.length
                Rectangle {
                    required property int index
                    objectName: "onboardingDot" + index
                    height: 8
                    radius: 4
                    width: index === page.currentIndex ? 28 : 8
                    color: index === page.currentIndex ? "white" : Qt.rgba(1, 1, 1, 0.4)
                    Behavior on width { NumberAnimation { duration: 300; easing.type: Easing.OutCubic } }
                    Behavior on color { ColorAnimation { duration: 300 } }
                }
            }
        }
        FormButton {
            id: nextButton
            objectName: "onboardingNext"
            Layout.fillWidth: true
            text: page.onLastSlide ? qsTrId("onboarding.start") : qsTrId("onboarding.next")
            focus: true
            onClicked: page.next()
        }
    }
}
