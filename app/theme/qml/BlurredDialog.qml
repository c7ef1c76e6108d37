import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Tidelark

// A modal dialog over the blurred, darkened page. Open it with Dialogs.showBlurredDialog.
// The content is built from `builder`; if it declares `property var dialog` it gets this
// dialog and closes it with a result through dialog.done(value). Escape and a press outside
// the content close a dismissible dialog with no result.
Popup {
    id: dialog

    property Component builder
    property var builderProperties: ({})
    property bool dismissible: true
    /// The page drawn blurred behind the dialog.
    property Item backdrop: null
    property bool destroyOnClose: false

    property var result: undefined
    property bool hasResult: false

    /// Emitted once, after the dialog has closed: the result given to done(), or undefined.
    signal finished(var result)

    function done(value) {
        result = value;
        hasResult = true;
        close();
    }

    anchors.centerIn: Overlay.overlay
    modal: true
    focus: true
    padding: 0
    closePolicy: dismissible ? (Popup.CloseOnEscape | Popup.CloseOnPressOutside) : Popup.NoAutoClose
    background: null

    // The content keeps its own size (a Loader given a size would impose it), and the dialog
    // takes it, so presses on the content count as inside.
    contentItem: Item {
        implicitWidth: loader.width
        implicitHeight: loader.height
        Loader {
            id: loader
            sourceComponent: dialog.builder
            focus: true
            onLoaded: {
                const props = dialog.builderProperties || {};
                for (const key in props)
                    item[key] = props[key];
                if ("dialog" in item)
                    item.dialog = dialog;
            }
        }
    }

    // Only the page area is dimmed and blurred, where the page lies, so the window's own
    // title bar stays in view and the blurred page does not shift.
    Overlay.modal: Item {
        Item {
            id: shade
            objectName: "dialogShade"
            readonly property rect area: {
                const page = dialog.backdrop;
                if (!page)
                    return Qt.rect(0, 0, parent.width, parent.height);
                void (parent.width + parent.height + page.width + page.height);
                const p = page.mapToItem(null, 0, 0);
                return Qt.rect(p.x, p.y, page.width, page.height);
            }
            x: area.x
            y: area.y
            width: area.width
            height: area.height

            ShaderEffectSource {
                id: behind
                anchors.fill: parent
                sourceItem: dialog.backdrop
                visible: false
                // The page does not move under a modal dialog; one capture is enough.
                live: false
            }
            GaussianBlur {
                anchors.fill: parent
                visible: dialog.backdrop !== null
                source: behind
                deviation: 8
                radius: 16
                samples: 33
            }
            Rectangle {
                anchors.fill: parent
                color: Qt.rgba(0, 0, 0, 0.65)
            }
        }
    }

    enter: Transition {
        ParallelAnimation {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 160; easing.type: Easing.OutCubic }
            NumberAnimation { property: "scale"; from: 0.96; to: 1; duration: 200; easing.type: Easing.OutCubic }
        }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 120; easing.type: Easing.InCubic }
    }

    onClosed: {
        finished(hasResult ? result : undefined);
        if (destroyOnClose)
            destroy();
    }
}
