#include "article.h"

#include <QJsonValue>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using namespace RecordParsing;

namespace {

const std::shared_ptr<const Article::Fields> &emptyArticle()
{
    static const auto empty = std::make_shared<const Article::Fields>();
    return empty;
}

std::optional<int> readTime(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double truncated = std::trunc(v.toDouble());
    // Out of range counts as unusable rather than overflowing.
    if (!(truncated >= std::numeric_limits<int>::min() && truncated <= std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(truncated);
}

std::optional<double> importance(const QJsonValue &v)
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

Article::Article()
    : d(emptyArticle())
{
}

Article::Article(Fields fields)
    : d(std::make_shared<const Fields>(std::move(fields)))
{
}

Article Article::fromMap(const QJsonObject &row)
{
    Fields f;
    f.id = textOr(row.value(u"id"));
    f.title = strictText(row.value(u"title"), u"title").value_or(QString());
    f.summary = strictText(row.value(u"summary"), u"summary").value_or(QString());
    f.categories = listRule(row.value(u"categories"));
    f.readTimeMinutes = readTime(row.value(u"read_time_minutes"));
    f.isHot = isTrue(row.value(u"is_hot"));
    f.publishedAt = dateRuleA(row.value(u"published_at"));
    f.createdAt = dateRuleA(row.value(u"created_at"));
    f.imageUrl = strictText(row.value(u"image_url"), u"image_url");
    f.fullArticle = strictText(row.value(u"full_article"), u"full_article");
    f.titleUk = strictText(row.value(u"title_uk"), u"title_uk");
    f.summaryUk = strictText(row.value(u"summary_uk"), u"summary_uk");
    f.fullArticleUk = strictText(row.value(u"full_article_uk"), u"full_article_uk");
    f.titleEs = strictText(row.value(u"title_es"), u"title_es");
    f.summaryEs = strictText(row.value(u"summary_es"), u"summary_es");
    f.fullArticleEs = strictText(row.value(u"full_article_es"), u"full_article_es");
    f.importanceScore = importance(row.value(u"importance_score"));
    f.sourceName = trimmedText(row.value(u"source_name"));
    f.sourceUrl = trimmedText(row.value(u"source_url"));
    f.sourceName2 = trimmedText(row.value(u"source_name_2"));
    f.sourceUrl2 = trimmedText(row.value(u"source_url_2"));
    f.sourceName3 = trimmedText(row.value(u"source_name_3"));
    f.sourceUrl3 = trimmedText(row.value(u"source_url_3"));
    f.audioUrlEn = trimmedText(row.value(u"audio_url_en"));
    if (!f.audioUrlEn)
        f.audioUrlEn = trimmedText(row.value(u"audio_url"));
    f.audioUrlUk = trimmedText(row.value(u"audio_url_uk"));
    f.audioUrlEs = trimmedText(row.value(u"audio_url_es"));
    f.regions = listRule(row.value(u"regions"));
    f.tags = listRule(row.value(u"tags"));
    f.isGeneratingAudio = isTrue(row.value(u"is_generating_audio"));
    f.savedAt = dateRuleA(row.value(u"saved_at"));
    return Article(std::move(f));
}

QString Article::localizedTitle(const QString &language) const
{
    if (language == u"uk" && presentAndNotEmpty(d->titleUk))
        return *d->titleUk;
    if (language == u"es" && presentAndNotEmpty(d->titleEs))
        return *d->titleEs;
    return d->title;
}

QString Article::localizedSummary(const QString &language) const
{
    if (language == u"uk" && presentAndNotEmpty(d->summaryUk))
        return *d->summaryUk;
    if (language == u"es" && presentAndNotEmpty(d->summaryEs))
        return *d->summaryEs;
    return d->summary;
}

QString Article::localizedFullArticle(const QString &language) const
{
    if (language == u"uk" && presentAndNotEmpty(d->fullArticleUk))
        return *d->fullArticleUk;
    if (language == u"es" && presentAndNotEmpty(d->fullArticleEs))
        return *d->fullArticleEs;
    return d->fullArticle ? *d->fullArticle : d->summary;
}

std::optional<QString> Article::localizedAudioUrl(const QString &language) const
{
    const QString key = languageKey(language);
    const std::optional<QString> &chosen = (key == u"uk" || key == u"ua") ? d->audioUrlUk
        : key == u"es"                                                    ? d->audioUrlEs
                                                                          : d->audioUrlEn;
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
    appendSource(out, d->sourceName, d->sourceUrl);
    out.append(additionalSources());
    return out;
}

QList<SourceLink> Article::additionalSources() const
{
    QList<SourceLink> out;
    appendSource(out, d->sourceName2, d->sourceUrl2);
    appendSource(out, d->sourceName3, d->sourceUrl3);
    return out;
}

Article Article::withSavedAt(std::optional<QDateTime> savedAt) const
{
    Fields f = *d;
    f.savedAt = std::move(savedAt);
    return Article(std::move(f));
}
