import QtQuick
import Qt5Compat.GraphicalEffects
import Tidelark

// The first page until the start-up routing lands: the mark and the name on a quiet glow.
Item {
    id: page

    Rectangle {
        anchors.fill: parent
        color: Theme.pageBackground
    }

    RadialGradient {
        anchors.fill: parent
        horizontalOffset: 0
        verticalOffset: -parent.height * 0.06
        horizontalRadius: parent.width * 0.55
        verticalRadius: parent.height * 0.6
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, Theme.dark ? 0.22 : 0.10) }
            GradientStop { position: 1; color: "transparent" }
        }
    }

    Column {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -24
        spacing: 22

        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 120
            height: 120

            Image {
                id: mark
                anchors.fill: parent
                source: "qrc:/qt/qml/Tidelark/assets/images/transp-w.png"
                sourceSize.width: 240
                sourceSize.height: 240
                smooth: true
                visible: Theme.dark
            }
            // The white mark turns violet on the light theme.
            ColorOverlay {
                anchors.fill: mark
                source: mark
                color: Theme.accent
                visible: !Theme.dark
            }
        }

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Tidelark"
            color: Theme.headlineColor
            font.family: Theme.fontFamily
            font.pixelSize: 34
            font.weight: Font.DemiBold
            font.letterSpacing: 1.2
        }
    }
}
