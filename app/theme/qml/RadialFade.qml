import QtQuick

// Shows `source` (an Image or any texture provider) whole at its centre, fading to
// transparent towards its edges. Compiled ahead of time, unlike the compatibility effects.
ShaderEffect {
    /// The picture to fade; hide it where it stands.
    property var source
    /// Distance from the centre (0.5 = the middle of a side) where the fade starts and ends.
    property real inner: 0.32
    property real outer: 0.5

    fragmentShader: "qrc:/qt/qml/Tidelark/shaders/radialfade.frag.qsb"
}
