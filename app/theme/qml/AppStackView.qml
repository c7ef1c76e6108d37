import QtQuick
import QtQuick.Controls
import Tidelark

// The window's page stack: pages are pushed and replaced as objects, with a short fade and
// slide; pushFadeScale opens a page with the fade-and-scale transition and closes it in reverse.
StackView {
    id: stack

    property bool fadeScaleNext: false
    // Pages opened with fade-and-scale, so going back from them plays it in reverse.
    property var fadeScalePages: []
    readonly property bool topIsFadeScale: currentItem !== null && fadeScalePages.indexOf(currentItem) >= 0

    function pushFadeScale(page, properties, durationMs) {
        route.duration = durationMs > 0 ? durationMs : 300;
        fadeScaleNext = true;
        const item = push(page, properties || {});
        fadeScaleNext = false;
        if (item)
            fadeScalePages = fadeScalePages.concat([item]);
        return item;
    }

    FadeScalePageRoute { id: route }

    readonly property Transition slideEnter: Transition {
        ParallelAnimation {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 220; easing.type: Easing.OutCubic }
            NumberAnimation { property: "x"; from: 24; to: 0; duration: 260; easing.type: Easing.OutCubic }
        }
    }
    readonly property Transition slideExit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 180; easing.type: Easing.OutCubic }
    }
    readonly property Transition slideBackEnter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 220; easing.type: Easing.OutCubic }
    }
    readonly property Transition slideBackExit: Transition {
        ParallelAnimation {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 180; easing.type: Easing.InCubic }
            NumberAnimation { property: "x"; from: 0; to: 24; duration: 200; easing.type: Easing.InCubic }
        }
    }

    pushEnter: fadeScaleNext ? route.pushEnter : slideEnter
    pushExit: fadeScaleNext ? route.pushExit : slideExit
    popEnter: topIsFadeScale ? route.popEnter : slideBackEnter
    popExit: topIsFadeScale ? route.popExit : slideBackExit
    replaceEnter: slideEnter
    replaceExit: slideExit

    // One line per page shown, so a run's log tells where it got to (the start-up test reads it).
    onCurrentItemChanged: {
        if (currentItem && currentItem.objectName)
            console.log("[Navigator] Showing " + currentItem.objectName);
    }

    onDepthChanged: {
        // Forget pages that have left the stack.
        fadeScalePages = fadeScalePages.filter(page => page && stack.find(item => item === page) !== null);
    }
}
