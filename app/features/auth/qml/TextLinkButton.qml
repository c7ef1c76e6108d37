import QtQuick
import QtQuick.Controls
import Tidelark

// A link drawn as text: brand-coloured and bold, underlined on hover or keyboard focus.
AbstractButton {
    id: control

    property color color: Theme.nightLink
    property int pixelSize: 14
    property bool bold: true

    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    padding: 4
    implicitWidth: label.implicitWidth + leftPadding + rightPadding
    implicitHeight: label.implicitHeight + topPadding + bottomPadding

    HoverHandler { cursorShape: Qt.PointingHandCursor }

    contentItem: Text {
        id: label
        text: control.text
        color: control.down ? Qt.lighter(control.color, 1.2) : control.color
        font.family: Theme.fontFamily
        font.pixelSize: control.pixelSize
        font.weight: control.bold ? Font.DemiBold : Font.Normal
        font.underline: control.hovered
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: 6
        color: "transparent"
        border.width: 0
        border.color: Theme.accentGradientEnd
    }
    FocusRing { radius: 6 }
}
