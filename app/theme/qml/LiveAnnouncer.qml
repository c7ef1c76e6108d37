import QtQuick
import Tidelark

// Tells screen readers what changed without moving their focus: playing or paused, and every
// message bar (saved to the digest, errors). A one-pixel text whose accessible name changes;
// the platform's accessibility bridge reports each name change, which the reader speaks.
Item {
    id: announcer

    /// What was said last.
    property string message
    // Whether the story was playing at the last report, so other status steps stay quiet.
    property bool wasPlaying: false
    // The message bar's last message told.
    property int toldSerial: -1

    function say(text) {
        // The same words twice in a row are still a change to report.
        message = "";
        message = text;
    }

    objectName: "liveAnnouncer"
    width: 1
    height: 1
    clip: true

    Accessible.role: Accessible.StaticText
    Accessible.name: message

    Component.onCompleted: wasPlaying = PlaybackBloc.playing

    Connections {
        target: PlaybackBloc
        function onStatusChanged() {
            if (PlaybackBloc.playing === announcer.wasPlaying)
                return;
            announcer.wasPlaying = PlaybackBloc.playing;
            if (PlaybackBloc.playing)
                announcer.say(qsTrId("a11y.nowPlaying").arg(PlaybackBloc.title));
            else if (PlaybackBloc.active)
                announcer.say(qsTrId("a11y.paused"));
        }
    }
    Connections {
        target: SnackBar
        function onChanged() {
            if (!SnackBar.showing || SnackBar.serial === announcer.toldSerial || SnackBar.message.length === 0)
                return;
            announcer.toldSerial = SnackBar.serial;
            announcer.say(SnackBar.message);
        }
    }
}
