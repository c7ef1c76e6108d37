import QtQuick
import Tidelark

// Opens the share sheet whenever a Share button asks StoryActions for it. One lives in the
// window; the sheet takes the window's overlay.
Item {
    id: host

    /// The sheet on screen, if any.
    property var sheet: null
    // By address and on the first request, so the sheet's files (its card, its effects) are not
    // loaded before the window's first frame.
    readonly property url sheetUrl: "qrc:/qt/qml/Tidelark/features/sharing/qml/ArticleShareSheet.qml"
    property Component sheetComponent: null

    Connections {
        target: StoryActions
        function onShareSheetRequested(item, languageCode) {
            if (host.sheet)
                host.sheet.close();
            if (!host.sheetComponent)
                host.sheetComponent = Qt.createComponent(host.sheetUrl);
            if (host.sheetComponent.status !== Component.Ready) {
                console.error("Share sheet unavailable:", host.sheetComponent.errorString());
                return;
            }
            host.sheet = host.sheetComponent.createObject(host, { item: item, languageCode: languageCode });
            host.sheet.open();
        }
    }
}
