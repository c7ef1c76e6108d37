import QtQuick
import Tidelark

// The keyboard focus ring: drawn around its control while the control holds the focus from
// the keyboard (Tab, Shift+Tab, arrows), never after a click. Put it inside the control.
Rectangle {
    id: ring

    /// The control whose focus it shows.
    property Item target: parent
    /// Gap between the control's edge and the ring.
    property real gap: 3
    /// Controls (Button and friends) know how they got the focus; other items show it always.
    readonly property bool keyboardFocus: !!target
        && (target.visualFocus !== undefined ? target.visualFocus : target.activeFocus)

    objectName: "focusRing"
    x: -gap
    y: -gap
    width: target ? target.width + 2 * gap : 0
    height: target ? target.height + 2 * gap : 0
    z: 100
    radius: 12 + gap
    color: "transparent"
    border.width: 2
    border.color: Theme.focusRing
    visible: keyboardFocus
    // A control the keyboard reaches is scrolled into view, in every scrolling area around it.
    onVisibleChanged: if (visible) reveal()

    function reveal() {
        for (let view = target ? target.parent : null; view; view = view.parent) {
            if (view.contentY === undefined || view.contentItem === undefined || view.flickableDirection === undefined)
                continue;
            const at = target.mapToItem(view.contentItem, 0, 0);
            if (view.contentHeight > view.height) {
                if (at.y - gap < view.contentY)
                    view.contentY = Math.max(view.originY, at.y - gap);
                else if (at.y + target.height + gap > view.contentY + view.height)
                    view.contentY = Math.min(view.originY + view.contentHeight - view.height,
                                             at.y + target.height + gap - view.height);
            }
            if (view.contentWidth > view.width) {
                if (at.x - gap < view.contentX)
                    view.contentX = Math.max(view.originX, at.x - gap);
                else if (at.x + target.width + gap > view.contentX + view.width)
                    view.contentX = Math.min(view.originX + view.contentWidth - view.width,
                                             at.x + target.width + gap - view.width);
            }
            // A list that grows to its full height inside a page that scrolls: go on up.
        }
    }
    // Not a part of the control's content for screen readers.
    Accessible.ignored: true
}
