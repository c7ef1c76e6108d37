#include "article.h"

#include <QJsonValue>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using namespace RecordParsing;

namespace {

std::optional<int> readTime(const FieldValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double truncated = std::trunc(v.toDouble());
    // Out of range counts as unusable rather than overflowing.
    if (!(truncated >= std::numeric_limits<int>::min() && truncated <= std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(truncated);
}

std::optional<double> importance(const FieldValue &v)
{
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
    static const auto empty = std::make_shared<const Data>();
    return empty;
}

Article::Article()
    : d(empty())
{
}

Article::Article(Fields fields)
    : d(std::make_shared<const Data>(Data{std::move(fields), {}, false}))
{
}

namespace {

enum Key {
    Id, Title, Summary, FullArticle, TitleUk, SummaryUk, FullArticleUk, TitleEs, SummaryEs, FullArticleEs,
    Categories, ReadTime, IsHot, PublishedAt, CreatedAt, ImageUrl, Importance, SourceName, SourceUrl,
    SourceName2, SourceUrl2, SourceName3, SourceUrl3, AudioUrlEn, AudioUrl, AudioUrlUk, AudioUrlEs, Regions,
    Tags, IsGeneratingAudio, SavedAt,
};

const KeySet &articleKeys()
{
    // Same order as Key.
    static const KeySet keys{
        "id"_L1, "title"_L1, "summary"_L1, "full_article"_L1, "title_uk"_L1, "summary_uk"_L1,
        "full_article_uk"_L1, "title_es"_L1, "summary_es"_L1, "full_article_es"_L1, "categories"_L1,
        "read_time_minutes"_L1, "is_hot"_L1, "published_at"_L1, "created_at"_L1, "image_url"_L1,
        "importance_score"_L1, "source_name"_L1, "source_url"_L1, "source_name_2"_L1, "source_url_2"_L1,
        "source_name_3"_L1, "source_url_3"_L1, "audio_url_en"_L1, "audio_url"_L1, "audio_url_uk"_L1,
        "audio_url_es"_L1, "regions"_L1, "tags"_L1, "is_generating_audio"_L1, "saved_at"_L1,
    };
    return keys;
}

constexpr const char *kTextKeyNames[] = {"title", "summary", "full_article", "title_uk", "summary_uk",
                                         "full_article_uk", "title_es", "summary_es", "full_article_es"};

} // namespace

Article Article::fromMap(const QJsonObject &row)
{
    const RowFields at(row, articleKeys());
    auto data = std::make_shared<Data>();
    data->row = row;
    data->fromRow = true;
    // The long texts are only checked here and read from the row when asked for.
    for (int key = Title; key <= FullArticleEs; ++key) {
        const QJsonValue::Type type = at[key].type();
        if (type != QJsonValue::String && type != QJsonValue::Null && type != QJsonValue::Undefined)
            throw RecordParseError(std::string("field \"") + kTextKeyNames[key - Title] + "\" is not text");
        data->textPositions[size_t(key - Title)] = type == QJsonValue::String ? at.position(key) : -1;
    }

    Fields &f = data->f;
    f.id = textOr(at[Id]);
    f.categories = listRule(at[Categories]);
    f.readTimeMinutes = readTime(at[ReadTime]);
    f.isHot = isTrue(at[IsHot]);
    f.publishedAt = dateRuleA(at[PublishedAt]);
    f.createdAt = dateRuleA(at[CreatedAt]);
    f.imageUrl = strictText(at[ImageUrl], u"image_url");
    f.importanceScore = importance(at[Importance]);
    f.sourceName = trimmedText(at[SourceName]);
    f.sourceUrl = trimmedText(at[SourceUrl]);
    f.sourceName2 = trimmedText(at[SourceName2]);
    f.sourceUrl2 = trimmedText(at[SourceUrl2]);
    f.sourceName3 = trimmedText(at[SourceName3]);
    f.sourceUrl3 = trimmedText(at[SourceUrl3]);
    f.audioUrlEn = trimmedText(at[AudioUrlEn]);
    if (!f.audioUrlEn)
        f.audioUrlEn = trimmedText(at[AudioUrl]);
    f.audioUrlUk = trimmedText(at[AudioUrlUk]);
    f.audioUrlEs = trimmedText(at[AudioUrlEs]);
    f.regions = listRule(at[Regions]);
    f.tags = listRule(at[Tags]);
    f.isGeneratingAudio = isTrue(at[IsGeneratingAudio]);
    f.savedAt = dateRuleA(at[SavedAt]);
    Article article;
    article.d = std::move(data);
    return article;
}

std::optional<QString> Article::text(int which, const std::optional<QString> &built) const
{
    if (!d->fromRow)
        return built;
    const qint32 position = d->textPositions[size_t(which)];
    if (position < 0)
        return std::nullopt;
    return (d->row.constBegin() + position)->toString();
}

QString Article::title() const
{
    return d->fromRow ? text(0, {}).value_or(QString()) : d->f.title;
}

QString Article::summary() const
{
    return d->fromRow ? text(1, {}).value_or(QString()) : d->f.summary;
}

std::optional<QString> Article::fullArticle() const { return text(2, d->f.fullArticle); }
std::optional<QString> Article::titleUk() const { return text(3, d->f.titleUk); }
std::optional<QString> Article::summaryUk() const { return text(4, d->f.summaryUk); }
std::optional<QString> Article::fullArticleUk() const { return text(5, d->f.fullArticleUk); }
std::optional<QString> Article::titleEs() const { return text(6, d->f.titleEs); }
std::optional<QString> Article::summaryEs() const { return text(7, d->f.summaryEs); }
std::optional<QString> Article::fullArticleEs() const { return text(8, d->f.fullArticleEs); }

Article::Fields Article::fields() const
{
    Fields f = d->f;
    if (d->fromRow) {
        f.title = title();
        f.summary = summary();
        f.fullArticle = fullArticle();
        f.titleUk = titleUk();
        f.summaryUk = summaryUk();
        f.fullArticleUk = fullArticleUk();
        f.titleEs = titleEs();
        f.summaryEs = summaryEs();
        f.fullArticleEs = fullArticleEs();
    }
    return f;
}

QString Article::localizedTitle(const QString &language) const
{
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
    if (auto full = fullArticle())
        return *full;
    return summary();
}

std::optional<QString> Article::localizedAudioUrl(const QString &language) const
{
    const QString key = languageKey(language);
    const std::optional<QString> &chosen = (key == u"uk" || key == u"ua") ? d->f.audioUrlUk
        : key == u"es"                                                    ? d->f.audioUrlEs
                                                                          : d->f.audioUrlEn;
    if (!chosen)
        return std::nullopt;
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
    const QString trimmedName = name ? name->trimmed() : QString();
    if (trimmedName.isEmpty())
        return;
    out.append({trimmedName, url ? url->trimmed() : QString()});
}

} // namespace

QList<SourceLink> Article::allSources() const
{
    QList<SourceLink> out;
    appendSource(out, d->f.sourceName, d->f.sourceUrl);
    out.append(additionalSources());
    return out;
}

QList<SourceLink> Article::additionalSources() const
{
    QList<SourceLink> out;
    appendSource(out, d->f.sourceName2, d->f.sourceUrl2);
    appendSource(out, d->f.sourceName3, d->f.sourceUrl3);
    return out;
}

Article Article::withSavedAt(std::optional<QDateTime> savedAt) const
{
    Data copy = *d;
    copy.f.savedAt = std::move(savedAt);
    Article article;
    article.d = std::make_shared<const Data>(std::move(copy));
    return article;
}
