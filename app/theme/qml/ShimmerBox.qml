import QtQuick
import Tidelark

// A skeleton block: a highlight band sweeps across a base colour while content loads.
Rectangle {
    id: box

    property real phase: -0.5

    implicitWidth: 120
    implicitHeight: 16
    radius: 8
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: Theme.shimmerBase }
        GradientStop { position: Math.max(0.001, Math.min(0.997, box.phase - 0.25)); color: Theme.shimmerBase }
        GradientStop { position: Math.max(0.002, Math.min(0.998, box.phase)); color: Theme.shimmerHighlight }
        GradientStop { position: Math.max(0.003, Math.min(0.999, box.phase + 0.25)); color: Theme.shimmerBase }
        GradientStop { position: 1; color: Theme.shimmerBase }
    }

    NumberAnimation on phase {
        from: -0.5
        to: 1.5
        duration: 1400
        loops: Animation.Infinite
        running: box.visible
    }
}
