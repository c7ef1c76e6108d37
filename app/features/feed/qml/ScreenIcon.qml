import QtQuick

// Line icons of the story and player screens, drawn from 24-unit paths. Names listed in
// `filled` are also filled (play, pause, skip, flame).
Canvas {
    id: icon

    property string name
    property color color: "white"
    property real size: 18
    property real strokeWidth: 1.8

    readonly property var paths: ({
        "play": "M8 5.5v13l10.5-6.5z",
        "pause": "M7 5h3.5v14H7z M13.5 5H17v14h-3.5z",
        "skipPrevious": "M6.5 5.5v13 M18 6v12l-9-6z",
        "skipNext": "M17.5 5.5v13 M6 6v12l9-6z",
        "replay": "M5 12a7 7 0 1 0 2.05-4.95 M5 4v3.5h3.5",
        "forward": "M19 12a7 7 0 1 1-2.05-4.95 M19 4v3.5h-3.5",
        "plus": "M12 5v14 M5 12h14",
        "check": "M5 12.5l4.5 4.5L19 7.5",
        "link": "M10 14a4 4 0 0 0 5.7 0l3-3a4 4 0 0 0-5.7-5.7l-1 1 M14 10a4 4 0 0 0-5.7 0l-3 3a4 4 0 0 0 5.7 5.7l1-1",
        "flame": "M12 3c1 3.5 5 5.5 5 10a5 5 0 0 1-10 0c0-2.2 1.2-3.6 2.3-4.8.3 1.6 1.2 2.6 2.2 2.8-.8-2.6-.3-5.4.5-8z",
        "share": "M12 15V4 M8 7.5l4-4 4 4 M5 12v6.5A1.5 1.5 0 0 0 6.5 20h11a1.5 1.5 0 0 0 1.5-1.5V12",
        "settings": "M12 9a3 3 0 1 0 0 6a3 3 0 1 0 0-6z M12 2.5v3 M12 18.5v3 M2.5 12h3 M18.5 12h3 M5.3 5.3l2.1 2.1 M16.6 16.6l2.1 2.1 M5.3 18.7l2.1-2.1 M16.6 7.4l2.1-2.1",
        "volume": "M4 9.5h3.5L12 5.5v13l-4.5-4H4z M15.5 9a4 4 0 0 1 0 6 M18 6.5a7.5 7.5 0 0 1 0 11",
        "mute": "M4 9.5h3.5L12 5.5v13l-4.5-4H4z M16 9.5l5 5 M21 9.5l-5 5",
        "music": "M9 17.5V5.5l10-2v12 M9 17.5a2.5 2.5 0 1 1-5 0a2.5 2.5 0 1 1 5 0z M19 15.5a2.5 2.5 0 1 1-5 0a2.5 2.5 0 1 1 5 0z",
        "chevronDown": "M6 9.5l6 6 6-6",
        "back": "M19 12H5 M11 6l-6 6 6 6",
        "refresh": "M19.5 12a7.5 7.5 0 1 1-2.2-5.3 M19.5 4v4h-4",
        "clock": "M12 3a9 9 0 1 0 0 18a9 9 0 1 0 0-18z M12 7v5l3.5 2",
        "external": "M14 4h6v6 M20 4l-9 9 M18 14v4.5a1.5 1.5 0 0 1-1.5 1.5h-11A1.5 1.5 0 0 1 4 18.5v-11A1.5 1.5 0 0 1 5.5 6H10",
        "close": "M6.5 6.5l11 11 M17.5 6.5l-11 11",
        "sparkle": "M11 4.5l1.7 5.3 5.3 1.7-5.3 1.7L11 18.5l-1.7-5.3L4 11.5l5.3-1.7z M18 3.5v4 M16 5.5h4",
        "moon": "M19.5 14.5A7.5 7.5 0 0 1 9.5 4.5a7.5 7.5 0 1 0 10 10z"
    })
    readonly property var filled: ["play", "pause", "skipPrevious", "skipNext", "flame"]

    implicitWidth: size
    implicitHeight: size
    width: size
    height: size
    renderStrategy: Canvas.Cooperative

    onNameChanged: requestPaint()
    onColorChanged: requestPaint()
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
        ctx.strokeStyle = color;
        ctx.fillStyle = color;
        ctx.beginPath();
        ctx.path = path;
        if (filled.indexOf(name) >= 0)
            ctx.fill();
        ctx.stroke();
    }
}
