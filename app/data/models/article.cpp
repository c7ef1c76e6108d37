/*
 * Turns backend rows or code-built fields into immutable articles that share one body per record.
 * fromMap checks the row once, takes out the values needed for filtering and ordering, and notes
 * only the position of each text. Every text getter then goes through text(), which reads either
 * the ready-made array of a built article or the kept row at the noted position. The localized
 * getters sit on top and choose between a translation and the original. Key, the key set and
 * Article::Text must stay in step, since one number indexes all of them.
 */
#include "article.h"

#include <QJsonValue>

#include <cmath>
#include <iterator>
#include <limits>

using namespace Qt::StringLiterals;
using namespace RecordParsing;

namespace {

std::optional<int> readTime(const FieldValue &v)
{
    // Only JSON numbers count; a text such as "5" gives nullopt.
    if (!v.isDouble())
        return std::nullopt;
    // Cuts towards zero, so 4.9 becomes 4 and -2.7 becomes -2. The range check below comes before
    // the cast, because converting an out-of-range double to int is undefined behaviour. It is
    // written as a negation so that NaN, which fails both comparisons, is refused too.
    const double truncated = std::trunc(v.toDouble());
    // Out of range counts as unusable rather than overflowing.
    if (!(truncated >= std::numeric_limits<int>::min() && truncated <= std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(truncated);
}

std::optional<double> importance(const FieldValue &v)
{
    // Scores may arrive as a number or as text: 7.5 and "7.5" give the same result. Other types,
    // null included, count as no score.
    if (v.isDouble())
        return v.toDouble();
    if (!v.isString())
        return std::nullopt;
    bool ok = false;
    const double parsed = v.toString().toDouble(&ok);
    if (!ok)
        throw RecordParseError("field \"importance_score\" is not a number");
    // "nan" or "inf" are numbers to the parser but no usable score.
    if (!std::isfinite(parsed))
        return std::nullopt;
    return parsed;
}

bool presentAndNotEmpty(const std::optional<QString> &s)
{
    return s && !s->isEmpty();
}

} // namespace

const std::shared_ptr<const Article::Data> &Article::empty()
{
    // One body serves every default-constructed Article, so those cost no allocation and compare
    // equal under the identity rule. Its built array holds only nullopt, which keeps text() away
    // from the row.
    static const auto empty = [] {
        auto data = std::make_shared<Data>();
        data->built = std::make_shared<const Texts>();
        return std::shared_ptr<const Data>(std::move(data));
    }();
    return empty;
}

Article::Article()
    : d(empty())
{
}

Article::Article(Fields fields)
{
    auto data = std::make_shared<Data>();
    data->id = std::move(fields.id);
    data->categories = std::move(fields.categories);
    data->regions = std::move(fields.regions);
    data->tags = std::move(fields.tags);
    data->publishedAt = std::move(fields.publishedAt);
    data->createdAt = std::move(fields.createdAt);
    data->savedAt = std::move(fields.savedAt);
    data->importanceScore = fields.importanceScore;
    data->readTimeMinutes = fields.readTimeMinutes;
    data->isHot = fields.isHot;
    data->isGeneratingAudio = fields.isGeneratingAudio;
    // The values fill the array by place, so their order must be that of Article::Text. All of
    // them convert to the same element type, so the compiler would not notice two swapped entries.
    data->built = std::make_shared<const Texts>(Texts{
        std::move(fields.title), std::move(fields.summary), std::move(fields.fullArticle), std::move(fields.titleUk),
        std::move(fields.summaryUk), std::move(fields.fullArticleUk), std::move(fields.titleEs),
        std::move(fields.summaryEs), std::move(fields.fullArticleEs), std::move(fields.imageUrl),
        std::move(fields.sourceName), std::move(fields.sourceUrl), std::move(fields.sourceName2),
        std::move(fields.sourceUrl2), std::move(fields.sourceName3), std::move(fields.sourceUrl3),
        std::move(fields.audioUrlEn), std::move(fields.audioUrlUk), std::move(fields.audioUrlEs)});
    d = std::move(data);
}

namespace {

// Each value indexes articleKeys(), and the first 19 (Title to AudioUrlEs, 0 to 18) equal the
// matching Article::Text value as well. AudioUrl therefore has the value of TextCount, 19, and has
// no slot of its own in the positions array. A new text must go in before AudioUrl, at the same
// place in Key, the key set, Article::Text and the constructor's array.
enum Key {
    Title,
    Summary,
    FullArticle,
    TitleUk,
    SummaryUk,
    FullArticleUk,
    TitleEs,
    SummaryEs,
    FullArticleEs,
    ImageUrl,
    SourceName,
    SourceUrl,
    SourceName2,
    SourceUrl2,
    SourceName3,
    SourceUrl3,
    AudioUrlEn,
    AudioUrlUk,
    AudioUrlEs,
    AudioUrl,
    Id,
    Categories,
    ReadTime,
    IsHot,
    PublishedAt,
    CreatedAt,
    Importance,
    Regions,
    Tags,
    IsGeneratingAudio,
    SavedAt,
};

const KeySet &articleKeys()
{
    // Same order as Key; the texts come first, in the order of Article::Text.
    static const KeySet keys{
        "title"_L1,
        "summary"_L1,
        "full_article"_L1,
        "title_uk"_L1,
        "summary_uk"_L1,
        "full_article_uk"_L1,
        "title_es"_L1,
        "summary_es"_L1,
        "full_article_es"_L1,
        "image_url"_L1,
        "source_name"_L1,
        "source_url"_L1,
        "source_name_2"_L1,
        "source_url_2"_L1,
        "source_name_3"_L1,
        "source_url_3"_L1,
        "audio_url_en"_L1,
        "audio_url_uk"_L1,
        "audio_url_es"_L1,
        "audio_url"_L1,
        "id"_L1,
        "categories"_L1,
        "read_time_minutes"_L1,
        "is_hot"_L1,
        "published_at"_L1,
        "created_at"_L1,
        "importance_score"_L1,
        "regions"_L1,
        "tags"_L1,
        "is_generating_audio"_L1,
        "saved_at"_L1,
    };
    return keys;
}

// Indexed by Key in the error message of fromMap; its length also sets where the strict texts end.
// With ten names, ImageUrl (9) is the last strict text and SourceName (10) the first trimmed one.
constexpr const char *kStrictTextNames[] = {"title",           "summary",         "full_article", "title_uk",
                                            "summary_uk",      "full_article_uk", "title_es",     "summary_es",
                                            "full_article_es", "image_url"};
constexpr int kStrictTexts = int(std::size(kStrictTextNames));

// The texts after the strict ones are read with the trimmed-text rule.
constexpr bool isTrimmedText(int text)
{
    return text >= kStrictTexts;
}

} // namespace

Article Article::fromMap(const QJsonObject &row)
{
    const RowFields at(row, articleKeys());
    auto data = std::make_shared<Data>();
    // The positions noted below refer to this row, so it must stay unchanged for as long as the
    // body lives. QJsonObject is implicitly shared, so keeping it copies no texts.
    data->row = row;
    // The story's texts and the picture address must be texts; they are only checked here
    // and read from the row when asked for.
    for (int key = Title; key < kStrictTexts; ++key) {
        const QJsonValue::Type type = at[key].type();
        if (type != QJsonValue::String && type != QJsonValue::Null && type != QJsonValue::Undefined)
            throw RecordParseError(std::string("field \"") + kStrictTextNames[key] + "\" is not text");
        // Null and missing are both stored as -1, so later reads can't tell them apart.
        data->positions[size_t(key)] = type == QJsonValue::String ? at.position(key) : -1;
    }
    // No type check here: an odd value in a source or narration field does not refuse the row, and
    // is left to trimmedText when the text is read.
    for (int key = kStrictTexts; key < TextCount; ++key)
        data->positions[size_t(key)] = isAbsent(at[key]) ? -1 : at.position(key);
    // Kept apart from the positions array, because text() turns to it only for the English
    // narration.
    data->audioUrlFallback = isAbsent(at[AudioUrl]) ? -1 : at.position(AudioUrl);

    data->id = textOr(at[Id]);
    data->categories = listRule(at[Categories]);
    data->readTimeMinutes = readTime(at[ReadTime]);
    data->isHot = isTrue(at[IsHot]);
    data->publishedAt = dateRuleA(at[PublishedAt]);
    data->createdAt = dateRuleA(at[CreatedAt]);
    data->importanceScore = importance(at[Importance]);
    data->regions = listRule(at[Regions]);
    data->tags = listRule(at[Tags]);
    data->isGeneratingAudio = isTrue(at[IsGeneratingAudio]);
    data->savedAt = dateRuleA(at[SavedAt]);
    // The default constructor only borrows the shared empty body, which is replaced at once; from
    // here on the data is const.
    Article article;
    article.d = std::move(data);
    return article;
}

std::optional<QString> Article::text(Text which) const
{
    // A built article returns its texts exactly as given; the trimming further down applies to
    // parsed rows only.
    if (d->built)
        return (*d->built)[size_t(which)];
    const auto read = [this](qint32 position) -> std::optional<QString> {
        if (position < 0)
            return std::nullopt;
        return FieldValue(d->row, position).toString();
    };
    if (!isTrimmedText(which))
        return read(d->positions[size_t(which)]);
    std::optional<QString> value = trimmedText(FieldValue(d->row, d->positions[size_t(which)]));
    // Only English has this second source. If "audio_url_en" gives nothing and "audio_url" holds
    // an address, audioUrlEn() returns that address, while the Ukrainian and Spanish getters still
    // return nullopt.
    if (!value && which == AudioUrlEnText)
        value = trimmedText(FieldValue(d->row, d->audioUrlFallback));
    return value;
}

QString Article::title() const
{
    return text(TitleText).value_or(QString());
}

QString Article::summary() const
{
    return text(SummaryText).value_or(QString());
}

std::optional<QString> Article::fullArticle() const
{
    return text(FullArticleText);
}
std::optional<QString> Article::titleUk() const
{
    return text(TitleUkText);
}
std::optional<QString> Article::summaryUk() const
{
    return text(SummaryUkText);
}
std::optional<QString> Article::fullArticleUk() const
{
    return text(FullArticleUkText);
}
std::optional<QString> Article::titleEs() const
{
    return text(TitleEsText);
}
std::optional<QString> Article::summaryEs() const
{
    return text(SummaryEsText);
}
std::optional<QString> Article::fullArticleEs() const
{
    return text(FullArticleEsText);
}

Article::Fields Article::fields() const
{
    // Goes through the getters, so row texts are read out and the English narration already
    // includes its "audio_url" fallback. An Article built from the result has the same values but
    // a body of its own, so it does not equal this one.
    Fields f;
    f.id = d->id;
    f.title = title();
    f.summary = summary();
    f.categories = d->categories;
    f.readTimeMinutes = d->readTimeMinutes;
    f.isHot = d->isHot;
    f.publishedAt = d->publishedAt;
    f.createdAt = d->createdAt;
    f.imageUrl = imageUrl();
    f.fullArticle = fullArticle();
    f.titleUk = titleUk();
    f.summaryUk = summaryUk();
    f.fullArticleUk = fullArticleUk();
    f.titleEs = titleEs();
    f.summaryEs = summaryEs();
    f.fullArticleEs = fullArticleEs();
    f.importanceScore = d->importanceScore;
    f.sourceName = sourceName();
    f.sourceUrl = sourceUrl();
    f.sourceName2 = sourceName2();
    f.sourceUrl2 = sourceUrl2();
    f.sourceName3 = sourceName3();
    f.sourceUrl3 = sourceUrl3();
    f.audioUrlEn = audioUrlEn();
    f.audioUrlUk = audioUrlUk();
    f.audioUrlEs = audioUrlEs();
    f.regions = d->regions;
    f.tags = d->tags;
    f.isGeneratingAudio = d->isGeneratingAudio;
    f.savedAt = d->savedAt;
    return f;
}

QString Article::localizedTitle(const QString &language) const
{
    // The match is exact: "UK" or "uk-UA" gets the original title, unlike localizedAudioUrl, which
    // passes the language through languageKey first.
    if (language == u"uk") {
        if (auto uk = titleUk(); presentAndNotEmpty(uk))
            return *uk;
    } else if (language == u"es") {
        if (auto es = titleEs(); presentAndNotEmpty(es))
            return *es;
    }
    return title();
}

QString Article::localizedSummary(const QString &language) const
{
    if (language == u"uk") {
        if (auto uk = summaryUk(); presentAndNotEmpty(uk))
            return *uk;
    } else if (language == u"es") {
        if (auto es = summaryEs(); presentAndNotEmpty(es))
            return *es;
    }
    return summary();
}

QString Article::localizedFullArticle(const QString &language) const
{
    if (language == u"uk") {
        if (auto uk = fullArticleUk(); presentAndNotEmpty(uk))
            return *uk;
    } else if (language == u"es") {
        if (auto es = fullArticleEs(); presentAndNotEmpty(es))
            return *es;
    }
    // Tests presence only, while the translations above must also be non-empty. A "uk" reader
    // whose translation is "" gets the original text, and gets the summary only when that is
    // missing altogether.
    if (auto full = fullArticle())
        return *full;
    return summary();
}

std::optional<QString> Article::localizedAudioUrl(const QString &language) const
{
    const QString key = languageKey(language);
    const std::optional<QString> chosen = text((key == u"uk" || key == u"ua") ? AudioUrlUkText
                                               : key == u"es"                 ? AudioUrlEsText
                                                                              : AudioUrlEnText);
    if (!chosen)
        return std::nullopt;
    // Needed for built articles, whose texts were never trimmed: an address of blanks must count
    // as no audio, or hasAudioFor would report true.
    QString trimmed = chosen->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

bool Article::hasAudioFor(const QString &language) const
{
    return localizedAudioUrl(language).has_value();
}

bool Article::hasOriginalTag(const QStringList &tags)
{
    for (const QString &tag : tags) {
        if (tag.trimmed().compare(u"original", Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

namespace {

void appendSource(QList<SourceLink> &out, const std::optional<QString> &name, const std::optional<QString> &url)
{
    // The name decides: without one the address is dropped as well, while a name without an
    // address is kept with an empty url.
    const QString trimmedName = name ? name->trimmed() : QString();
    if (trimmedName.isEmpty())
        return;
    out.append({trimmedName, url ? url->trimmed() : QString()});
}

} // namespace

QList<SourceLink> Article::allSources() const
{
    QList<SourceLink> out;
    // The main source comes first when it has a name. With names "A", blank and "C" this gives A,
    // C, and additionalSources() gives just C.
    appendSource(out, sourceName(), sourceUrl());
    out.append(additionalSources());
    return out;
}

QList<SourceLink> Article::additionalSources() const
{
    QList<SourceLink> out;
    appendSource(out, sourceName2(), sourceUrl2());
    appendSource(out, sourceName3(), sourceUrl3());
    return out;
}

Article Article::withSavedAt(std::optional<QDateTime> savedAt) const
{
    // The row and positions are copied together, so the positions stay valid. The new body makes
    // the result unequal to this article even when savedAt is the same; compare by id() instead.
    Data copy = *d;
    copy.savedAt = std::move(savedAt);
    Article article;
    article.d = std::make_shared<const Data>(std::move(copy));
    return article;
}
