import QtQuick
import QtQuick.Controls
import Tidelark

// The day's daily segments: the title and the loaded day, the one-time hint, then by state
// placeholders, an error with a retry, the empty day (pullable), or one carousel per
// category (pull-to-refresh). The page makes its own controller and reloads when the
// interface language changes.
Item {
    id: page
    objectName: "segmentsPage"

    /// A controller from outside (tests); otherwise the page makes its own.
    property SegmentsBloc segmentsBloc: null
    readonly property SegmentsBloc bloc: pageState.bloc
    readonly property int status: bloc ? bloc.status : SegmentsBloc.Initial

    SegmentsPageController {
        id: pageState
        segmentsBloc: page.segmentsBloc
    }

    Column {
        id: header
        x: 16
        y: 8
        width: parent.width - 32
        spacing: 2

        Text {
            objectName: "segmentsTitle"
            text: qsTrId("segments.title")
            color: Theme.headlineColor
            font.family: Theme.fontFamily
            font.pixelSize: Theme.headlineSize
            font.weight: Theme.headlineWeight
        }
        Text {
            objectName: "segmentsDate"
            width: parent.width
            text: page.bloc ? SegmentCardRules.headerDate(page.bloc.date, L10n.locale) : ""
            elide: Text.ElideRight
            color: Theme.bodyMediumColor
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodyMediumSize
        }
        Item { width: 1; height: hint.shown ? 10 : 4 }
        FirstRunHint {
            id: hint
            width: parent.width
            key: "has_seen_segments_hint"
            text: qsTrId("segments.hint")
        }
    }

    Item {
        id: body
        anchors.top: header.bottom
        anchors.topMargin: 12
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true

        // Placeholders while the day loads.
        Column {
            objectName: "segmentsShimmer"
            visible: page.status === SegmentsBloc.Initial || page.status === SegmentsBloc.Loading
            x: 16
            width: parent.width - 32
            spacing: 12
            readonly property real cardWidth: (width - 10) / 2
            ShimmerBox { width: 160; height: 22 }
            Row {
                spacing: 10
                ShimmerBox { width: parent.parent.cardWidth; height: 292; radius: 20 }
                ShimmerBox { width: parent.parent.cardWidth; height: 292; radius: 20 }
            }
            ShimmerBox { width: 180; height: 22 }
            Row {
                spacing: 10
                ShimmerBox { width: parent.parent.cardWidth; height: 292; radius: 20 }
                ShimmerBox { width: parent.parent.cardWidth; height: 292; radius: 20 }
            }
        }

        // The load failed: the fixed message and a retry.
        Column {
            objectName: "segmentsError"
            visible: page.status === SegmentsBloc.Error
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 320)
            spacing: 16
            Icon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "alert"
                size: 36
                color: Theme.bodyMediumColor
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: qsTrId("segments.error")
                color: Theme.bodyLargeColor
                font.family: Theme.fontFamily
                font.pixelSize: 15
            }
            GlassActionButton {
                objectName: "segmentsRetry"
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTrId("segments.tryAgain")
                onClicked: pageState.reload()
            }
        }

        // The loaded day: the empty message, or the carousels. Both can be pulled to reload.
        Flickable {
            id: list
            objectName: "segmentsList"
            anchors.fill: parent
            visible: page.status === SegmentsBloc.Loaded
            contentWidth: width
            contentHeight: page.bloc && page.bloc.emptyDay ? height : carousels.height + 24
            boundsBehavior: Flickable.DragOverBounds
            flickableDirection: Flickable.VerticalFlick
            readonly property real pullThreshold: 72
            onDragEnded: if (-verticalOvershoot > pullThreshold) pageState.reload()

            Column {
                objectName: "segmentsEmpty"
                visible: !!page.bloc && page.bloc.emptyDay
                anchors.horizontalCenter: parent.horizontalCenter
                y: Math.max(24, (list.height - height) / 2 - 40)
                width: Math.min(list.width - 48, 320)
                spacing: 14
                Icon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "newspaper"
                    size: 40
                    color: Theme.bodyMediumColor
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: qsTrId("segments.empty")
                    color: Theme.bodyMediumColor
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                }
            }

            Column {
                id: carousels
                visible: !!page.bloc && !page.bloc.emptyDay
                x: 16
                width: list.width - 16
                spacing: 22
                SegmentCarousel {
                    objectName: "carousel_spiritual"
                    width: parent.width
                    emblem: "🧘"
                    title: qsTrId("segments.spiritual")
                    segments: page.bloc ? page.bloc.spiritual : null
                }
                SegmentCarousel {
                    objectName: "carousel_horoscope"
                    width: parent.width
                    emblem: "🔮"
                    title: qsTrId("segments.horoscope")
                    segments: page.bloc ? page.bloc.horoscope : null
                }
                SegmentCarousel {
                    objectName: "carousel_holidays"
                    width: parent.width
                    emblem: "🎈"
                    title: qsTrId("segments.holidays")
                    segments: page.bloc ? page.bloc.holidays : null
                }
                SegmentCarousel {
                    objectName: "carousel_births"
                    width: parent.width
                    emblem: "🎂"
                    title: qsTrId("segments.births")
                    segments: page.bloc ? page.bloc.births : null
                }
                SegmentCarousel {
                    objectName: "carousel_events"
                    width: parent.width
                    emblem: "🌍"
                    title: qsTrId("segments.events")
                    segments: page.bloc ? page.bloc.events : null
                }
            }

        }

        // Over the placeholders too, which a reload shows while it spins.
        PullRefreshIndicator {
            view: list
            refreshing: pageState.refreshing
            pullThreshold: list.pullThreshold
        }
    }
}
