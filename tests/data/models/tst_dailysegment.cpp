/*
 * Checks that DailySegment survives incomplete or mistyped rows, can be written to JSON and read
 * back, and produces the expected share text. Rows go through DailySegment::fromMap, usually with
 * the fixed time kNow as its second argument, and the getters of the result are compared with
 * expected values. Two cases also follow the way out through toJson.
 */
#include "data/models/dailysegment.h"

#include "testsupport.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Lets test rows be written with single quotes. Every apostrophe is turned into a double quote, so
// a value in a row cannot contain one. Text that does not parse gives an empty object, which means
// a typo in a row shows up as default values and not as a parse error.
QJsonObject row(const QString &json)
{
    // The copy is needed because QString::replace edits in place and json is const.
    return QJsonDocument::fromJson(QString(json).replace(u'\'', u'"').toUtf8()).object();
}
// Noon, so that the fallback time can be told from a parsed plain date, which is expected at 00:00
// of its day.
const QDateTime kNow(QDate(2025, 3, 7), QTime(12, 0));
} // namespace

// Qt Test runs the private slots as test functions. A slot whose name ends in _data fills a table
// first, and the slot without the suffix then runs once per row of it.
class TestDailySegment : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void backendRow()
    {
        const DailySegment s =
            DailySegment::fromMap(QJsonDocument::fromJson(readFixture(u"records/segment_row.json"_s)).object(), kNow);
        // The fallback kNow falls on this same day at 12:00, so midnight proves that the date was
        // read from the row.
        QCOMPARE(s.publishDate(), QDateTime(QDate(2025, 3, 7), QTime(0, 0)));
        QCOMPARE(s.language(), u"en"_s);
        QCOMPARE(s.summaryShort(), u"Energy is high; start the thing you keep postponing."_s);
        QVERIFY(s.contentBody().startsWith(u"Mars"_s));
        QCOMPARE(s.createdAt()->toUTC(), QDateTime(QDate(2025, 3, 6), QTime(23, 0), Qt::UTC));
        QVERIFY(s.hasAudio());
        QCOMPARE(s.toJson().value(u"publish_date").toString(), u"2025-03-07"_s);
    }

    void forgivingFields_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QDateTime>("publishDate");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<bool>("bundle");
        QTest::newRow("empty") << u"{}"_s << QString() << kNow << u"en"_s << QString() << false;
        // Numbers are accepted where text is expected, so 5 becomes "5" and 7 becomes "7". A
        // numeric date is not read as a date and gives kNow, a null language gives "en", and the
        // text "true" does not count as a true flag.
        QTest::newRow("mistyped")
            << u"{\"id\":5,\"publish_date\":20250307,\"language\":null,\"summary\":7,\"is_bundle\":\"true\"}"_s
            << u"5"_s << kNow << u"en"_s << u"7"_s << false;
        // Month 13 and day 40 do not exist, so the date counts as missing and the fallback time is
        // used.
        QTest::newRow("bad date text") << u"{\"publish_date\":\"2025-13-40\"}"_s << QString() << kNow << u"en"_s
                                       << QString() << false;
        // The presence of summary_short decides, not its content: the empty text is kept and
        // "long" is never reached.
        QTest::newRow("short summary wins, even empty")
            << u"{\"summary_short\":\"\",\"summary\":\"long\",\"is_bundle\":true}"_s << QString() << kNow << u"en"_s
            << QString() << true;
        QTest::newRow("language lower-cased")
            << u"{\"language\":\"UK\",\"publish_date\":\"2025-03-01\"}"_s << QString()
            << QDateTime(QDate(2025, 3, 1), QTime(0, 0)) << u"uk"_s << QString() << false;
    }
    void forgivingFields()
    {
        QFETCH(QString, json);
        QFETCH(QString, id);
        QFETCH(QDateTime, publishDate);
        QFETCH(QString, language);
        QFETCH(QString, summary);
        QFETCH(bool, bundle);
        const DailySegment s = DailySegment::fromMap(row(json), kNow);
        QCOMPARE(s.id(), id);
        QCOMPARE(s.publishDate(), publishDate);
        QCOMPARE(s.language(), language);
        QCOMPARE(s.summaryShort(), summary);
        QCOMPARE(s.isBundle(), bundle);
    }

    void missingPublishDateUsesTheClock()
    {
        // No time is passed to fromMap here, so it has to ask the clock. Moving that clock three
        // days past kNow gives 10 March at 12:00.
        VirtualTime time(kNow.addDays(3));
        QCOMPARE(DailySegment::fromMap(QJsonObject{}).publishDate(), kNow.addDays(3));
    }

    void storedRoundTrip()
    {
        const QDateTime saved(QDate(2025, 3, 7), QTime(18, 30, 15, 120));
        // The body comes in under the key content and is expected back under content_body.
        // copyWith then adds the saved time, which the row does not have.
        const DailySegment s =
            DailySegment::fromMap(
                row(u"{'id':'s1','publish_date':'2025-3-7T00:00:00Z', 'category':'births','subcategory':'science','title':'T','content':'C','is_bundle':true}"_s),
                kNow)
                .copyWith(saved);
        const QJsonObject json = s.toJson();
        // Missing values are written as explicit nulls. A key left out would read as Undefined,
        // which is not equal to Null.
        QCOMPARE(json.value(u"created_at"), QJsonValue(QJsonValue::Null));
        QCOMPARE(json.value(u"audio_url"), QJsonValue(QJsonValue::Null));
        QCOMPARE(json.value(u"content_body").toString(), u"C"_s);
        // The fallback is nine days later, so a publish date lost on the way would come back as 16
        // March and not as 7 March.
        const DailySegment back = DailySegment::fromMap(json, kNow.addDays(9));
        QCOMPARE(back.id(), u"s1"_s);
        // The saved time has 120 ms, so the stored text has to keep fractions of a second.
        QCOMPARE(back.savedAt()->toMSecsSinceEpoch(), saved.toMSecsSinceEpoch());
        QCOMPARE(back.publishDate().date(), s.publishDate().date());
        QCOMPARE(back.contentBody(), u"C"_s);
        QVERIFY(back.isBundle());
        QVERIFY(!back.audioUrl());
    }

    void shareText_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expected");
        // Parts are trimmed and separated by blank lines, the category is upper-cased, and the
        // body is preferred to the summary "S".
        QTest::newRow("full")
            << u"{'category':' horoscope ','subcategory':' aries ','title':' Bold ', 'content_body':'  Body  ','summary_short':'S'}"_s
            << u"HOROSCOPE •aries\n\nBold\n\nBody\n\nListen on Tidelark: https://tidelark.example"_s;
        // A blank category leaves no heading and no empty lines in its place, and the trimmed
        // summary stands in for the missing body.
        QTest::newRow("summary when no body, no heading") << u"{'category':' ','summary_short':' Short '}"_s
                                                          << u"Short\n\nListen on Tidelark: https://tidelark.example"_s;
        QTest::newRow("nothing but the link") << u"{}"_s << u"Listen on Tidelark: https://tidelark.example"_s;
    }
    void shareText()
    {
        QFETCH(QString, json);
        QFETCH(QString, expected);
        QCOMPARE(DailySegment::fromMap(row(json), kNow).toShareText(u"https://tidelark.example"_s), expected);
    }
};

// This main creates a QCoreApplication, so the test needs no display. The .moc include is needed
// because a class with Q_OBJECT is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestDailySegment)
#include "tst_dailysegment.moc"
