import QtQuick
import Tidelark

// The title line of a sheet.
Text {
    width: parent ? parent.width : implicitWidth
    wrapMode: Text.Wrap
    color: Theme.headlineColor
    font.family: Theme.fontFamily
    font.pixelSize: 19
    font.bold: true
}
