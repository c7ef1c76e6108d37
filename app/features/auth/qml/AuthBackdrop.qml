import QtQuick
import Tidelark

// The picture behind the account pages, darkened from top to bottom so text stays readable.
Item {
    Rectangle {
        anchors.fill: parent
        color: Theme.night
    }
    Image {
        anchors.fill: parent
        source: "qrc:/qt/qml/Tidelark/assets/images/welcomebackgorund.png"
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        cache: true
        smooth: true
    }
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: Qt.rgba(0.03, 0.02, 0.07, 0.55) }
            GradientStop { position: 0.55; color: Qt.rgba(0.03, 0.02, 0.07, 0.80) }
            GradientStop { position: 1.0; color: Qt.rgba(0.03, 0.02, 0.07, 0.95) }
        }
    }
}
