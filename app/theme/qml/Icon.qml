import QtQuick

// A line icon drawn from a 24-unit path, in any colour and size. The set is small on purpose:
// add a path here when a screen needs a new glyph.
Canvas {
    id: icon

    property string name
    property color color: "white"
    property real size: 18
    /// Line width in the icon's own 24-unit box.
    property real strokeWidth: 1.8
    /// A screen's own glyphs beside the shared ones (same 24-unit paths).
    property var extraPaths: ({})
    /// Names drawn filled rather than stroked.
    property var filledNames: ["play"]

    readonly property var paths: ({
        "minimize": "M6 12.5h12",
        "maximize": "M6.5 6.5h11v11h-11z",
        "restore": "M6.5 9.5h8v8h-8z M9.5 9.5v-3h8v8h-3",
        "close": "M6.5 6.5l11 11 M17.5 6.5l-11 11",
        "newspaper": "M4 5h13v13.5a1.5 1.5 0 0 1-1.5 1.5H5.5A1.5 1.5 0 0 1 4 18.5z M17 9h3v9.5a1.5 1.5 0 0 1-3 0 M7 8.5h7 M7 12h7 M7 15.5h4.5",
        "book": "M4 5.5c2.7-1.4 5.4-1.2 8 .8 2.6-2 5.3-2.2 8-.8v13c-2.7-1.4-5.4-1.2-8 .8-2.6-2-5.3-2.2-8-.8z M12 6.3v13",
        "check": "M12 3a9 9 0 1 0 0 18a9 9 0 1 0 0-18z M8 12.3l2.7 2.7 5.3-5.6",
        "alert": "M12 3a9 9 0 1 0 0 18a9 9 0 1 0 0-18z M12 7.5v6 M12 16.4v.2",
        "info": "M12 3a9 9 0 1 0 0 18a9 9 0 1 0 0-18z M12 10.5v6 M12 7.4v.2",
        "play": "M8 5.5v13l10.5-6.5z",
        "pause": "M9 6v12 M15 6v12",
        "plus": "M12 5v14 M5 12h14",
        "share": "M12 15V4 M8 7.5l4-4 4 4 M5 12v6.5A1.5 1.5 0 0 0 6.5 20h11a1.5 1.5 0 0 0 1.5-1.5V12",
        "headphones": "M4 15v-3a8 8 0 0 1 16 0v3 M4 15h3v5H5.5A1.5 1.5 0 0 1 4 18.5z M20 15h-3v5h1.5a1.5 1.5 0 0 0 1.5-1.5z",
        "playlistAdd": "M4 6.5h11 M4 11h11 M4 15.5h6.5 M17 13v7 M13.5 16.5h7",
        "playlistAddCheck": "M4 6.5h11 M4 11h11 M4 15.5h6.5 M13.5 16.8l2.4 2.4 4.6-4.9",
        "download": "M12 4v11 M7.5 10.5l4.5 4.5 4.5-4.5 M5 19.5h14",
        "link": "M10 14a4 4 0 0 0 5.7 0l3-3a4 4 0 0 0-5.7-5.7l-1 1 M14 10a4 4 0 0 0-5.7 0l-3 3a4 4 0 0 0 5.7 5.7l1-1",
        "message": "M4.5 6.5A2 2 0 0 1 6.5 4.5h11a2 2 0 0 1 2 2v8a2 2 0 0 1-2 2H10l-4.5 3.5v-3.5h0a2 2 0 0 1-1-1.7z",
        "mail": "M4 6.5h16v11H4z M4.5 7l7.5 6 7.5-6"
    })

    implicitWidth: size
    implicitHeight: size
    renderStrategy: Canvas.Cooperative

    onNameChanged: requestPaint()
    onColorChanged: requestPaint()
    onStrokeWidthChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d");
        ctx.reset();
        const path = paths[name] || extraPaths[name];
        if (!path)
            return;
        const s = Math.min(width, height) / 24;
        ctx.translate((width - 24 * s) / 2, (height - 24 * s) / 2);
        ctx.scale(s, s);
        ctx.lineWidth = strokeWidth;
        ctx.lineCap = "round";
        ctx.lineJoin = "round";
        ctx.strokeStyle = color;
        ctx.fillStyle = color;
        ctx.beginPath();
        ctx.path = path;
        if (filledNames.indexOf(name) >= 0)
            ctx.fill();
        else
            ctx.stroke();
    }
}
