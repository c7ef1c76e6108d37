// The server's pure parts: filter parsing, token checks, the rate limiter, placeholders,
// header writing and the log file.
#include "db.h"
#include "httpserver.h"
#include "jwt.h"
#include "logfile.h"
#include "ratelimiter.h"
#include "restquery.h"

#include <QTemporaryDir>

#include <QJsonDocument>
#include <QTest>

using namespace tidelark::backend;
using namespace Qt::Literals::StringLiterals;

class TestBackendQuery : public QObject
{
    Q_OBJECT

private slots:
    void inList_data()
    {
        // Column names and types must match the QFETCH calls in inList(), which runs once for each
        // row.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QStringList>("elements");
        QTest::newRow("plain") << u"(a,b,c)"_s << true << QStringList{u"a"_s, u"b"_s, u"c"_s};
        // Inside double quotes a comma is part of the element, so this gives three elements, not
        // four.
        QTest::newRow("quoted comma") << u"(1,\"a,b\",7)"_s << true << QStringList{u"1"_s, u"a,b"_s, u"7"_s};
        QTest::newRow("quoted parenthesis") << u"(\"x)\",y)"_s << true << QStringList{u"x)"_s, u"y"_s};
        // Without the C++ escaping the text is ("say \"hi\""): a backslash keeps the next quote
        // inside the element and is itself dropped.
        QTest::newRow("escaped quote") << u"(\"say \\\"hi\\\"\")"_s << true << QStringList{u"say \"hi\""_s};
        // An empty list is valid and has no elements, as opposed to one empty string.
        QTest::newRow("empty list") << u"()"_s << true << QStringList{};
        QTest::newRow("no parentheses") << u"a,b"_s << false << QStringList{};
        // The open quote swallows the closing parenthesis, so the list never ends.
        QTest::newRow("unterminated quote") << u"(\"a)"_s << false << QStringList{};
    }

    void inList()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QStringList, elements);
        const auto parsed = parseInList(text);
        QCOMPARE(parsed.has_value(), valid);
        // For refused text there is no value to dereference, so elements is left unused in those
        // rows.
        if (valid)
            QCOMPARE(*parsed, elements);
    }

    void arrayLiteralQuotesEverything()
    {
        // Quoting every element keeps the text "NULL" a string; PostgreSQL reads an unquoted NULL
        // in an array literal as a null. Quotes and backslashes inside an element get a backslash
        // in front.
        QCOMPARE(arrayLiteral({u"a,b"_s, u"x\"y"_s, u"back\\slash"_s, u"NULL"_s}),
                 u"{\"a,b\",\"x\\\"y\",\"back\\\\slash\",\"NULL\"}"_s);
    }

    void filterSql_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("params");
        QTest::newRow("eq") << u"eq.5"_s << u"_t.\"c\" = ?"_s << QStringList{u"5"_s};
        // The first dot separates the operator from the value; later dots belong to the value.
        QTest::newRow("value keeps dots") << u"eq.a.b.c"_s << u"_t.\"c\" = ?"_s << QStringList{u"a.b.c"_s};
        // The asterisks become the % wildcard of LIKE in the parameter, and the negation wraps the
        // whole condition.
        QTest::newRow("not like") << u"not.like.*x*"_s << u"not (_t.\"c\" like ?)"_s << QStringList{u"%x%"_s};
        // The words after "is" become SQL keywords and not a parameter, which is why badFilters()
        // expects other text there to be refused.
        QTest::newRow("is not_null") << u"is.not_null"_s << u"_t.\"c\" is not null"_s << QStringList{};
        QTest::newRow("is NULL any case") << u"is.NULL"_s << u"_t.\"c\" is null"_s << QStringList{};
        // The whole list travels as one array literal, so a single placeholder serves a list of
        // whatever length.
        QTest::newRow("in") << u"in.(a,\"b,c\")"_s << u"_t.\"c\" = any(?)"_s << QStringList{u"{\"a\",\"b,c\"}"_s};
        QTest::newRow("ov") << u"ov.{a,b}"_s << u"_t.\"c\" && ?"_s << QStringList{u"{a,b}"_s};
        // The value ends up in params unchanged, and the SQL text is the same as for "eq.5".
        QTest::newRow("value that looks like SQL")
            << u"eq.1; drop table x"_s << u"_t.\"c\" = ?"_s << QStringList{u"1; drop table x"_s};
    }

    void filterSql()
    {
        QFETCH(QString, expression);
        QFETCH(QString, sql);
        QFETCH(QStringList, params);
        SqlParts parts;
        // appendFilter() returns an error or nothing, so an empty result means success.
        QVERIFY(!appendFilter(u"c"_s, expression, parts));
        QCOMPARE(parts.conditions, QStringList{sql});
        QCOMPARE(parts.params, params);
    }

    void badFilters_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::newRow("no operator") << u"alpha"_s;
        QTest::newRow("unknown operator") << u"union.select"_s;
        QTest::newRow("is with a value") << u"is.1 or 1=1"_s;
        QTest::newRow("in without parentheses") << u"in.a,b"_s;
    }

    void badFilters()
    {
        QFETCH(QString, expression);
        SqlParts parts;
        const auto error = appendFilter(u"c"_s, expression, parts);
        QVERIFY(error);
        QCOMPARE(error->code, u"PGRST100"_s);
        // A refused filter must leave no condition behind in parts.
        QVERIFY(parts.conditions.isEmpty());
    }

    void orderAndSelect()
    {
        QString error;
        const auto terms = parseOrder(u"a.desc.nullslast,b,c.asc.nullsfirst"_s, &error);
        QVERIFY(terms);
        // Without a direction a term sorts ascending, as b does, and a nulls clause is written
        // just for the terms that ask for one.
        QCOMPARE(orderSql(*terms), u"_t.\"a\" desc nulls last, _t.\"b\" asc, _t.\"c\" asc nulls first"_s);
        QVERIFY(!parseOrder(u"a;drop"_s, &error));
        QVERIFY(!parseOrder(u"a.sideways"_s, &error));
        // Spaces after commas are ignored. A single colon puts the alias before the column, a
        // double colon puts the cast after it.
        const auto items = parseSelect(u"id, name:title, n::text"_s, &error);
        QVERIFY(items);
        QCOMPARE(items->size(), 3);
        QCOMPARE(items->at(1).alias, u"name"_s);
        QCOMPARE(items->at(2).cast, u"text"_s);
        QVERIFY(!parseSelect(u"x::text;drop"_s, &error));
        QVERIFY(!parseSelect(u"rel(*)"_s, &error));
        // Signs and exponents are refused, though a general number parser would accept both.
        QVERIFY(!parseCount(u"-1"_s));
        QVERIFY(!parseCount(u"1e3"_s));
        QCOMPARE(*parseCount(u"20"_s), 20);
    }

    void tokens_data()
    {
        QTest::addColumn<QByteArray>("token");
        QTest::addColumn<int>("error");
        // Secret and time must be the same as in tokens(), or the rows expected to pass would fail
        // there.
        const Jwt jwt("0123456789abcdef0123456789abcdef");
        const qint64 now = 1'800'000'000;
        const QByteArray good = jwt.sign(QJsonObject{{u"role"_s, u"anon"_s}, {u"exp"_s, double(now + 60)}});
        const QList<QByteArray> parts = good.split('.');
        // Reuses the valid payload under a header naming no algorithm, with an empty signature
        // after the last dot.
        const QByteArray none = base64Url(R"({"alg":"none"})") + '.' + parts[1] + '.';
        // The old signature does not fit the changed header, so expecting BadAlgorithm also fixes
        // the order: the algorithm is checked before the signature.
        const QByteArray hs512 = base64Url(R"({"alg":"HS512"})") + '.' + parts[1] + '.' + parts[2];
        QTest::newRow("valid") << good << int(Jwt::Error::None);
        QTest::newRow("alg none") << none << int(Jwt::Error::BadAlgorithm);
        QTest::newRow("other algorithm") << hs512 << int(Jwt::Error::BadAlgorithm);
        QTest::newRow("other key")
            << Jwt("another-secret-another-secret-xx").sign(QJsonObject{{u"exp"_s, double(now + 60)}})
            << int(Jwt::Error::BadSignature);
        // This row and the next enclose the tolerance for clock differences: 31 seconds past
        // expiry is refused, 29 is accepted.
        QTest::newRow("expired beyond skew")
            << jwt.sign(QJsonObject{{u"exp"_s, double(now - 31)}}) << int(Jwt::Error::Expired);
        QTest::newRow("expired within skew")
            << jwt.sign(QJsonObject{{u"exp"_s, double(now - 29)}}) << int(Jwt::Error::None);
        // A correct signature is not enough; a token without exp is refused instead of being valid
        // for ever.
        QTest::newRow("no expiry") << jwt.sign(QJsonObject{{u"role"_s, u"anon"_s}}) << int(Jwt::Error::MissingExpiry);
        QTest::newRow("two parts") << QByteArray("abc.def") << int(Jwt::Error::Malformed);
    }

    void tokens()
    {
        QFETCH(QByteArray, token);
        QFETCH(int, error);
        const Jwt jwt("0123456789abcdef0123456789abcdef");
        QCOMPARE(int(jwt.verify(token, nullptr, 1'800'000'000)), error);
    }

    void rateLimiterWindows()
    {
        qint64 now = 0;
        // The clock captures now by reference, so assigning to now moves time for the limiter
        // without waiting.
        RateLimiter limiter([&] { return now; });
        limiter.setLimit(u"signup"_s, 2, 1000);
        QVERIFY(limiter.allow(u"signup"_s, u"1.2.3.4"_s));
        QVERIFY(limiter.allow(u"signup"_s, u"1.2.3.4"_s));
        QVERIFY(!limiter.allow(u"signup"_s, u"1.2.3.4"_s));
        QVERIFY(limiter.allow(u"signup"_s, u"5.6.7.8"_s)); // per client
        QVERIFY(limiter.allow(u"token"_s, u"1.2.3.4"_s));  // buckets without a limit are open
        now = 999;
        QVERIFY(!limiter.allow(u"signup"_s, u"1.2.3.4"_s));
        // With a window of 1000 ms the refusal at 999 is the last one. The calls refused in
        // between did not extend the window.
        now = 1000;
        QVERIFY(limiter.allow(u"signup"_s, u"1.2.3.4"_s)); // a new window
    }

    void failureLimitCountsOnlyFailures()
    {
        qint64 now = 0;
        RateLimiter limiter([&] { return now; });
        limiter.setLimit(u"account"_s, 2, 1000);
        // exceeded() asks without recording anything, and count() records. The account is over its
        // limit as soon as the count reaches 2, not when it passes it.
        QVERIFY(!limiter.exceeded(u"account"_s, u"a@example.com"_s));
        limiter.count(u"account"_s, u"a@example.com"_s);
        limiter.count(u"account"_s, u"a@example.com"_s);
        QVERIFY(limiter.exceeded(u"account"_s, u"a@example.com"_s));
        QVERIFY(!limiter.exceeded(u"account"_s, u"b@example.com"_s));
        now = 1000;
        QVERIFY(!limiter.exceeded(u"account"_s, u"a@example.com"_s));
    }

    void reconnectsBackOff()
    {
        // A database that is not there: attempts pause 100 ms, doubling up to 2 s, whatever
        // the number of requests in between.
        QTemporaryDir dir;
        qint64 now = 0;
        Db db(Db::Params{dir.path(), 5432, u"postgres"_s, u"nobody"_s, QString()}, [&] { return now; });
        // Pairs of time and total attempts so far. Attempts fall at 0, 100, 300, 700, 1500, 3100,
        // 5100 and 7100 ms, with pauses of 100, 200, 400, 800, 1600, 2000 and 2000; the sixth
        // would double to 3200 but is capped. Times 99, 299 and 5099 lie 1 ms before an attempt is
        // due.
        const QList<QPair<qint64, int>> steps{{0, 1},    {99, 1},   {100, 2},  {299, 2},  {300, 3}, {700, 4},
                                              {1500, 5}, {3100, 6}, {5099, 6}, {5100, 7}, {7100, 8}};
        for (const auto &[at, attempts] : steps) {
            now = at;
            // Fifty calls at the same instant may add at most one attempt, since the pause counts
            // from the clock and not from the number of calls.
            for (int i = 0; i < 50; ++i)
                QVERIFY(!db.ensureOpen(nullptr));
            QCOMPARE(db.connectAttempts(), attempts);
        }
    }

    void placeholders_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("numbered");
        QTest::newRow("in order") << u"select ? + ?"_s << u"select $1 + $2"_s;
        // The question mark inside quotes is neither replaced nor counted, so the first real
        // placeholder is still $1.
        QTest::newRow("quoted text kept") << u"select '?', ?"_s << u"select '?', $1"_s;
        QTest::newRow("quoted name kept")
            << u"select \"a?\" from t where x = ?"_s << u"select \"a?\" from t where x = $1"_s;
        // A doubled quote does not end the text, so the first question mark remains part of it.
        QTest::newRow("doubled quote inside text") << u"select 'it''s ?', ?"_s << u"select 'it''s ?', $1"_s;
        QTest::newRow("none") << u"select 1"_s << u"select 1"_s;
    }

    void placeholders()
    {
        QFETCH(QString, sql);
        QFETCH(QString, numbered);
        QCOMPARE(numberPlaceholders(sql), numbered);
    }

    void headerValuesCannotSplitTheHeaderBlock_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("sent");
        QTest::newRow("plain") << QByteArray("tidelark://login-callback#a=1") << true;
        QTest::newRow("CR LF") << QByteArray("x\r\nSet-Cookie: a=1") << false;
        QTest::newRow("LF") << QByteArray("x\nSet-Cookie: a=1") << false;
        QTest::newRow("CR") << QByteArray("x\ry") << false;
        // The explicit length is needed because the constructor would otherwise stop at the NUL
        // and pass just "x".
        QTest::newRow("NUL") << QByteArray("x\0y", 3) << false;
    }

    void headerValuesCannotSplitTheHeaderBlock()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, sent);
        const QByteArray out = HttpListener::serialize(Reply::redirect(303, QString::fromLatin1(value)), false, false);
        const QByteArray head = out.left(out.indexOf("\r\n\r\n"));
        QCOMPARE(head.contains(QByteArray("Location: " + value)), sent);
        QVERIFY(!head.contains("Set-Cookie"));
        // A value with a forbidden character costs the whole reply, which becomes a 500; the
        // header is not merely left out.
        QCOMPARE(out.startsWith("HTTP/1.1 303"), sent);
        if (!sent)
            QVERIFY(out.startsWith("HTTP/1.1 500"));
    }

    void logFileIsMovedAsideWhenFull()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"server.log"_s);
        LogFile log(path, 100);
        QVERIFY(log.open(nullptr));
        const QByteArray line = QByteArray(39, 'x') + '\n';
        for (int i = 0; i < 7; ++i)
            log.write(line);
        // 7 lines of 40 bytes with room for 2 per file: the last one here, the two before in .1.
        QFile current(path), previous(path + u".1"_s);
        // The log is still open here, so written lines must already be readable in the file
        // without closing it.
        QVERIFY(current.open(QIODevice::ReadOnly) && previous.open(QIODevice::ReadOnly));
        QCOMPARE(current.readAll(), line);
        QCOMPARE(previous.readAll(), line + line);
        QVERIFY(!QFile::exists(path + u".2"_s));
    }
};

QTEST_GUILESS_MAIN(TestBackendQuery)
#include "tst_backend_query.moc"
