import QtQuick
import QtQuick.Controls
import Tidelark

// The background-music switch and its volume, 10 % to 20 % in ten steps; the slider rests
// while the music is off.
ProfileSheet {
    id: sheet
    objectName: "musicSheet"

    property BackgroundMusicSettings settings

    SheetTitle { text: qsTrId("profile.bgm") }
    ProfileSwitch {
        objectName: "musicSwitch"
        width: parent.width
        text: qsTrId("profile.bgmEnable")
        checked: sheet.settings ? sheet.settings.enabled : true
        onToggled: sheet.settings.enabled = checked
    }
    Text {
        objectName: "musicVolumeLine"
        text: qsTrId("profile.bgmVolume") + " " + ProfileRules.percentText(sheet.settings ? sheet.settings.volume : 0.15)
        color: Theme.bodyLargeColor
        font.family: Theme.fontFamily
        font.pixelSize: 15
    }
    AccentSlider {
        objectName: "musicSlider"
        width: parent.width
        from: ProfileRules.musicVolumeMin
        to: ProfileRules.musicVolumeMax
        stepSize: ProfileRules.musicVolumeStep
        snapMode: Slider.SnapAlways
        enabled: sheet.settings ? sheet.settings.enabled : false
        value: sheet.settings ? sheet.settings.volume : 0.15
        onMoved: sheet.settings.volume = value
        ToolTip.visible: pressed
        ToolTip.text: ProfileRules.percentText(value)
        Accessible.name: qsTrId("profile.bgmVolume")
        Accessible.description: ProfileRules.percentText(value)
    }
    Item { width: 1; height: 8 }
}
