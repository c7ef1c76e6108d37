import QtQuick
import Tidelark

// The playback bar along the bottom of the desktop screen.
Item {
    implicitHeight: 88
}
