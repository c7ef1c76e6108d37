/*
 * Reads daily segments from JSON maps, writes them back and turns them into text for sharing. Both
 * fromMap forms meet in parse(), which fills a Fields value with defaults for what is missing and
 * freezes it in a shared const body. Changes are made by copying those fields into a new segment,
 * so existing copies are never affected.
 */
#include "dailysegment.h"

#include "core/scheduler.h"
#include "main/approot.h"
#include "recordparsing.h"

#include <QJsonValue>

using namespace Qt::StringLiterals;
using namespace RecordParsing;

namespace {

const std::shared_ptr<const DailySegment::Fields> &emptySegment()
{
    // Shared by all default-constructed segments, so they need no allocation.
    static const auto empty = std::make_shared<const DailySegment::Fields>();
    return empty;
}

QJsonValue isoOrNull(const std::optional<QDateTime> &dt)
{
    // An explicit null keeps the key in the output of toJson even when there is no date.
    return dt ? QJsonValue(toIso8601(*dt)) : QJsonValue(QJsonValue::Null);
}

// "else" keys: the second key is read only when the first is missing or null.
FieldValue firstPresent(const QJsonObject &map, QLatin1StringView key, QLatin1StringView fallbackKey)
{
    FieldValue v(map, key);
    return isAbsent(v) ? FieldValue(map, fallbackKey) : v;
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
    return parse(map, nullptr);
}

DailySegment DailySegment::fromMap(const QJsonObject &map, const QDateTime &now)
{
    return parse(map, &now);
}

// A null now means the scheduler's clock; the pointer is used only during the call. That clock,
// and with it a current AppRoot, is needed only when "publish_date" gives no date and no now was
// passed.
DailySegment DailySegment::parse(const QJsonObject &map, const QDateTime *now)
{
    Fields f;
    f.id = textOr(FieldValue(map, "id"_L1));
    // The clock is read only when needed: local time is costly to read in Qt 6.4.
    if (auto published = dateRuleB(FieldValue(map, "publish_date"_L1)))
        f.publishDate = std::move(*published);
    else
        f.publishDate = now ? *now : AppRoot::current().scheduler().now();
    f.language = textOr(FieldValue(map, "language"_L1), u"en"_s).toLower();
    f.category = textOr(FieldValue(map, "category"_L1));
    f.subcategory = textOr(FieldValue(map, "subcategory"_L1));
    f.title = textOr(FieldValue(map, "title"_L1));
    f.summaryShort = textOr(firstPresent(map, "summary_short"_L1, "summary"_L1));
    f.contentBody = textOr(firstPresent(map, "content_body"_L1, "content"_L1));
    f.isBundle = isTrue(FieldValue(map, "is_bundle"_L1));
    f.createdAt = dateRuleB(FieldValue(map, "created_at"_L1));
    f.audioUrl = optionalText(FieldValue(map, "audio_url"_L1));
    f.savedAt = dateRuleB(FieldValue(map, "saved_at"_L1));
    return DailySegment(std::move(f));
}

QJsonObject DailySegment::toJson() const
{
    // Only the day of publishDate is written: a segment published at 14:30 loses its time of day
    // when saved and read again, while created_at and saved_at go through toIso8601.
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
    // Passing nullopt clears savedAt rather than keeping the old value.
    Fields f = *d;
    f.savedAt = std::move(savedAt);
    return DailySegment(std::move(f));
}

QString DailySegment::shareBody() const
{
    // A body of nothing but blanks counts as empty, so the short summary takes its place; the
    // result is empty only when both are blank.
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
    // Added without a condition, so even an empty segment gives a text to share. Blank parts were
    // skipped above, which keeps the join from leaving gaps.
    paragraphs << u"Listen on Tidelark: "_s + siteUrl;
    return paragraphs.join(u"\n\n"_s);
}
