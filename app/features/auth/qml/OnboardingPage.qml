import QtQuick
import Tidelark

// The first-run slides.
Item {
}
