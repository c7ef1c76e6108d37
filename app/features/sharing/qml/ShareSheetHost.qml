import QtQuick
import Tidelark

// Opens the share sheet whenever a Share button asks StoryActions for it. One lives in the
// window; the sheet takes the window's overlay.
Item {
    id: host

    /// The sheet on screen, if any.
    property var sheet: null
    readonly property Component sheetComponent: Component { ArticleShareSheet {} }

    Connections {
        target: StoryActions
        function onShareSheetRequested(item, languageCode) {
            if (host.sheet)
                host.sheet.close();
            host.sheet = host.sheetComponent.createObject(host, { item: item, languageCode: languageCode });
            host.sheet.open();
        }
    }
}
