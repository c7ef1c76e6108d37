import QtQuick
import Tidelark

// The card as the capture builds it beside the sheet: at 1 % opacity and deaf to input, so
// the user sees at most a faint flicker; the picture is taken of the card at full opacity.
Item {
    id: entry

    /// A StoryCardData.
    property var card
    readonly property bool settled: storyCard.imagesSettled

    width: 360
    height: 450
    opacity: 0.01
    enabled: false

    StoryCard {
        id: storyCard
        renderScale: 3
        title: entry.card.title
        body: entry.card.body
        imageUrl: entry.card.imageUrl
        categoryLabel: entry.card.categoryLabel
        timeLabel: entry.card.timeLabel
        isArticle: entry.card.isArticle
    }
}
