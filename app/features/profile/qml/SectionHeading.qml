import QtQuick
import Tidelark

// The small heading above a settings group.
Text {
    topPadding: 18
    bottomPadding: 8
    leftPadding: 4
    color: Theme.bodyMediumColor
    font.family: Theme.fontFamily
    font.pixelSize: 13
    font.weight: Font.DemiBold
    font.letterSpacing: 0.4
}
