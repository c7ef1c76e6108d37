import QtQuick
import QtQuick.Controls
import Tidelark

// The digest calendar, shown in a blurred dialog: a month to pick a day from between `first`
// and `last`, a note on how long the digest is kept, Cancel and OK. OK answers the picked day.
Item {
    id: calendar
    objectName: "digestCalendar"

    property var dialog
    // Days as {year, month (from 1), day}: plain numbers, no time zone in between.
    property var first: ({ year: 1970, month: 1, day: 1 })
    property var last: ({ year: 1970, month: 1, day: 1 })
    property var picked: ({ year: 1970, month: 1, day: 1 })

    // Which month is shown (month from 0, as the grid counts); starts on the picked day's.
    property int shownMonth: picked.month - 1
    property int shownYear: picked.year

    function dayNumber(d) {
        return d.year * 10000 + d.month * 100 + d.day;
    }
    function allowed(d) {
        return dayNumber(d) >= dayNumber(first) && dayNumber(d) <= dayNumber(last);
    }
    function monthIndex(year, month) {
        return year * 12 + month;
    }
    readonly property bool canGoBack: monthIndex(shownYear, shownMonth) > monthIndex(first.year, first.month - 1)
    readonly property bool canGoForward: monthIndex(shownYear, shownMonth) < monthIndex(last.year, last.month - 1)

    function step(delta) {
        const m = monthIndex(shownYear, shownMonth) + delta;
        shownYear = Math.floor(m / 12);
        shownMonth = m % 12;
    }
    function pick(d) {
        if (allowed(d))
            picked = d;
    }

    width: 360
    implicitHeight: card.implicitHeight
    height: implicitHeight
    focus: true

    Keys.onReturnPressed: dialog.done(picked)
    Keys.onEnterPressed: dialog.done(picked)

    // An opaque backing: the month must read well over any page.
    Rectangle {
        anchors.fill: parent
        radius: 22
        color: Theme.surface
    }

    GlassCard {
        id: card
        width: parent.width
        padding: 18
        radius: 22

        Column {
            width: parent.width
            spacing: 12

            Row {
                width: parent.width
                Item {
                    id: previousMonth
                    width: 32
                    height: 32
                    opacity: calendar.canGoBack ? 1 : 0.25
                    // Disabled, not only dimmed, so screen readers and Tab pass it by.
                    enabled: calendar.canGoBack
                    activeFocusOnTab: calendar.canGoBack
                    Keys.onReturnPressed: if (calendar.canGoBack) calendar.step(-1)
                    Keys.onEnterPressed: if (calendar.canGoBack) calendar.step(-1)
                    Keys.onSpacePressed: if (calendar.canGoBack) calendar.step(-1)
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTrId("a11y.previousMonth")
                    Accessible.onPressAction: if (calendar.canGoBack) calendar.step(-1)
                    FocusRing { visible: parent.activeFocus; radius: 16 + gap }
                    Text { anchors.centerIn: parent; text: "‹"; font.pixelSize: 24; color: Theme.headlineColor }
                    MouseArea {
                        objectName: "calendarPrevious"
                        anchors.fill: parent
                        enabled: calendar.canGoBack
                        onClicked: calendar.step(-1)
                    }
                }
                Text {
                    objectName: "calendarMonth"
                    width: parent.width - 64
                    height: 32
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: L10n.locale.standaloneMonthName(calendar.shownMonth, Locale.LongFormat) + " " + calendar.shownYear
                    color: Theme.headlineColor
                    font.family: Theme.fontFamily
                    font.pixelSize: 16
                    font.bold: true
                }
                Item {
                    id: nextMonth
                    width: 32
                    height: 32
                    opacity: calendar.canGoForward ? 1 : 0.25
                    enabled: calendar.canGoForward
                    activeFocusOnTab: calendar.canGoForward
                    Keys.onReturnPressed: if (calendar.canGoForward) calendar.step(1)
                    Keys.onEnterPressed: if (calendar.canGoForward) calendar.step(1)
                    Keys.onSpacePressed: if (calendar.canGoForward) calendar.step(1)
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTrId("a11y.nextMonth")
                    Accessible.onPressAction: if (calendar.canGoForward) calendar.step(1)
                    FocusRing { visible: parent.activeFocus; radius: 16 + gap }
                    Text { anchors.centerIn: parent; text: "›"; font.pixelSize: 24; color: Theme.headlineColor }
                    MouseArea {
                        objectName: "calendarNext"
                        anchors.fill: parent
                        enabled: calendar.canGoForward
                        onClicked: calendar.step(1)
                    }
                }
            }

            DayOfWeekRow {
                width: parent.width
                locale: L10n.locale
                delegate: Text {
                    required property string shortName
                    text: shortName
                    horizontalAlignment: Text.AlignHCenter
                    color: Theme.bodyMediumColor
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                }
            }

            MonthGrid {
                id: grid
                objectName: "calendarGrid"
                width: parent.width
                // The days themselves are the Tab stops.
                focusPolicy: Qt.NoFocus
                activeFocusOnTab: false
                month: calendar.shownMonth
                year: calendar.shownYear
                locale: L10n.locale
                delegate: Item {
                    id: cell
                    required property int year
                    required property int month
                    required property int day
                    readonly property var value: ({ year: cell.year, month: cell.month + 1, day: cell.day })
                    readonly property bool inMonth: month === grid.month
                    readonly property bool enabledDay: inMonth && calendar.allowed(value)
                    readonly property bool isPicked: calendar.dayNumber(value) === calendar.dayNumber(calendar.picked)
                    readonly property bool isLast: calendar.dayNumber(value) === calendar.dayNumber(calendar.last)
                    objectName: "day_" + year + "_" + (month + 1) + "_" + day
                    // Days with a digest are reached by Tab and picked with Enter or Space.
                    enabled: enabledDay
                    activeFocusOnTab: enabledDay
                    Keys.onReturnPressed: if (enabledDay) calendar.pick(value)
                    Keys.onEnterPressed: if (enabledDay) calendar.pick(value)
                    Keys.onSpacePressed: if (enabledDay) calendar.pick(value)
                    Accessible.role: Accessible.Button
                    Accessible.name: new Date(year, month, day).toLocaleDateString(L10n.locale, Locale.LongFormat)
                    Accessible.checkable: true
                    Accessible.checked: isPicked
                    Accessible.onPressAction: if (enabledDay) calendar.pick(value)
                    FocusRing { visible: cell.activeFocus; gap: 0; radius: 17 }
                    implicitWidth: 36
                    implicitHeight: 34
                    Rectangle {
                        anchors.centerIn: parent
                        width: 32
                        height: 32
                        radius: 16
                        visible: cell.inMonth && (cell.isPicked || cell.isLast)
                        color: cell.isPicked ? Theme.accent : "transparent"
                        border.color: Theme.accent
                    }
                    Text {
                        anchors.centerIn: parent
                        text: cell.day
                        visible: cell.inMonth
                        opacity: cell.enabledDay ? 1 : 0.3
                        color: cell.isPicked ? "white" : Theme.bodyLargeColor
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                        font.bold: cell.isPicked
                    }
                    MouseArea {
                        anchors.fill: parent
                        enabled: cell.enabledDay
                        cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                        onClicked: calendar.pick(cell.value)
                    }
                }
            }

            Row {
                width: parent.width
                spacing: 8
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "info"
                    size: 16
                    color: Theme.bodyMediumColor
                }
                Text {
                    width: parent.width - 24
                    text: qsTrId("saved.calendarNote")
                    wrapMode: Text.Wrap
                    color: Theme.bodyMediumColor
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                }
            }

            Row {
                anchors.right: parent.right
                spacing: 8
                GlassActionButton {
                    objectName: "calendarCancel"
                    text: qsTrId("saved.calendarCancel")
                    onClicked: calendar.dialog.done(undefined)
                }
                GlassActionButton {
                    objectName: "calendarOk"
                    primary: true
                    text: qsTrId("saved.calendarOk")
                    onClicked: calendar.dialog.done(calendar.picked)
                }
            }
        }
    }
}
