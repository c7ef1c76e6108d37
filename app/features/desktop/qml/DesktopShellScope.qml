pragma Singleton
import QtQuick

// Tells whether an item lives inside the desktop screen: its root declares
// `desktopShellScope: true`.
QtObject {
    function maybeOf(context) {
        for (let node = context; node; node = node.parent) {
            if (node.desktopShellScope === true)
                return node;
        }
        return null;
    }
}
