import QtQuick
import QtQuick.Window

Window {
    id: root
    title: "Tidelark"
    width: 1300
    height: 820
    minimumWidth: 1150
    minimumHeight: 720
    color: "#0B0A12"
    visible: true
}
