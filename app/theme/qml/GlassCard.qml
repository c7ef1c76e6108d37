import QtQuick
import Qt5Compat.GraphicalEffects
import Tidelark

// A frosted rounded card. What lies behind it shows through blurred when `backdrop` names the
// item behind (the page's background); without one the card is a plain translucent pane.
Item {
    id: card

    default property alias content: contentHolder.data
    property real margin: 0
    property real padding: 16
    property real radius: 20
    /// The border; fully transparent means the faint default border.
    property color borderColor: "transparent"
    /// A second, coloured shadow (for instance an accent glow); transparent for none.
    property color extraShadowColor: "transparent"
    /// Scales the fill's opacity.
    property real opacityFactor: 1
    property Item backdrop: null

    readonly property bool hasBorder: borderColor.a > 0

    implicitWidth: contentHolder.childrenRect.width + 2 * (padding + margin)
    implicitHeight: contentHolder.childrenRect.height + 2 * (padding + margin)

    RectangularGlow {
        anchors.fill: body
        anchors.topMargin: 6
        anchors.bottomMargin: -6
        glowRadius: Theme.dark ? 22 : 16
        spread: 0.05
        cornerRadius: card.radius + glowRadius
        color: Qt.rgba(0, 0, 0, Theme.dark ? 0.45 : 0.08)
    }

    RectangularGlow {
        anchors.fill: body
        visible: card.extraShadowColor.a > 0
        glowRadius: 18
        spread: 0.1
        cornerRadius: card.radius + glowRadius
        color: card.extraShadowColor
    }

    Item {
        id: body
        anchors.fill: parent
        anchors.margins: card.margin

        Loader {
            anchors.fill: parent
            active: card.backdrop !== null
            sourceComponent: Item {
                id: frost
                // Where the card sits over the backdrop; recomputed when either moves or resizes.
                readonly property rect area: {
                    void (card.x + card.y + card.width + card.height + card.backdrop.width + card.backdrop.height);
                    const p = body.mapToItem(card.backdrop, 0, 0);
                    return Qt.rect(p.x, p.y, body.width, body.height);
                }
                layer.enabled: true
                layer.effect: RoundedMask { radius: card.radius }
                ShaderEffectSource {
                    id: behind
                    anchors.fill: parent
                    sourceItem: card.backdrop
                    sourceRect: frost.area
                    visible: false
                }
                GaussianBlur {
                    anchors.fill: parent
                    source: behind
                    deviation: 12
                    radius: 24
                    samples: 49
                }
            }
        }

        Rectangle {
            anchors.fill: parent
            radius: card.radius
            color: Theme.dark ? "transparent" : Qt.rgba(1, 1, 1, 0.72 * card.opacityFactor)
            gradient: Theme.dark ? darkFill : null
            border.width: card.hasBorder ? 1.2 : 0.8
            border.color: card.hasBorder ? card.borderColor : Theme.glassBorder

            Gradient {
                id: darkFill
                GradientStop { position: 0; color: Qt.rgba(1, 1, 1, 0.06 * card.opacityFactor) }
                GradientStop { position: 1; color: Qt.rgba(1, 1, 1, 0.02 * card.opacityFactor) }
            }
        }

        Item {
            id: contentHolder
            anchors.fill: parent
            anchors.margins: card.padding
        }
    }
}
