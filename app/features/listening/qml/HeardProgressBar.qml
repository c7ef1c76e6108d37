import QtQuick
import Tidelark

// A thin bar showing how much of a story was heard when it was left part-way; nothing for a
// story not started or heard to its end.
Rectangle {
    id: bar
    objectName: "heardProgress"
    property string articleId
    property string language
    readonly property real heard: articleId.length > 0 && ListenResume.revision >= 0
                                  ? ListenResume.heardFraction(articleId, language) : 0

    visible: heard > 0
    implicitHeight: 4
    radius: height / 2
    color: Theme.dark ? Qt.rgba(1, 1, 1, 0.22) : Qt.rgba(0, 0, 0, 0.14)

    Rectangle {
        objectName: "heardProgressFill"
        width: Math.max(parent.height, parent.width * bar.heard)
        height: parent.height
        radius: parent.radius
        color: Theme.accent
    }
}
