/*
 * Checks how demo saves are read from JSON and merged into a listener's stored segments. The
 * helpers turn short strings into records and back, so each row of the table shows a whole merge
 * as text. All times are worked out from one fixed moment, which keeps the results independent of
 * the day the test runs.
 */
#include "demosegmentsaves.h"

#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// At 15:00, 15 hours of the day are gone, and a day part of today is taken from those: 0.5 gives
// 07:30.
const QDateTime kNow(QDate(2026, 3, 10), QTime(15, 0));

DailySegment segment(const QString &id, QDate day, std::optional<QDateTime> savedAt = std::nullopt)
{
    DailySegment::Fields f;
    f.id = id;
    f.publishDate = QDateTime(day, QTime(0, 0));
    f.savedAt = std::move(savedAt);
    return DailySegment(f);
}

// "id@day+part" for a demo save, "id@yyyy-MM-ddTHH:mm" for a stored entry.
QList<DemoSegmentSave> demo(const QStringList &entries)
{
    QList<DemoSegmentSave> out;
    for (const QString &entry : entries) {
        const QStringList idRest = entry.split(u'@');
        const QStringList dayPart = idRest[1].split(u'+');
        out.append({u"u1"_s, segment(idRest[0], QDate::fromString(dayPart[0], Qt::ISODate)), dayPart[1].toDouble()});
    }
    return out;
}

// The publish date is taken from the day of the save, so a stored entry needs no date of its own
// in the string.
QList<DailySegment> stored(const QStringList &entries)
{
    QList<DailySegment> out;
    for (const QString &entry : entries) {
        const QStringList idAt = entry.split(u'@');
        const QDateTime at = QDateTime::fromString(idAt[1], u"yyyy-MM-ddTHH:mm"_s);
        out.append(segment(idAt[0], at.date(), at));
    }
    return out;
}

QStringList describe(const QList<DailySegment> &list)
{
    QStringList out;
    // An entry without a save time prints "-", so it shows up as a mismatch instead of
    // dereferencing an empty optional.
    for (const DailySegment &s : list)
        out.append(s.id() + u'@' + (s.savedAt() ? s.savedAt()->toString(u"yyyy-MM-ddTHH:mm"_s) : u"-"_s));
    return out;
}

} // namespace

class TestDemoSegmentSaves : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void merges_data()
    {
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QStringList>("saves");
        QTest::addColumn<bool>("changes");
        QTest::addColumn<QStringList>("expected");

        const QStringList saves{u"a@2026-03-10+0.5"_s, u"b@2026-03-09+0.3"_s};
        // Today's save is at half of the 15 hours gone; yesterday's at 0.3 of the whole day.
        QTest::newRow("first run keeps the listener's own save")
            << QStringList{u"x@2026-03-10T10:00"_s} << saves << true
            << QStringList{u"x@2026-03-10T10:00"_s, u"a@2026-03-10T07:30"_s, u"b@2026-03-09T07:12"_s};
        // The stored "a" is replaced, not doubled, and the result runs from the newest save to the
        // oldest, with the listener's own "y" in its place.
        QTest::newRow("saves from an earlier day are dated anew")
            << QStringList{u"a@2026-03-05T12:00"_s, u"y@2026-03-08T09:00"_s} << saves << true
            << QStringList{u"a@2026-03-10T07:30"_s, u"b@2026-03-09T07:12"_s, u"y@2026-03-08T09:00"_s};
        // One demo save dated today is enough to stop the merge: "b" is not added either, though
        // it is missing from the list.
        QTest::newRow("a demo save of today leaves the list alone")
            << QStringList{u"a@2026-03-10T00:05"_s} << saves << false << QStringList{};
        // The day is held to today, so 0.9 of the 15 hours gone gives 13.5 hours, or 13:30.
        QTest::newRow("a segment dated after today is saved today, not in the future")
            << QStringList{} << QStringList{u"c@2026-03-12+0.9"_s} << true << QStringList{u"c@2026-03-10T13:30"_s};
        QTest::newRow("no demo saves") << QStringList{u"x@2026-03-10T10:00"_s} << QStringList{} << false
                                       << QStringList{};
    }
    void merges()
    {
        QFETCH(QStringList, kept);
        QFETCH(QStringList, saves);
        QFETCH(bool, changes);
        QFETCH(QStringList, expected);

        const auto merged = withDemoSaves(stored(kept), demo(saves), kNow);
        QCOMPARE(merged.has_value(), changes);
        // Rows without a change carry an empty expected list that is not compared; for them the
        // missing result is the whole check.
        if (merged)
            QCOMPARE(describe(*merged), expected);
    }

    void parseSkipsMalformedRows()
    {
        const QJsonObject seg{{u"id"_s, u"s1"_s}, {u"publish_date"_s, u"2026-03-09"_s}, {u"title"_s, u"Leo"_s}};
        // The first row is valid. The others each break one rule: no user, a day part of 1.0 (it
        // must stay below 1), a day part that is text, an empty segment, and an entry that is no
        // object.
        const QJsonArray rows{
            QJsonObject{{u"user_id"_s, u"u1"_s}, {u"day_part"_s, 0.25}, {u"segment"_s, seg}},
            QJsonObject{{u"day_part"_s, 0.25}, {u"segment"_s, seg}},
            QJsonObject{{u"user_id"_s, u"u1"_s}, {u"day_part"_s, 1.0}, {u"segment"_s, seg}},
            QJsonObject{{u"user_id"_s, u"u1"_s}, {u"day_part"_s, u"half"_s}, {u"segment"_s, seg}},
            QJsonObject{{u"user_id"_s, u"u1"_s}, {u"day_part"_s, 0.5}, {u"segment"_s, QJsonObject{}}},
            u"not a row"_s,
        };
        const QList<DemoSegmentSave> saves = parseDemoSegmentSaves(rows, kNow);
        QCOMPARE(saves.size(), 1);
        QCOMPARE(saves[0].segment.title(), u"Leo"_s);
        // The segment is from the day before, so its part is taken of all 24 hours: 0.25 gives
        // 06:00.
        QCOMPARE(demoSavedAt(saves[0], kNow), QDateTime(QDate(2026, 3, 9), QTime(6, 0)));
    }
};

QTEST_GUILESS_MAIN(TestDemoSegmentSaves)
#include "tst_demosegmentsaves.moc"
