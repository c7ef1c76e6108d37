#include "dailysegment.h"

#include "core/scheduler.h"
#include "recordparsing.h"

#include <QJsonValue>

using namespace Qt::StringLiterals;
using namespace RecordParsing;

namespace {

const std::shared_ptr<const DailySegment::Fields> &emptySegment()
{
    static const auto empty = std::make_shared<const DailySegment::Fields>();
    return empty;
}

QJsonValue isoOrNull(const std::optional<QDateTime> &dt)
{
    return dt ? QJsonValue(toIso8601(*dt)) : QJsonValue(QJsonValue::Null);
}

// "else" keys: the second key is read only when the first is missing or null.
QJsonValue firstPresent(const QJsonObject &map, QStringView key, QStringView fallbackKey)
{
    const QJsonValue v = map.value(key);
    return isAbsent(v) ? map.value(fallbackKey) : v;
}

} // namespace

DailySegment::DailySegment()
    : d(emptySegment())
{
}

DailySegment::DailySegment(Fields fields)
    : d(std::make_shared<const Fields>(std::move(fields)))
{
}

DailySegment DailySegment::fromMap(const QJsonObject &map)
{
    return fromMap(map, Scheduler::instance().now());
}

DailySegment DailySegment::fromMap(const QJsonObject &map, const QDateTime &now)
{
    Fields f;
    f.id = textOr(map.value(u"id"));
    f.publishDate = dateRuleB(map.value(u"publish_date")).value_or(now);
    f.language = textOr(map.value(u"language"), u"en"_s).toLower();
    f.category = textOr(map.value(u"category"));
    f.subcategory = textOr(map.value(u"subcategory"));
    f.title = textOr(map.value(u"title"));
    f.summaryShort = textOr(firstPresent(map, u"summary_short", u"summary"));
    f.contentBody = textOr(firstPresent(map, u"content_body", u"content"));
    f.isBundle = isTrue(map.value(u"is_bundle"));
    f.createdAt = dateRuleB(map.value(u"created_at"));
    f.audioUrl = optionalText(map.value(u"audio_url"));
    f.savedAt = dateRuleB(map.value(u"saved_at"));
    return DailySegment(std::move(f));
}

QJsonObject DailySegment::toJson() const
{
    return QJsonObject{
        {u"id"_s, d->id},
        {u"publish_date"_s, dateOnly(d->publishDate.date())},
        {u"language"_s, d->language},
        {u"category"_s, d->category},
        {u"subcategory"_s, d->subcategory},
        {u"title"_s, d->title},
        {u"summary_short"_s, d->summaryShort},
        {u"content_body"_s, d->contentBody},
        {u"is_bundle"_s, d->isBundle},
        {u"created_at"_s, isoOrNull(d->createdAt)},
        {u"audio_url"_s, d->audioUrl ? QJsonValue(*d->audioUrl) : QJsonValue(QJsonValue::Null)},
        {u"saved_at"_s, isoOrNull(d->savedAt)},
    };
}

DailySegment DailySegment::copyWith(std::optional<QDateTime> savedAt) const
{
    Fields f = *d;
    f.savedAt = std::move(savedAt);
    return DailySegment(std::move(f));
}

QString DailySegment::shareBody() const
{
    const QString body = d->contentBody.trimmed();
    return body.isEmpty() ? d->summaryShort.trimmed() : body;
}

QString DailySegment::toShareText(const QString &siteUrl) const
{
    QStringList paragraphs;
    QString heading = d->category.trimmed().toUpper();
    const QString subcategory = d->subcategory.trimmed();
    if (!subcategory.isEmpty())
        heading += u" •"_s + subcategory;
    if (!heading.trimmed().isEmpty())
        paragraphs << heading;
    const QString title = d->title.trimmed();
    if (!title.isEmpty())
        paragraphs << title;
    const QString body = shareBody();
    if (!body.isEmpty())
        paragraphs << body;
    paragraphs << u"Listen on Tidelark: "_s + siteUrl;
    return paragraphs.join(u"\n\n"_s);
}
