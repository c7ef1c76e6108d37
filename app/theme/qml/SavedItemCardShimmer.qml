import QtQuick
import Tidelark

// The placeholder of one saved item: a square picture, five text lines and three buttons.
GlassCard {
    id: card
    implicitWidth: 360
    padding: 12

    Column {
        width: parent.width
        spacing: 10

        Row {
            width: parent.width
            spacing: 12
            ShimmerBox { width: 100; height: 100; radius: 12 }
            Column {
                width: parent.width - 112
                spacing: 9
                ShimmerBox { width: parent.width * 0.45; height: 12; radius: 6 }
                ShimmerBox { width: parent.width; height: 14; radius: 7 }
                ShimmerBox { width: parent.width * 0.9; height: 14; radius: 7 }
                ShimmerBox { width: parent.width * 0.75; height: 12; radius: 6 }
                ShimmerBox { width: parent.width * 0.5; height: 12; radius: 6 }
            }
        }
        Row {
            spacing: 8
            ShimmerBox { width: (card.width - 2 * card.padding - 56) / 2; height: 32; radius: 12 }
            ShimmerBox { width: (card.width - 2 * card.padding - 56) / 2; height: 32; radius: 12 }
            ShimmerBox { width: 40; height: 32; radius: 12 }
        }
    }
}
