import QtQuick
import Qt5Compat.GraphicalEffects
import Tidelark

// The reader column's wide banner: the picture enlarged and blurred behind itself, under a
// dark gradient and a faint haze.
Item {
    id: banner
    property string url
    height: 300
    clip: true

    ArticleImage {
        id: backdrop
        anchors.fill: parent
        url: banner.url
        cacheWidth: 1400
        scale: 1.08
        visible: false
    }
    FastBlur {
        anchors.fill: parent
        source: backdrop
        radius: 12
        scale: 1.08
    }
    ArticleImage {
        anchors.fill: parent
        anchors.margins: 24
        url: banner.url
        cacheWidth: 1400
        fillMode: Image.PreserveAspectFit
        fallbackIconSize: 60
        radius: 14
    }
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.4) }
            GradientStop { position: 0.5; color: Qt.rgba(0, 0, 0, 0.2) }
            GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.6) }
        }
    }
    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.06)
    }
}
