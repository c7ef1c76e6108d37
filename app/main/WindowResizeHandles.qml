import QtQuick
import QtQuick.Window

// Thin grips along the edges of the frameless window that hand resizing to the window
// manager. Gone while maximised, where there is nothing to resize.
Item {
    id: handles

    required property Window window
    property int grip: 6

    enabled: window.visibility === Window.Windowed
    visible: enabled

    component Grip: MouseArea {
        required property int edges
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton
        onPressed: handles.window.startSystemResize(edges)
        // Edge grips; the window manager's own keys resize from the keyboard.
        Accessible.ignored: true
    }

    Grip { edges: Qt.LeftEdge; cursorShape: Qt.SizeHorCursor
        x: 0; y: handles.grip; width: handles.grip; height: parent.height - 2 * handles.grip }
    Grip { edges: Qt.RightEdge; cursorShape: Qt.SizeHorCursor
        x: parent.width - handles.grip; y: handles.grip; width: handles.grip; height: parent.height - 2 * handles.grip }
    Grip { edges: Qt.TopEdge; cursorShape: Qt.SizeVerCursor
        x: handles.grip; y: 0; width: parent.width - 2 * handles.grip; height: handles.grip / 2 }
    Grip { edges: Qt.BottomEdge; cursorShape: Qt.SizeVerCursor
        x: handles.grip; y: parent.height - handles.grip; width: parent.width - 2 * handles.grip; height: handles.grip }
    Grip { edges: Qt.LeftEdge | Qt.TopEdge; cursorShape: Qt.SizeFDiagCursor
        x: 0; y: 0; width: handles.grip; height: handles.grip }
    Grip { edges: Qt.RightEdge | Qt.TopEdge; cursorShape: Qt.SizeBDiagCursor
        x: parent.width - handles.grip; y: 0; width: handles.grip; height: handles.grip }
    Grip { edges: Qt.LeftEdge | Qt.BottomEdge; cursorShape: Qt.SizeBDiagCursor
        x: 0; y: parent.height - handles.grip; width: handles.grip; height: handles.grip }
    Grip { edges: Qt.RightEdge | Qt.BottomEdge; cursorShape: Qt.SizeFDiagCursor
        x: parent.width - handles.grip; y: parent.height - handles.grip; width: handles.grip; height: handles.grip }
}
