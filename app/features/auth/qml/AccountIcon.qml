import QtQuick

// The line glyphs of the account pages (envelope, lock, eye, arrows, check marks), drawn from
// 24-unit paths in any colour and size.
Canvas {
    id: icon

    property string name
    property color color: "white"
    property real size: 18
    property real strokeWidth: 1.8

    readonly property var paths: ({
        "mail": "M3.5 6.5h17v11h-17z M3.8 6.8l8.2 6.4 8.2-6.4",
        "lock": "M5.5 11h13v9h-13z M8 11V8a4 4 0 0 1 8 0v3 M12 14.5v2",
        "eye": "M2.5 12c2.4-4.3 5.6-6.5 9.5-6.5s7.1 2.2 9.5 6.5c-2.4 4.3-5.6 6.5-9.5 6.5S4.9 16.3 2.5 12z M12 9a3 3 0 1 0 0 6a3 3 0 1 0 0-6z",
        "eyeOff": "M2.5 12c2.4-4.3 5.6-6.5 9.5-6.5s7.1 2.2 9.5 6.5c-2.4 4.3-5.6 6.5-9.5 6.5S4.9 16.3 2.5 12z M12 9a3 3 0 1 0 0 6a3 3 0 1 0 0-6z M4 4l16 16",
        "back": "M19 12H5 M11 6l-6 6 6 6",
        "mailCheck": "M3.5 6.5h17v7 M3.5 6.5v11h9 M3.8 6.8l8.2 6.4 8.2-6.4 M15 18l2.2 2.2 4.3-4.5",
        "tick": "M6 12.5l4 4 8-9",
        "circle": "M12 3.5a8.5 8.5 0 1 0 0 17a8.5 8.5 0 1 0 0-17z",
        "checkCircle": "M12 3.5a8.5 8.5 0 1 0 0 17a8.5 8.5 0 1 0 0-17z M8 12.3l2.7 2.7 5.3-5.6",
        "globe": "M12 3.5a8.5 8.5 0 1 0 0 17a8.5 8.5 0 1 0 0-17z M3.5 12h17 M12 3.5c2.4 2.5 3.5 5.3 3.5 8.5s-1.1 6-3.5 8.5c-2.4-2.5-3.5-5.3-3.5-8.5s1.1-6 3.5-8.5z"
    })
    /// Glyphs drawn as a filled disc with the mark cut out in the background colour.
    property bool filled: false
    property color markColor: "white"

    implicitWidth: size
    implicitHeight: size
    renderStrategy: Canvas.Cooperative

    onNameChanged: requestPaint()
    onColorChanged: requestPaint()
    onFilledChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d");
        ctx.reset();
        const path = paths[name];
        if (!path)
            return;
        const s = Math.min(width, height) / 24;
        ctx.translate((width - 24 * s) / 2, (height - 24 * s) / 2);
        ctx.scale(s, s);
        ctx.lineWidth = strokeWidth;
        ctx.lineCap = "round";
        ctx.lineJoin = "round";
        if (filled) {
            // A filled disc with the tick in markColor.
            ctx.fillStyle = color;
            ctx.beginPath();
            ctx.arc(12, 12, 9.5, 0, 2 * Math.PI);
            ctx.fill();
            ctx.strokeStyle = markColor;
            ctx.lineWidth = 2.2;
            ctx.beginPath();
            ctx.path = "M7.8 12.3l2.8 2.8 5.6-5.9";
            ctx.stroke();
            return;
        }
        ctx.strokeStyle = color;
        ctx.beginPath();
        ctx.path = path;
        ctx.stroke();
    }
}
