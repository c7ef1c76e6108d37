import QtQuick

// A soft drop shadow for an item's layer: `layer.effect: SoftShadow {}`. The layer ends at the
// item's edges, so the item keeps room for the blur inside itself (a Text's padding).
ShaderEffect {
    /// Blur radius and downward offset, in pixels.
    property real radius: 12
    property real verticalOffset: 2
    /// How dark the shadow is under the middle of a stroke.
    property real strength: 0.5
    readonly property size texel: Qt.size(1 / Math.max(1, width), 1 / Math.max(1, height))
    readonly property size offset: Qt.size(0, verticalOffset / Math.max(1, height))
    // Seven taps across the radius on each side of the centre.
    readonly property real spread: radius / 3

    fragmentShader: "qrc:/qt/qml/Tidelark/shaders/softshadow.frag.qsb"
}
