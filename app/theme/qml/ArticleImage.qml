import QtQuick
import QtQuick.Window
import Tidelark

// A story picture from the network: a shimmer while it loads, a newspaper fallback when the
// address is unusable or the download fails. Pictures are decoded at about the size they are
// drawn, never at their full resolution.
Item {
    id: root

    property string url
    property int fillMode: Image.PreserveAspectCrop
    property int horizontalAlignment: Image.AlignHCenter
    property int verticalAlignment: Image.AlignVCenter
    /// Decode size in device pixels; 0 derives it from the drawn size.
    property int cacheWidth: 0
    property int cacheHeight: 0
    property real radius: 0
    property real fallbackIconSize: 36

    readonly property bool loadable: UiHelpers.isLoadable(url)
    readonly property string shown: !loadable || image.status === Image.Error ? "fallback"
                                     : image.status === Image.Ready ? "ready" : "loading"

    // Rounded up to steps so that a resize by a few pixels does not decode the picture again.
    function decodeSize(explicit, drawn) {
        if (explicit > 0)
            return explicit;
        const px = Math.max(1, drawn) * Screen.devicePixelRatio;
        return Math.min(2048, Math.ceil(px / 128) * 128);
    }

    implicitWidth: 160
    implicitHeight: 90

    Item {
        id: frame
        anchors.fill: parent
        layer.enabled: root.radius > 0
        layer.effect: RoundedMask { radius: root.radius }

        Image {
            id: image
            objectName: "picture"
            anchors.fill: parent
            // Unloadable addresses never reach the network.
            source: root.loadable ? root.url.trim() : ""
            asynchronous: true
            cache: true
            fillMode: root.fillMode
            horizontalAlignment: root.horizontalAlignment
            verticalAlignment: root.verticalAlignment
            sourceSize.width: root.decodeSize(root.cacheWidth, root.width)
            sourceSize.height: root.decodeSize(root.cacheHeight, root.height)
            opacity: status === Image.Ready ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }
        }
    }

    ShimmerBox {
        objectName: "shimmer"
        anchors.fill: parent
        radius: root.radius
        visible: root.shown === "loading"
    }

    Rectangle {
        objectName: "fallback"
        anchors.fill: parent
        radius: root.radius
        visible: root.shown === "fallback"
        color: Theme.imageFallbackBackground

        Icon {
            anchors.centerIn: parent
            name: "newspaper"
            size: root.fallbackIconSize
            width: size
            height: size
            color: Theme.accent
            opacity: Theme.imageFallbackIconOpacity
        }
    }
}
