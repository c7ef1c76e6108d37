pragma Singleton
import QtQuick

// Reaches the desktop screen's story selection from anywhere inside it. The scope is the
// nearest visual ancestor that declares `desktopArticleSelection: true` and offers
// `selectedItem`, `selectedId` and `select(item)`; outside the desktop screen there is none.
QtObject {
    function maybeOf(context) {
        for (let node = context; node; node = node.parent) {
            if (node.desktopArticleSelection === true)
                return node;
        }
        return null;
    }

    // Selects item in the desktop screen and returns true; false when context is not inside
    // one, so the caller opens the story on a page of its own.
    function trySelect(context, item) {
        const scope = maybeOf(context);
        if (!scope)
            return false;
        scope.select(item);
        return true;
    }
}
