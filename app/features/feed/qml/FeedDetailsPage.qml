import QtQuick
import Tidelark

// One story in full; `embedded` in the desktop reader column, else a page of its own.
Item {
    property var item
    property bool embedded: false
}
