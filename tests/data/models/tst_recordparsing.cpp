/*
 * Checks the parsing rules for loosely typed record fields with table rows that hold JSON as text.
 * Each data function feeds the test of the same name; the json helper turns a row's text into the
 * value a record field would carry, and the test hands that to the rule and compares. The date
 * rows carry two expected results, since the two date rules differ on unpadded dates. Date checks
 * compare instants, so a row may state its expectation in UTC while the input uses another offset.
 */
#include "data/models/recordparsing.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace RecordParsing;

namespace {
// Parses one JSON value written as text (so table rows can hold any JSON kind).
QJsonValue json(const QString &text)
{
    // An empty row value stands for a field that is absent, which is a different case from the
    // text null, parsed below into a JSON null.
    if (text.isEmpty())
        return QJsonValue(QJsonValue::Undefined);
    // QJsonDocument takes an array or object at the top level, so a bare value is wrapped first:
    // 42 becomes [42] and first() hands back the number.
    return QJsonDocument::fromJson(u"[%1]"_s.arg(text).toUtf8()).array().first();
}
} // namespace

class TestRecordParsing : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void listRule_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("missing") << QString() << QStringList{};
        QTest::newRow("null") << u"null"_s << QStringList{};
        // A real JSON list keeps blanks and empty strings and turns numbers and booleans into
        // text, while the text forms further down are trimmed and lose their empty parts.
        QTest::newRow("list kept as is") << u"[\" a \", \"\", 3, true]"_s
                                         << QStringList{u" a "_s, QString(), u"3"_s, u"true"_s};
        QTest::newRow("number") << u"42"_s << QStringList{u"42"_s};
        QTest::newRow("real number") << u"1.5"_s << QStringList{u"1.5"_s};
        QTest::newRow("blank text") << u"\"   \""_s << QStringList{};
        QTest::newRow("braces with quotes")
            << u"\"{Sports,\\\"World News\\\"}\""_s << QStringList{u"Sports"_s, u"World News"_s};
        QTest::newRow("brackets with single quotes")
            << u"\" ['Tech', 'AI', ''] \""_s << QStringList{u"Tech"_s, u"AI"_s};
        QTest::newRow("empty braces") << u"\"{}\""_s << QStringList{};
        QTest::newRow("comma text") << u"\" Tech , , AI \""_s << QStringList{u"Tech"_s, u"AI"_s};
        QTest::newRow("single word") << u"\"Sports\""_s << QStringList{u"Sports"_s};
        // The brackets are stripped just when both are there. Here the text is split at the comma
        // as it stands, so the opening bracket stays on the first part.
        QTest::newRow("unbalanced bracket is plain text") << u"\"[Tech, AI\""_s << QStringList{u"[Tech"_s, u"AI"_s};
    }
    void listRule()
    {
        QFETCH(QString, value);
        QFETCH(QStringList, expected);
        QCOMPARE(RecordParsing::listRule(json(value)), expected);
    }

    void dateRules_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QDateTime>("ruleA"); // invalid = absent
        QTest::addColumn<QDateTime>("ruleB");
        // A default QDateTime is invalid, which the check in dateRules reads as "no value
        // expected".
        const QDateTime none;
        const QDateTime utc(QDate(2025, 3, 7), QTime(8, 15), Qt::UTC);
        const QDateTime localMidnight(QDate(2025, 3, 7), QTime(0, 0));
        QTest::newRow("missing") << QString() << none << none;
        QTest::newRow("number") << u"1741335300"_s << none << none;
        QTest::newRow("utc Z") << u"\"2025-03-07T08:15:00Z\""_s << utc << utc;
        QTest::newRow("offset") << u"\"2025-03-07T10:15:00+02:00\""_s << utc << utc;
        // The fraction .000400 is 0.4 ms and rounds to 0, so the result equals the plain 08:15:00.
        // The offset has hours but no minutes.
        QTest::newRow("postgres micros, short offset") << u"\"2025-03-07 08:15:00.000400+00\""_s << utc << utc;
        // 0.1236 s is 123.6 ms, which rounds up to 124 rather than being cut to 123.
        QTest::newRow("fraction rounds to ms")
            << u"\"2025-03-07T08:15:00.1236Z\""_s << utc.addMSecs(124) << utc.addMSecs(124);
        QTest::newRow("no zone is local") << u"\"2025-03-07T10:30:00\""_s << QDateTime(QDate(2025, 3, 7), QTime(10, 30))
                                          << QDateTime(QDate(2025, 3, 7), QTime(10, 30));
        QTest::newRow("date only is local midnight") << u"\"2025-03-07\""_s << localMidnight << localMidnight;
        QTest::newRow("compact basic form") << u"\"20250307T081500Z\""_s << utc << utc;
        QTest::newRow("unpadded date only for rule B") << u"\"2025-3-7\""_s << none << localMidnight;
        QTest::newRow("four parts") << u"\"2025-3-7-1\""_s << none << none;
        QTest::newRow("non-numeric parts") << u"\"2025-March-7\""_s << none << none;
        QTest::newRow("impossible date") << u"\"2025-02-30\""_s << none << none;
        // Splitting into three numbers succeeds here, so rule B must still reject a day the
        // calendar does not have.
        QTest::newRow("impossible unpadded date") << u"\"2025-2-30\""_s << none << none;
        QTest::newRow("garbage") << u"\"yesterday\""_s << none << none;
        QTest::newRow("trailing junk") << u"\"2025-03-07T08:15:00Zjunk\""_s << none << none;
    }
    void dateRules()
    {
        QFETCH(QString, value);
        QFETCH(QDateTime, ruleA);
        QFETCH(QDateTime, ruleB);
        // Takes an invalid expected time to mean that the rule must return nothing, and prints the
        // unexpected time if it does return one.
        const auto check = [](const std::optional<QDateTime> &got, const QDateTime &want) {
            if (!want.isValid()) {
                QVERIFY2(!got, qPrintable(got ? got->toString(Qt::ISODateWithMs) : QString()));
                return;
            }
            QVERIFY(got.has_value());
            QCOMPARE(got->toMSecsSinceEpoch(), want.toMSecsSinceEpoch());
        };
        check(dateRuleA(json(value)), ruleA);
        // A failed check inside the lambda returns from the lambda alone, so the test has to stop
        // here itself before it goes on to rule B.
        if (QTest::currentTestFailed())
            return;
        check(dateRuleB(json(value)), ruleB);
    }

    void isoRoundTripKeepsTheInstant_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::newRow("local") << QDateTime(QDate(2025, 3, 7), QTime(12, 0, 5, 250));
        QTest::newRow("utc") << QDateTime(QDate(2025, 3, 7), QTime(23, 59, 59, 999), Qt::UTC);
        // The offset is in seconds: five hours behind UTC, so 00:30 here is the instant 05:30 UTC.
        QTest::newRow("offset") << QDateTime(QDate(2025, 1, 1), QTime(0, 30), Qt::OffsetFromUTC, -5 * 3600);
    }
    void isoRoundTripKeepsTheInstant()
    {
        QFETCH(QDateTime, time);
        const auto back = parseIso8601(toIso8601(time));
        QVERIFY(back.has_value());
        QCOMPARE(back->toMSecsSinceEpoch(), time.toMSecsSinceEpoch());
    }

    void dateOnlyAndLanguageKey()
    {
        QCOMPARE(dateOnly(QDate(2025, 3, 7)), u"2025-03-07"_s);
        // The year is written without padding, so a year below 1000 gives three digits.
        QCOMPARE(dateOnly(QDate(987, 12, 31)), u"987-12-31"_s);
        QCOMPARE(languageKey(u"es-MX"), u"es"_s);
        QCOMPARE(languageKey(u"UK-ua"), u"uk"_s);
        QCOMPARE(languageKey(u""), QString());
    }
};

QTEST_GUILESS_MAIN(TestRecordParsing)
#include "tst_recordparsing.moc"
