import QtQuick
import Tidelark

// The placeholder of one feed card: picture, chip, title, text and action buttons.
GlassCard {
    id: card
    implicitWidth: 360
    padding: 14

    Column {
        width: parent.width
        spacing: 10

        ShimmerBox {
            width: parent.width
            height: width * 9 / 16
            radius: 14
        }
        ShimmerBox { width: 84; height: 20; radius: 10 }
        ShimmerBox { width: parent.width; height: 18 }
        ShimmerBox { width: parent.width * 0.7; height: 18 }
        ShimmerBox { width: parent.width; height: 12; radius: 6 }
        ShimmerBox { width: parent.width * 0.85; height: 12; radius: 6 }
        Row {
            spacing: 8
            ShimmerBox { width: 96; height: 34; radius: 12 }
            ShimmerBox { width: 40; height: 34; radius: 12 }
            ShimmerBox { width: 40; height: 34; radius: 12 }
        }
    }
}
