/*
 * Turns a feed item into the plain values a story card displays. StoryCards::fromFeedItem()
 * localizes the item and picks the matching texts, then StoryCardData::fromFeedItem() fills the
 * fields, differently for segments and articles. Both branches end in the same headline
 * formatting.
 */
#include "storycard.h"
#include "main/approot.h"

#include "core/appconfig.h"
#include "features/sharing/sharetexts.h"
#include "l10n/applocalizations.h"
#include "theme/headline.h"

using namespace Qt::StringLiterals;

namespace {

// Falls back in steps: a horoscope's sign label, the trimmed title, then the subcategory label. A
// horoscope whose sign has no label is treated like any other segment.
QString segmentCardTitle(const AppLocalizations &l10n, const DailySegment &segment)
{
    if (segment.categoryKey() == u"horoscope") {
        const QString sign = l10n.zodiacLabel(segment.subcategory());
        if (!sign.isEmpty())
            return sign;
    }
    const QString title = segment.title().trimmed();
    return title.isEmpty() ? l10n.segmentSubcategoryLabel(segment.subcategory()) : title;
}

// The full article is looked at only when the item carries no segment record; a record with an
// empty share body goes straight to the summary.
QString segmentCardBody(const FeedItem &item)
{
    if (item.segment()) {
        const QString body = item.segment()->shareBody();
        if (!body.isEmpty())
            return body;
    } else {
        const QString full = item.fullArticle().value_or(QString()).trimmed();
        if (!full.isEmpty())
            return full;
    }
    return item.summary();
}

} // namespace

QString StoryCardData::headerLabel() const
{
    QStringList parts;
    // With category "News" and no time the result is "News", without a dangling separator.
    for (const QString &part : {categoryLabel, timeLabel}) {
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.join(u" · "_s);
}

StoryCardData StoryCardData::fromFeedItem(const FeedItem &item, const AppLocalizations &l10n)
{
    StoryCardData card;
    card.timeLabel = item.displayTimeAgoFor(l10n.languageCode());
    if (item.isSegment()) {
        const auto &segment = item.segment();
        // An item can be a segment without its record; it then keeps its own title and gets an
        // empty category label.
        card.title = segment ? segmentCardTitle(l10n, *segment) : item.title();
        card.body = segmentCardBody(item);
        card.categoryLabel = segment ? l10n.segmentCategoryLabel(segment->category()) : QString();
        card.isArticle = false;
    } else {
        card.title = item.title();
        card.body = item.summary();
        card.imageUrl = item.imageUrl();
        card.categoryLabel = l10n.categoryLabel(item.category());
        card.isArticle = true;
    }
    card.title = formatHeadlineNoWidow(card.title);
    return card;
}

StoryCardData StoryCards::fromFeedItem(const FeedItem &item, const QString &language)
{
    const QLocale locale = localeFromLanguageCode(language);
    return StoryCardData::fromFeedItem(item.forLanguage(languageKeyFromLocale(locale)), lookupAppLocalizations(locale));
}

QString StoryCards::footerText()
{
    const AppConfig &config = AppRoot::current().get<AppConfig>();
    return config.socialHandle() + u" • "_s + ShareTexts::webDomain(config.siteUrl());
}
