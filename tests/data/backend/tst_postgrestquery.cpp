/*
 * Checks the text that PostgrestQuery produces for filters, column lists, ordering and limits,
 * without sending anything. A table of rows feeds one test that builds a single filter, encodes
 * it, decodes it again and compares the pair with the expected operator text. The same test then
 * looks at the raw encoded bytes and passes them through QUrl, since a correct value could still
 * be damaged on its way into an address. A second test chains several calls and checks the order
 * of the resulting parameters.
 */
#include "data/backend/postgrestquery.h"

#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {
// Decoded key/value pairs of an encoded query string, in order.
QList<QPair<QString, QString>> decode(const QByteArray &query)
{
    QList<QPair<QString, QString>> out;
    for (const QByteArray &part : query.split('&')) {
        const qsizetype eq = part.indexOf('=');
        // Only the first '=' splits a part, so later ones stay in the value. fromPercentEncoding
        // leaves a plus sign as it is, so a plus that got lost or became a blank shows up in the
        // comparison.
        out.append({QUrl::fromPercentEncoding(part.left(eq)), QUrl::fromPercentEncoding(part.mid(eq + 1))});
    }
    return out;
}
} // namespace

class TestPostgrestQuery : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void filters_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected");

        QTest::newRow("eq plain") << u"eq"_s << QStringList{u"ua"_s} << u"eq.ua"_s;
        QTest::newRow("eq keeps plus") << u"eq"_s << QStringList{u"a+b@x.com"_s} << u"eq.a+b@x.com"_s;
        QTest::newRow("eq with & = #") << u"eq"_s << QStringList{u"a&b=c#d"_s} << u"eq.a&b=c#d"_s;
        QTest::newRow("eq with comma and parens") << u"eq"_s << QStringList{u"f(a,b)"_s} << u"eq.f(a,b)"_s;
        QTest::newRow("neq") << u"neq"_s << QStringList{u"x"_s} << u"neq.x"_s;
        QTest::newRow("gte timestamp with offset")
            << u"gte"_s << QStringList{u"2025-01-01T00:00:00+00:00"_s} << u"gte.2025-01-01T00:00:00+00:00"_s;
        QTest::newRow("not null") << u"notNull"_s << QStringList{} << u"not.is.null"_s;
        QTest::newRow("is null") << u"isNull"_s << QStringList{} << u"is.null"_s;
        QTest::newRow("ilike") << u"ilike"_s << QStringList{u"%original%"_s} << u"ilike.%original%"_s;
        QTest::newRow("in plain") << u"in"_s << QStringList{u"3"_s, u"7"_s} << u"in.(3,7)"_s;
        // List elements are quoted when they hold a comma, parenthesis, quote, backslash or dot,
        // and inner quotes and backslashes get a backslash in front. Compare the plain eq rows
        // above, where f(a,b) goes out unquoted because a single value has no list syntax to
        // protect.
        QTest::newRow("in reserved characters")
            << u"in"_s << QStringList{u"a,b"_s, u"f(x)"_s, u"say \"hi\""_s, u"back\\slash"_s, u"a.b"_s}
            << u"in.(\"a,b\",\"f(x)\",\"say \\\"hi\\\"\",\"back\\\\slash\",\"a.b\")"_s;
        // The empty element needs its quotes: without them a list of one empty string would read
        // the same as the empty list in the next row.
        QTest::newRow("in empty element and empty list") << u"in"_s << QStringList{u""_s} << u"in.(\"\")"_s;
        QTest::newRow("in nothing") << u"in"_s << QStringList{} << u"in.()"_s;
        QTest::newRow("overlaps plain") << u"ov"_s << QStringList{u"politics"_s, u"tech"_s} << u"ov.{politics,tech}"_s;
        // Array literals have other special characters than in-lists: blanks and braces need
        // quotes here, and the word NULL is quoted because PostgreSQL would otherwise read it as a
        // null element.
        QTest::newRow("overlaps quoted") << u"ov"_s
                                         << QStringList{u"science & tech"_s, u"a,b"_s, u"say \"hi\""_s, u"{x}"_s,
                                                        u"NULL"_s}
                                         << u"ov.{\"science & tech\",\"a,b\",\"say \\\"hi\\\"\",\"{x}\",\"NULL\"}"_s;
        QTest::newRow("overlaps parens need no quotes") << u"ov"_s << QStringList{u"f(x)"_s} << u"ov.{f(x)}"_s;
        QTest::newRow("contains") << u"cs"_s << QStringList{u"a b"_s} << u"cs.{\"a b\"}"_s;
    }

    // Kinds without their own branch, such as eq, neq and gte, go to filter() with the kind as the
    // operator name. That branch and ilike take args.first(), so their rows must have at least one
    // argument; the null checks and lists may have none.
    void filters()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        PostgrestQuery query(nullptr, u"articles"_s);
        const QString column = u"col"_s;
        if (kind == u"notNull"_s)
            query.notNull(column);
        else if (kind == u"isNull"_s)
            query.isNull(column);
        else if (kind == u"in"_s)
            query.inList(column, args);
        else if (kind == u"ov"_s)
            query.overlaps(column, args);
        else if (kind == u"cs"_s)
            query.contains(column, args);
        else if (kind == u"ilike"_s)
            query.ilike(column, args.first());
        else
            query.filter(column, kind, args.first());

        const QByteArray encoded = query.queryString();
        const auto pairs = decode(encoded);
        QCOMPARE(pairs.size(), 1);
        QCOMPARE(pairs.first().first, column);
        QCOMPARE(pairs.first().second, expected);
        // Nothing that a server would read as a separator or a blank survives unencoded.
        const QByteArray value = encoded.mid(encoded.indexOf('=') + 1);
        for (char c : QByteArray("&=+#, \"()"))
            QVERIFY2(!value.contains(c), encoded.constData());

        // A URL built from it sends the same bytes.
        QUrl url(u"http://127.0.0.1/rest/v1/articles"_s);
        // StrictMode makes QUrl refuse a malformed query instead of quietly repairing it, which
        // would hide an encoding mistake.
        url.setQuery(QString::fromLatin1(encoded), QUrl::StrictMode);
        const QByteArray sent = url.toEncoded();
        QCOMPARE(decode(sent.mid(sent.indexOf('?') + 1)), pairs);
    }

    void fullQueryInOrder()
    {
        PostgrestQuery query(nullptr, u"articles"_s);
        query.select(u"id, title ,created_at"_s)
            .notNull(u"audio_url_en"_s)
            .eq(u"is_hot"_s, u"true"_s)
            .order(u"created_at"_s, false)
            .order(u"published_at"_s, false)
            .order(u"title"_s, true, true)
            .limit(100);
        // Blanks around the selected columns are gone, and the three order() calls are joined into
        // one parameter in call order. Nulls sort last unless the third argument is true, as for
        // title.
        const QList<QPair<QString, QString>> expected{
            {u"select"_s, u"id,title,created_at"_s},
            {u"audio_url_en"_s, u"not.is.null"_s},
            {u"is_hot"_s, u"eq.true"_s},
            {u"order"_s, u"created_at.desc.nullslast,published_at.desc.nullslast,title.asc.nullsfirst"_s},
            {u"limit"_s, u"100"_s},
        };
        QCOMPARE(decode(query.queryString()), expected);
    }
};

QTEST_GUILESS_MAIN(TestPostgrestQuery)
#include "tst_postgrestquery.moc"
