/*
 * Turns JSON rows into demo saves and merges them into a listener's stored segments with new save
 * times. The parser keeps each save's day part, and the merge has demoSavedAt turn that fraction
 * into a moment measured against the caller's now. No clock is read here, so the caller passes the
 * same now to parsing and merging.
 */
#include "demosegmentsaves.h"

#include <QJsonObject>
#include <QSet>

#include <algorithm>

QList<DemoSegmentSave> parseDemoSegmentSaves(const QJsonArray &rows, const QDateTime &now)
{
    QList<DemoSegmentSave> out;
    for (const QJsonValue &value : rows) {
        const QJsonObject row = value.toObject();
        const QString userId = row.value(QLatin1String("user_id")).toString();
        // A missing or non-numeric part becomes -1, which the range test below refuses.
        const double part = row.value(QLatin1String("day_part")).toDouble(-1);
        DailySegment segment = DailySegment::fromMap(row.value(QLatin1String("segment")).toObject(), now);
        if (userId.isEmpty() || segment.id().isEmpty() || !(part >= 0 && part < 1))
            continue;
        out.append({userId, std::move(segment), part});
    }
    return out;
}

QDateTime demoSavedAt(const DemoSegmentSave &save, const QDateTime &now)
{
    const QDate day = save.segment.publishDate().date();
    const QDateTime dayStart(day, QTime(0, 0));
    // A publish date after today counts as today. At 10:00 a part of 0.5 gives 05:00.
    if (day >= now.date()) {
        const QDateTime todayStart(now.date(), QTime(0, 0));
        return todayStart.addMSecs(qint64(double(todayStart.msecsTo(now)) * save.dayPart));
    }
    // The day's own length, so a day with a clock change still ends at its midnight.
    const qint64 length = dayStart.msecsTo(QDateTime(day.addDays(1), QTime(0, 0)));
    return dayStart.addMSecs(qint64(double(length) * save.dayPart));
}

std::optional<QList<DailySegment>> withDemoSaves(const QList<DailySegment> &stored, const QList<DemoSegmentSave> &saves,
                                                 const QDateTime &now)
{
    if (saves.isEmpty())
        return std::nullopt;
    QSet<QString> demoIds;
    for (const DemoSegmentSave &save : saves)
        demoIds.insert(save.segment.id());
    const QDateTime todayStart(now.date(), QTime(0, 0));
    for (const DailySegment &kept : stored) {
        // Matching is by segment id alone, so the listener's own save of the same segment today
        // also stops the merge.
        if (demoIds.contains(kept.id()) && kept.savedAt() && *kept.savedAt() >= todayStart)
            return std::nullopt;
    }

    QList<DailySegment> out;
    // Older entries with a demo id are dropped here, or the loop below would list them twice.
    for (const DailySegment &kept : stored) {
        if (!demoIds.contains(kept.id()))
            out.append(kept);
    }
    for (const DemoSegmentSave &save : saves)
        out.append(save.segment.copyWith(demoSavedAt(save, now)));
    // Newest saving first; an entry with no time keeps its place after the dated ones.
    std::stable_sort(out.begin(), out.end(), [](const DailySegment &a, const DailySegment &b) {
        if (!a.savedAt() || !b.savedAt())
            return a.savedAt().has_value() && !b.savedAt().has_value();
        return *a.savedAt() > *b.savedAt();
    });
    return out;
}
