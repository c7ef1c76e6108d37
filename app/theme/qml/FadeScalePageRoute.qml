import QtQuick

// The fade-and-scale page transition: the new page fades in from 0 and grows from 0.95 to
// full size, both easing out; going back plays it in reverse. AppStackView.pushFadeScale
// uses it.
QtObject {
    id: route

    property int duration: 300

    readonly property Transition pushEnter: Transition {
        ParallelAnimation {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: route.duration; easing.type: Easing.OutCubic }
            NumberAnimation { property: "scale"; from: 0.95; to: 1; duration: route.duration; easing.type: Easing.OutCubic }
        }
    }
    // The page underneath stays as it is while the new one grows over it.
    readonly property Transition pushExit: Transition {
        PauseAnimation { duration: route.duration }
    }
    readonly property Transition popEnter: Transition {
        PauseAnimation { duration: route.duration }
    }
    readonly property Transition popExit: Transition {
        ParallelAnimation {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: route.duration; easing.type: Easing.InCubic }
            NumberAnimation { property: "scale"; from: 1; to: 0.95; duration: route.duration; easing.type: Easing.InCubic }
        }
    }
}
