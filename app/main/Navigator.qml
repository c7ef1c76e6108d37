pragma Singleton
import QtQuick

// Page navigation for every screen. The window registers its page stack as `stack`; pages
// are pushed and replaced as components or objects (no named routes).
QtObject {
    property var stack: null

    readonly property int depth: stack ? stack.depth : 0
    // By address, so the stack builds the page in its own context, whoever asks for it.
    readonly property url mainScreen: "qrc:/qt/qml/Tidelark/features/shell/qml/MainScreen.qml"

    // Opens page on top of the current one; going back returns to it.
    function push(page, properties) {
        return stack ? stack.push(page, properties || {}) : null;
    }
    // Opens page with the fade-and-scale transition.
    function pushFadeScale(page, properties, durationMs) {
        return stack ? stack.pushFadeScale(page, properties || {}, durationMs || 0) : null;
    }
    // Swaps the top page for page.
    function replace(page, properties) {
        return stack ? stack.replace(stack.currentItem, page, properties || {}) : null;
    }
    // Drops every page and shows page alone.
    function replaceAll(page, properties) {
        return stack ? stack.replace(null, page, properties || {}) : null;
    }
    // The signed-in main screen alone, after sign-in, registration or set-up.
    function showMainScreen() {
        return replaceAll(mainScreen);
    }
    function pop() {
        return stack && stack.depth > 1 ? stack.pop() : null;
    }
}
