import QtQuick
import Tidelark

// The background-music row: "15%" while the music is on, "Off" otherwise; opens its sheet.
SettingsTile {
    id: tile
    objectName: "musicTile"

    /// The item the sheet rises over (the profile page).
    property Item sheetParent: null
    readonly property BackgroundMusicSettings settings: BackgroundMusicSettings {}

    iconName: "music"
    title: qsTrId("profile.bgm")
    value: settings.enabled ? ProfileRules.percentText(settings.volume) : qsTrId("profile.bgmOff")
    onClicked: sheet.open()

    BackgroundMusicSheet {
        id: sheet
        area: tile.sheetParent
        settings: tile.settings
    }
}
