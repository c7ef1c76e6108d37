import QtQuick
import Tidelark

// The digest, listen and share buttons of one story, shared by the feed card and the reader
// so both follow the same rules.
Row {
    id: row

    property var item
    property string language: L10n.language
    property bool compact: false
    /// Object names of the three buttons, so each screen keeps its own.
    property string digestName: "digestButton"
    property string listenName: "listenButton"
    property string shareName: "shareButton"

    readonly property bool hasItem: item !== undefined && item !== null && item.isValid
    readonly property string localTitle: hasItem ? item.titleFor(language) : ""
    readonly property bool saved: hasItem && SavedBloc.status === SavedBloc.Loaded && SavedBloc.isSaved(item.id)
    readonly property bool playingThis: hasItem && PlaybackBloc.articleRevision >= 0
                                        && PlaybackBloc.isPlayingArticle(item.id, localTitle)
    readonly property real buttonWidth: (width - 2 * spacing) / 3
    // By address, so the page keeps its handlers when the row that opened it is rebuilt.
    readonly property url loginPage: "qrc:/qt/qml/Tidelark/features/auth/qml/LoginPage.qml"

    spacing: 8

    GlassActionButton {
        objectName: row.digestName
        width: row.buttonWidth
        primary: true
        compact: row.compact
        iconName: row.saved ? "check" : "plus"
        // The plus icon already says "add"; the label's own plus would double it.
        text: row.saved ? qsTrId("feed.inDigest") : qsTrId("feed.addDigest").replace(/^\+\s*/, "")
        // A guest signs in first; nothing is shown as saved that was not, and the save
        // happens once the sign-in it led to is done.
        onClicked: {
            if (AuthBloc.status !== AuthBloc.Authenticated) {
                SavedBloc.saveAfterSignIn(row.item);
                Navigator.push(row.loginPage);
            } else
                SavedBloc.toggleSaved(row.item);
        }
    }
    GlassActionButton {
        objectName: row.listenName
        width: row.buttonWidth
        compact: row.compact
        iconName: row.playingThis ? "pause" : "play"
        text: row.playingThis ? qsTrId("feed.playing") : qsTrId("feed.listen")
        onClicked: PlaybackBloc.listenTo(row.item, row.language)
    }
    GlassActionButton {
        objectName: row.shareName
        width: row.buttonWidth
        compact: row.compact
        iconName: "share"
        text: qsTrId("feed.share")
        onClicked: StoryActions.showArticleShareSheet(row.item)
    }
}
