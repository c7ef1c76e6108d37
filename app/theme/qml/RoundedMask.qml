import QtQuick

// Cuts `source` (an item's layer, an Image or any texture provider) to a rounded rectangle of
// this item's size: `layer.effect: RoundedMask { radius: 12 }`. Drawn in one pass, without a
// second layer for the mask's shape.
ShaderEffect {
    property var source
    property real radius: 0
    readonly property size size: Qt.size(width, height)

    fragmentShader: "qrc:/qt/qml/Tidelark/shaders/roundedmask.frag.qsb"
}
