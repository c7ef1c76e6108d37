/*
 * Builds the items that screens show, either from an article or from a daily segment, and answers
 * questions about them. An article item keeps the article and a language, and the plain getters
 * fetch its texts on demand; a segment item carries copied texts in its own fields. The methods
 * that take a language ask the article for that language first, and several then fall back to the
 * plain getters. The fields are shared and const, so copyWith and forLanguage hand out new items
 * instead of changing one.
 */
#include "feeditem.h"

#include "relativetime.h"

#include <QVariantMap>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Default items share this one block, so d can be dereferenced by the getters without a null
// check, and two default items compare equal because operator== compares the pointers.
const std::shared_ptr<const FeedItem::Fields> &emptyItem()
{
    static const auto empty = std::make_shared<const FeedItem::Fields>();
    return empty;
}

int roundedImportance(std::optional<double> score)
{
    // NaN has to stop here: it compares false against both limits below, and converting it to int
    // is undefined. Otherwise 2.5 gives 3 and 3e9 gives the largest int.
    if (!score || !std::isfinite(*score))
        return 0;
    // std::round rounds halves away from zero; clamp so a silly score cannot overflow.
    const double rounded = std::round(*score);
    if (rounded >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (rounded <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(rounded);
}

bool isSegmentWord(const QString &s)
{
    const QString key = s.trimmed().toLower();
    return key == u"segment" || key == u"segments";
}

} // namespace

FeedItem::FeedItem()
    : d(emptyItem())
{
}

// Makes a fresh block for the given fields, so two items built from identical fields are still
// unequal under operator==.
FeedItem::FeedItem(Fields fields)
    : d(std::make_shared<const Fields>(std::move(fields)))
{
}

FeedItem FeedItem::fromArticle(const Article &article, const QString &language)
{
    Fields f;
    f.id = article.id();
    f.sourceName = article.sourceName().value_or(u"Tidelark"_s);
    f.timeAgo = relativeTime(article.createdAt() ? article.createdAt() : article.publishedAt(), language);
    // The default goes into the single category; categories stays as the article has it, possibly
    // empty.
    f.category = article.categories().isEmpty() ? u"World News"_s : article.categories().first();
    f.categories = article.categories();
    f.regions = article.regions();
    f.tags = article.tags();
    f.isHot = article.isHot();
    f.importance = roundedImportance(article.importanceScore());
    // Language and article together switch title(), summary() and the similar getters to reading
    // from the article. If either were left out, they would return the fields left empty here.
    f.language = language;
    f.publishedAt = article.publishedAt();
    f.savedAt = article.savedAt();
    f.readTimeMinutes = article.readTimeMinutes();
    f.article = article;
    return FeedItem(std::move(f));
}

FeedItem FeedItem::fromSegment(const DailySegment &segment)
{
    Fields f;
    f.id = segment.id();
    f.title = segment.title().isEmpty() ? u"Daily segment"_s : segment.title();
    f.summary = segment.summaryShort();
    f.sourceName = u"Tidelark"_s;
    // Segment items always read their age in English.
    f.timeAgo = relativeTime(segment.savedAt() ? *segment.savedAt() : segment.publishDate(), u"en"_s);
    // The marker word goes first and the segment's own category after it: "horoscope" gives
    // {"segment", "horoscope"}. isSegment() also recognises this word.
    f.category = u"segment"_s;
    f.categories = {u"segment"_s};
    if (!segment.category().trimmed().isEmpty())
        f.categories.append(segment.category());
    f.tags = {u"segment"_s};
    if (!segment.subcategory().trimmed().isEmpty())
        f.tags.append(segment.subcategory());
    f.fullArticle = segment.contentBody();
    f.audioUrl = segment.audioUrl();
    f.publishedAt = segment.publishDate();
    f.savedAt = segment.savedAt();
    // Language stays unset, which makes the plain getters return the texts copied above.
    f.segment = segment;
    return FeedItem(std::move(f));
}

// Without a value the result shares this item's block and stays equal to it, so an empty optional
// cannot clear savedAt. With a value it is a new, unequal item.
FeedItem FeedItem::copyWith(std::optional<QDateTime> savedAt) const
{
    if (!savedAt)
        return *this;
    Fields f = *d;
    f.savedAt = std::move(savedAt);
    return FeedItem(std::move(f));
}

FeedItem FeedItem::forLanguage(const QString &language) const
{
    if (isSegment() || !d->article)
        return *this;
    FeedItem rebuilt = fromArticle(*d->article, language);
    // The rebuild sees the article alone, so a savedAt added through copyWith would be lost. One
    // held by the article itself takes precedence.
    if (d->savedAt && !rebuilt.savedAt())
        return rebuilt.copyWith(d->savedAt);
    return rebuilt;
}

// A blank title in the asked language falls back to title(), which uses the language the item was
// built for and may end in "Untitled story".
QString FeedItem::titleFor(const QString &language) const
{
    if (d->article) {
        const QString text = d->article->localizedTitle(language).trimmed();
        if (!text.isEmpty())
            return text;
    }
    return title();
}

QString FeedItem::descriptionFor(const QString &language) const
{
    if (d->article) {
        const QString text = d->article->localizedSummary(language).trimmed();
        if (!text.isEmpty())
            return text;
    }
    return summary();
}

QString FeedItem::title() const
{
    if (d->article && d->language) {
        QString title = d->article->localizedTitle(*d->language);
        return title.isEmpty() ? u"Untitled story"_s : title;
    }
    return d->title;
}

QString FeedItem::summary() const
{
    if (d->article && d->language)
        return d->article->localizedSummary(*d->language);
    return d->summary;
}

QString FeedItem::imageUrl() const
{
    if (d->article && d->language)
        return d->article->imageUrl().value_or(QString());
    return d->imageUrl;
}

std::optional<QString> FeedItem::fullArticle() const
{
    if (d->article && d->language)
        return d->article->localizedFullArticle(*d->language);
    return d->fullArticle;
}

std::optional<QString> FeedItem::sourceUrl() const
{
    if (d->article && d->language)
        return d->article->sourceUrl();
    return d->sourceUrl;
}

std::optional<QString> FeedItem::audioUrl() const
{
    if (d->article && d->language)
        return d->article->localizedAudioUrl(*d->language);
    return d->audioUrl;
}

// With an article there is no fallback to the item's own language, unlike titleFor; bodyFor turns
// to the description instead.
std::optional<QString> FeedItem::fullArticleFor(const QString &language) const
{
    if (d->article)
        return d->article->localizedFullArticle(language);
    return d->fullArticle;
}

// When the article has no address for the asked language, the audio of the item's own language is
// used, so hasAudio can be true because of that one.
std::optional<QString> FeedItem::audioUrlFor(const QString &language) const
{
    if (d->article) {
        if (auto url = d->article->localizedAudioUrl(language))
            return url;
    }
    return audioUrl();
}

bool FeedItem::hasAudio(const QString &language) const
{
    const std::optional<QString> url = audioUrlFor(language);
    return url && !url->trimmed().isEmpty();
}

// Prefers creation over publication time, as fromArticle does, but computes the age anew. A
// segment item is dated by publishedAt here, while its timeAgo prefers savedAt.
QString FeedItem::displayTimeAgoFor(const QString &language) const
{
    std::optional<QDateTime> time;
    if (d->article)
        time = d->article->createdAt() ? d->article->createdAt() : d->article->publishedAt();
    if (!time)
        time = d->publishedAt;
    return relativeTime(time, language);
}

// Checks the words as well as the segment field, so an item built directly from Fields also
// counts. forLanguage relies on this to leave such items alone.
bool FeedItem::isSegment() const
{
    if (d->segment || isSegmentWord(d->category))
        return true;
    for (const QString &c : d->categories) {
        if (isSegmentWord(c))
            return true;
    }
    for (const QString &t : d->tags) {
        if (isSegmentWord(t))
            return true;
    }
    return false;
}

bool FeedItem::isOriginal() const
{
    return Article::hasOriginalTag(d->article ? d->article->tags() : d->tags);
}

QList<SourceLink> FeedItem::allSources() const
{
    if (d->article)
        return d->article->allSources();
    const QString name = d->sourceName.trimmed();
    if (name.isEmpty())
        return {};
    // An item without an article has at most one source; a missing address becomes an empty url.
    return {SourceLink{name, d->sourceUrl ? d->sourceUrl->trimmed() : QString()}};
}

QString FeedItem::bodyFor(const QString &language) const
{
    const std::optional<QString> full = fullArticleFor(language);
    // Trimming is just for the test; the text is returned with its whitespace intact.
    if (full && !full->trimmed().isEmpty())
        return *full;
    return descriptionFor(language);
}

QVariantList FeedItem::sourcesForQml() const
{
    QVariantList out;
    for (const SourceLink &link : allSources())
        out.append(QVariantMap{{QStringLiteral("name"), link.name}, {QStringLiteral("url"), link.url}});
    return out;
}
