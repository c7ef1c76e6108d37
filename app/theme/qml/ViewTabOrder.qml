pragma Singleton
import QtQuick

// Tab and Shift+Tab through a list or grid view in the order of its entries. Qt's focus chain
// follows the order the view made its delegates in, which reused and moved delegates scramble,
// and it never reaches an entry not built yet. The focused control handles Tab itself before
// any parent sees the key, so a view takes Tab as a shortcut while the focus is inside it:
//     Shortcut { sequences: ViewTabOrder.forwardKeys; enabled: view.activeFocus; onActivated: ViewTabOrder.step(view, true) }
//     Shortcut { sequences: ViewTabOrder.backwardKeys; enabled: view.activeFocus; onActivated: ViewTabOrder.step(view, false) }
// Coming in from outside, Qt's order lands on whichever entry the view built first or last, often
// one in the middle; the application's key filter asks the view instead:
//     function enterByTab(forward) { return ViewTabOrder.enter(view, forward) }
QtObject {
    readonly property var forwardKeys: ["Tab"]
    readonly property var backwardKeys: ["Backtab", "Shift+Backtab", "Shift+Tab"]

    function contains(outer, item) {
        for (let at = item; at; at = at.parent)
            if (at === outer)
                return true;
        return false;
    }

    // The child of the view's content that holds item: a delegate, the header or the footer.
    function slotOf(view, item) {
        for (let at = item; at && at.parent; at = at.parent)
            if (at.parent === view.contentItem)
                return at;
        return null;
    }

    function indexOf(view, slot) {
        if (!slot || slot === view.headerItem || slot === view.footerItem)
            return -1;
        return view.indexAt(slot.x + slot.width / 2, slot.y + slot.height / 2);
    }

    // The first (forward) or last stop inside within, or null.
    function stopIn(within, forward) {
        if (!within)
            return null;
        let first = within.activeFocusOnTab && within.visible && within.enabled ? within : null;
        let last = first;
        for (let at = within.nextItemInFocusChain(true), guard = 0; at && at !== within && guard < 500; ++guard) {
            if (!contains(within, at))
                break;
            if (!first)
                first = at;
            last = at;
            at = at.nextItemInFocusChain(true);
        }
        return forward ? first : last;
    }

    // The first stop outside the view going that way from item.
    function exitFrom(view, item, forward) {
        for (let at = item.nextItemInFocusChain(forward), guard = 0; at && at !== item && guard < 2000; ++guard) {
            if (!contains(view, at))
                return at;
            at = at.nextItemInFocusChain(forward);
        }
        return null;
    }

    // Moves the focus one stop on from the focused item inside view.
    function step(view, forward) {
        const focused = view.Window.activeFocusItem;
        if (!focused)
            return;
        const reason = forward ? Qt.TabFocusReason : Qt.BacktabFocusReason;
        const next = focused.nextItemInFocusChain(forward);
        const slot = slotOf(view, focused);
        const header = view.headerItem;
        const index = !slot || slot === header ? -1 : indexOf(view, slot);
        // Within one entry, and outside the entries, Qt's own order holds.
        if (!slot || (next && next !== focused && contains(slot, next)) || (slot !== header && index < 0)) {
            if (next)
                next.forceActiveFocus(reason);
            return;
        }
        let target = null;
        if (forward && index + 1 < view.count) {
            view.positionViewAtIndex(index + 1, ListView.Contain); // the same value for a GridView
            target = stopIn(view.itemAtIndex(index + 1), true);
        } else if (!forward && index > 0) {
            view.positionViewAtIndex(index - 1, ListView.Contain);
            target = stopIn(view.itemAtIndex(index - 1), false);
        } else if (!forward && index === 0 && header) {
            target = stopIn(header, false);
        }
        if (!target)
            target = exitFrom(view, focused, forward);
        if (target)
            target.forceActiveFocus(reason);
    }

    // Tab from outside the view comes in at its first stop (the header's, if it has one),
    // Shift+Tab at its last (the footer's, else the last entry's), as in a page's order. False
    // when the view holds no stop, and Qt's order holds.
    function enter(view, forward) {
        let target = null;
        const edge = forward ? view.headerItem : view.footerItem;
        if (edge) {
            target = stopIn(edge, forward);
            if (target)
                forward ? view.positionViewAtBeginning() : view.positionViewAtEnd();
        }
        if (!target && view.count > 0) {
            const index = forward ? 0 : view.count - 1;
            view.positionViewAtIndex(index, ListView.Contain); // the same value for a GridView
            target = stopIn(view.itemAtIndex(index), forward);
        }
        if (!target)
            return false;
        target.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason);
        return true;
    }
}
