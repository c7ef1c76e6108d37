// The local backend's data API and storage over real HTTP.
#include "backendharness.h"

#include <QTcpSocket>

using namespace backendtest;
using namespace Qt::Literals::StringLiterals;

namespace {

// Encodes everything except letters, digits and "-._~", so braces, quotes, commas and "&" inside a
// filter value reach the server as data. "Science & Space" becomes "Science%20%26%20Space"; a bare
// "&" would end the query parameter early. The result is plain ASCII, which is why callers widen
// it with fromLatin1.
QByteArray enc(const QString &text)
{
    return QUrl::toPercentEncoding(text);
}

// Keeps the order of the answer, so ordering() can compare it directly while filters() sorts it
// first. An element without a title still adds an empty string, so the size equals the number of
// rows returned.
QStringList titles(const Response &r)
{
    QStringList out;
    for (const auto &v : r.array())
        out << v.toObject().value(u"title"_s).toString();
    return out;
}

// Raw request line, so no client library can tidy the path before it is sent.
QByteArray rawGet(const QByteArray &path)
{
    // The URL serves only for host and port. The path goes out byte for byte as given, since QUrl
    // or an HTTP client could resolve ".." or re-encode it. An empty result means that no
    // connection or no answer came.
    const QUrl base(env().url);
    QTcpSocket socket;
    socket.connectToHost(base.host(), quint16(base.port()));
    if (!socket.waitForConnected(5000))
        return {};
    // The blank line at the end closes the request; without it the server would go on waiting for
    // headers.
    socket.write("GET " + path + " HTTP/1.1\r\nHost: " + base.host().toUtf8() + ":" + QByteArray::number(base.port())
                 + "\r\nConnection: close\r\n\r\n");
    // Read until the whole answer (headers plus Content-Length bytes) is in.
    QByteArray out;
    // Each wait has its own five seconds. The loop also ends when the peer closes or falls silent,
    // and then returns whatever has arrived so far.
    while (socket.waitForReadyRead(5000)) {
        out += socket.readAll();
        // An answer can come in several pieces, so the end of the headers is searched again after
        // each read.
        const qsizetype end = out.indexOf("\r\n\r\n");
        if (end < 0)
            continue;
        // Stays 0 when there is no Content-Length, and reading then stops once the headers are
        // complete. The name with its colon is 15 characters long, hence mid(15), and trimmed()
        // drops the "\r" that splitting on "\n" leaves behind.
        qsizetype length = 0;
        for (const QByteArray &line : out.left(end).split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        // The 4 is the blank line's "\r\n\r\n". With headers ending at 120 and a length of 50,
        // reading stops at 174 bytes.
        if (out.size() >= end + 4 + length)
            break;
    }
    return out;
}

} // namespace

// Qt Test runs initTestCase() first and cleanupTestCase() last, and calls a test once for each row
// of its _data function. The article tests share the four rows inserted at the start and count on
// none of them changing, so a test that adds or alters marked articles would upset the expected
// lists elsewhere.
class TestBackendRest : public QObject
{
    Q_OBJECT

    Http m_http;
    QString m_marker; // a category only this run's rows carry
    // Headers of the service role, used here only to insert and delete the articles; the tests
    // themselves call anonymously or as a signed-in user.
    QList<QPair<QByteArray, QByteArray>> m_service;

    // "cs" means that the array contains the given elements, so a row with further categories
    // still matches. The braces form an array literal and are encoded, giving
    // "categories=cs.%7Bzz-test-...%7D".
    QString markerFilter() const { return u"categories=cs."_s + QString::fromLatin1(enc(u"{"_s + m_marker + u"}"_s)); }

private slots:
    void initTestCase()
    {
        REQUIRE_BACKEND();
        // Ten random hex digits keep the rows of separate runs on the same database apart.
        m_marker = u"zz-test-"_s + QUuid::createUuid().toString(QUuid::Id128).left(10);
        m_service = {{"Authorization", bearer(env().serviceKey)}, {"apikey", env().serviceKey}};
        // Builds one article from defaults, then the extra categories, then the fields in `more`.
        // That order matters, because a later insert replaces an earlier value.
        auto row = [&](const QString &title, const QJsonArray &extraCats, const QJsonValue &importance,
                       const QJsonObject &more) {
            QJsonObject o{{u"title"_s, title},
                          {u"summary"_s, u"s"_s},
                          {u"categories"_s, QJsonArray{m_marker}},
                          {u"importance_score"_s, importance},
                          {u"audio_url_en"_s, u"http://example.com/a.mp3"_s},
                          {u"audio_url_uk"_s, u"http://example.com/u.mp3"_s},
                          {u"regions"_s, QJsonArray{u"Asia"_s}},
                          {u"tags"_s, u"news"_s}};
            QJsonArray categories{m_marker};
            for (const auto &c : extraCats)
                categories.append(c);
            // Replaces the one-element array set above; the marker stays in it, or markerFilter()
            // would miss the row.
            o.insert(u"categories"_s, categories);
            // Overrides as well as adds: the gamma row turns its region from Asia to Europe and
            // sets its Ukrainian audio to null this way.
            for (auto it = more.begin(); it != more.end(); ++it)
                o.insert(it.key(), it.value());
            return o;
        };
        // The values are chosen for the expectations below: scores 5, null, 9 and 1, one hot row,
        // one row without Ukrainian audio, and titles with a comma, quotes and parentheses that
        // test how lists are parsed. Changing one means checking the filter, ordering,
        // single-object and feed cases.
        const QJsonArray rows{
            row(u"alpha"_s, {u"Sports"_s}, 5, {{u"source_name"_s, u"O'Brien (Ltd)"_s}}),
            row(u"beta, with comma"_s, {u"Science & Space"_s}, QJsonValue::Null, {{u"tags"_s, u"original"_s}}),
            row(u"gamma \"quoted\""_s, {}, 9,
                {{u"regions"_s, QJsonArray{u"Europe"_s}}, {u"audio_url_uk"_s, QJsonValue::Null}}),
            row(u"delta (parens)"_s, {u"World News"_s}, 1, {{u"is_hot"_s, true}}),
        };
        // The rows don't all have the same keys, so `columns` names the whole set and
        // "missing=default" fills the gaps with column defaults instead of null. Only delta sets
        // is_hot; a null in the others would sort ahead of true in the descending "two keys" case.
        const Response r = m_http.send("POST",
                                       u"/rest/v1/articles?columns=%22title%22,%22summary%22,%22categories%22,"
                                       "%22importance_score%22,%22audio_url_en%22,%22audio_url_uk%22,%22regions%22,"
                                       "%22tags%22,%22source_name%22,%22is_hot%22"_s,
                                       QJsonDocument(rows).toJson(),
                                       m_service + QList<QPair<QByteArray, QByteArray>>{{"Prefer", "missing=default"}});
        QVERIFY2(r.status == 201, r.body.constData());
    }

    void cleanupTestCase()
    {
        // Runs even if initTestCase() stopped early. With an empty marker the filter would be
        // "cs.{}", which every non-null array satisfies, and the delete would reach far beyond
        // this run's rows.
        if (!m_marker.isEmpty() && env().ok)
            m_http.send("DELETE", u"/rest/v1/articles?"_s + markerFilter(), {}, m_service);
    }

    // Each query is added to the marker filter by filters(), so the expected titles are drawn from
    // the four rows alone. For a status other than 200 the list is left empty and isn't compared.
    void filters_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("expected"); // sorted titles
        // Must stay in sorted order, as filters() sorts what it gets. all.mid(1) then means every
        // row but alpha.
        const QStringList all{u"alpha"_s, u"beta, with comma"_s, u"delta (parens)"_s, u"gamma \"quoted\""_s};
        QTest::newRow("eq") << u"title=eq.alpha"_s << 200 << QStringList{u"alpha"_s};
        QTest::newRow("neq") << u"title=neq.alpha"_s << 200 << all.mid(1);
        // Scores 5 and 9 pass; beta's null compares as neither true nor false and drops out.
        QTest::newRow("gt") << u"importance_score=gt.4"_s << 200 << QStringList{u"alpha"_s, u"gamma \"quoted\""_s};
        // Two conditions on the same column must both hold: 1 and 5 lie on the inclusive bounds, 9
        // is above them.
        QTest::newRow("gte and lte") << u"importance_score=gte.1&importance_score=lte.5"_s << 200
                                     << QStringList{u"alpha"_s, u"delta (parens)"_s};
        QTest::newRow("lt") << u"importance_score=lt.5"_s << 200 << QStringList{u"delta (parens)"_s};
        QTest::newRow("is null") << u"importance_score=is.null"_s << 200 << QStringList{u"beta, with comma"_s};
        QTest::newRow("not is null") << u"importance_score=not.is.null"_s << 200
                                     << QStringList{u"alpha"_s, u"delta (parens)"_s, u"gamma \"quoted\""_s};
        QTest::newRow("is true") << u"is_hot=is.true"_s << 200 << QStringList{u"delta (parens)"_s};
        // The double quotes keep the comma and parentheses inside one element; without them "beta,
        // with comma" would be read as two.
        QTest::newRow("in with comma and parentheses")
            << u"title=in.%1"_s.arg(QString::fromLatin1(enc(u"(\"beta, with comma\",\"delta (parens)\")"_s))) << 200
            << QStringList{u"beta, with comma"_s, u"delta (parens)"_s};
        // After C++ unescaping the element reads "gamma \"quoted\"" with backslashes, which the
        // server must remove to match the title. The unquoted alpha shows that both forms can
        // share a list.
        QTest::newRow("in with escaped quotes")
            << u"title=in.%1"_s.arg(QString::fromLatin1(enc(u"(\"gamma \\\"quoted\\\"\",alpha)"_s))) << 200
            << QStringList{u"alpha"_s, u"gamma \"quoted\""_s};
        QTest::newRow("not in") << u"title=not.in.(alpha)"_s << 200 << all.mid(1);
        // An empty list is a valid filter that matches nothing, not an error.
        QTest::newRow("empty in") << u"title=in.()"_s << 200 << QStringList{};
        // "ov" needs only one shared element: alpha has Sports and delta has World News.
        QTest::newRow("ov with quoted element")
            << u"categories=ov.%1"_s.arg(QString::fromLatin1(enc(u"{Sports,\"World News\"}"_s))) << 200
            << QStringList{u"alpha"_s, u"delta (parens)"_s};
        // Unencoded, the "&" would split the value into two query parameters.
        QTest::newRow("cs with ampersand")
            << u"categories=cs.%1"_s.arg(QString::fromLatin1(enc(u"{\"Science & Space\"}"_s))) << 200
            << QStringList{u"beta, with comma"_s};
        // The asterisk stands for any run of characters, so "%" needn't be encoded in the URL.
        QTest::newRow("like") << u"title=like.*comma*"_s << 200 << QStringList{u"beta, with comma"_s};
        QTest::newRow("ilike") << u"title=ilike.*ALPHA*"_s << 200 << QStringList{u"alpha"_s};
        // "+" in a query decodes to a blank, so this equals "delta (parens)".
        QTest::newRow("plus is a blank") << u"title=eq.delta+(parens)"_s << 200 << QStringList{u"delta (parens)"_s};
        QTest::newRow("value with quote and parentheses")
            << u"source_name=eq.%1"_s.arg(QString::fromLatin1(enc(u"O'Brien (Ltd)"_s))) << 200
            << QStringList{u"alpha"_s};
        // The whole text is compared with the title. No row has that title, so the answer is 200
        // with no rows, not all four.
        QTest::newRow("SQL in a value is a value")
            << u"title=eq.%1"_s.arg(QString::fromLatin1(enc(u"alpha' or '1'='1"_s))) << 200 << QStringList{};
        QTest::newRow("statement in a value is a value")
            << u"title=eq.%1"_s.arg(QString::fromLatin1(enc(u"x'); drop table public.articles; --"_s))) << 200
            << QStringList{};
        // A name can't be bound as a value the way a filter operand can, so anything that isn't a
        // known column has to be refused with 400.
        QTest::newRow("statement in a column name")
            << u"%1=eq.1"_s.arg(QString::fromLatin1(enc(u"title;drop table public.articles"_s))) << 400
            << QStringList{};
        // Quoted names are accepted in the `columns` parameter of the insert above, but not as a
        // filter key.
        QTest::newRow("quoted column name") << u"%22title%22=eq.alpha"_s << 400 << QStringList{};
        QTest::newRow("unknown column") << u"nope=eq.1"_s << 400 << QStringList{};
        QTest::newRow("unknown operator") << u"title=xx.1"_s << 400 << QStringList{};
        // Only the part before the first dot is the operator; "1 or 1=1" is the value, which
        // matches no title.
        QTest::newRow("operator injection")
            << u"title=%1"_s.arg(QString::fromLatin1(enc(u"eq.1 or 1=1"_s))) << 200 << QStringList{};
        // The text can't be converted to the type of the id column, which is the caller's error
        // and so a 400.
        QTest::newRow("bad literal") << u"id=eq.not-a-uuid"_s << 400 << QStringList{};
        QTest::newRow("order injection") << u"order=%1"_s.arg(QString::fromLatin1(enc(u"title;select 1"_s))) << 400
                                         << QStringList{};
        QTest::newRow("select injection")
            << u"select=%1"_s.arg(QString::fromLatin1(enc(u"title,(select 1)"_s))) << 400 << QStringList{};
        QTest::newRow("negative limit") << u"limit=-1"_s << 400 << QStringList{};
    }

    void filters()
    {
        QFETCH(QString, query);
        QFETCH(int, status);
        QFETCH(QStringList, expected);
        // A case that brings its own select must be the only one in the query, or the server might
        // read the harmless one instead.
        const QString select = query.startsWith(u"select="_s) ? QString() : u"select=title&"_s;
        const Response r = m_http.get(u"/rest/v1/articles?"_s + select + markerFilter() + u'&' + query);
        QCOMPARE(r.status, status);
        // Clients read these four keys from an error body, so each refusal has to carry them all.
        if (status != 200) {
            QVERIFY(r.object().contains(u"code"_s) && r.object().contains(u"message"_s));
            QVERIFY(r.object().contains(u"details"_s) && r.object().contains(u"hint"_s));
            return;
        }
        // No order was requested, so the server may return the rows in any sequence.
        QStringList got = titles(r);
        got.sort();
        QCOMPARE(got, expected);
        // Whatever the filter held, the table is still there and whole.
        QCOMPARE(titles(m_http.get(u"/rest/v1/articles?select=title&"_s + markerFilter())).size(), 4);
    }

    // Null placement is the main point: a descending sort puts nulls first unless told otherwise,
    // as PostgreSQL ranks null above every value.
    void ordering_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<QStringList>("expected");
        // Scores 9, 5, 1, then the null of beta.
        QTest::newRow("desc nulls last") << u"importance_score.desc.nullslast"_s
                                         << QStringList{u"gamma \"quoted\""_s, u"alpha"_s, u"delta (parens)"_s,
                                                        u"beta, with comma"_s};
        QTest::newRow("desc (nulls first by default)")
            << u"importance_score.desc"_s
            << QStringList{u"beta, with comma"_s, u"gamma \"quoted\""_s, u"alpha"_s, u"delta (parens)"_s};
        QTest::newRow("asc nulls first") << u"importance_score.asc.nullsfirst"_s
                                         << QStringList{u"beta, with comma"_s, u"delta (parens)"_s, u"alpha"_s,
                                                        u"gamma \"quoted\""_s};
        // Only delta is hot; the other three tie on the first key and fall back to title order.
        QTest::newRow("two keys") << u"is_hot.desc,title.asc"_s
                                  << QStringList{u"delta (parens)"_s, u"alpha"_s, u"beta, with comma"_s,
                                                 u"gamma \"quoted\""_s};
    }

    void ordering()
    {
        QFETCH(QString, order);
        QFETCH(QStringList, expected);
        const Response r = m_http.get(u"/rest/v1/articles?select=title&"_s + markerFilter() + u"&order="_s + order);
        QCOMPARE(r.status, 200);
        // Compared unsorted, since the sequence is what is being tested.
        QCOMPARE(titles(r), expected);
        // Skips one row and takes two, which must match the same slice of the full list. For "desc
        // nulls last" that is alpha and delta.
        const Response paged = m_http.get(u"/rest/v1/articles?select=title&"_s + markerFilter() + u"&order="_s + order
                                          + u"&limit=2&offset=1"_s);
        QCOMPARE(titles(paged), expected.mid(1, 2));
    }

    // `rows` is the count that the error details must report; for the successful case it isn't
    // checked.
    void singleObject_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("rows");
        QTest::newRow("no row") << u"title=eq.nothing"_s << 406 << 0;
        QTest::newRow("one row") << u"title=eq.alpha"_s << 200 << 1;
        // Alpha with 5 and gamma with 9 both match, one too many for a single object.
        QTest::newRow("two rows") << u"importance_score=gt.4"_s << 406 << 2;
    }

    void singleObject()
    {
        QFETCH(QString, filter);
        QFETCH(int, status);
        QFETCH(int, rows);
        // This media type asks for a bare object in place of an array, which is possible only when
        // exactly one row matches.
        const Response r = m_http.get(u"/rest/v1/articles?select=title&"_s + markerFilter() + u'&' + filter,
                                      {{"Accept", "application/vnd.pgrst.object+json"}});
        QCOMPARE(r.status, status);
        if (status == 200) {
            QVERIFY(r.json().isObject());
            QCOMPARE(r.object().value(u"title"_s).toString(), u"alpha"_s);
            // A prefix check, so a parameter such as a charset may follow the type.
            QVERIFY(r.header("content-type").startsWith("application/vnd.pgrst.object+json"));
        } else {
            // No row and several rows share this code, so only the details text tells them apart.
            QCOMPARE(r.object().value(u"code"_s).toString(), u"PGRST116"_s);
            QCOMPARE(r.object().value(u"details"_s).toString(), u"The result contains %1 rows"_s.arg(rows));
        }
    }

    // Follows one saved story and one profile through the calls of two users and an anonymous
    // caller. The steps build on each other: A's row must exist while B tries to reach it and is
    // removed only at the end.
    void rowLevelSecurity()
    {
        const auto a = confirmedUser(m_http, u"rls-a"_s);
        const auto b = confirmedUser(m_http, u"rls-b"_s);
        QVERIFY(a && b);
        // Read without a token, which also relies on articles being open to anonymous readers.
        const QString article = m_http.get(u"/rest/v1/articles?select=id&title=eq.alpha&"_s + markerFilter())
                                    .array()
                                    .at(0)
                                    .toObject()
                                    .value(u"id"_s)
                                    .toString();
        QVERIFY(!article.isEmpty());
        const QList<QPair<QByteArray, QByteArray>> asA{{"Authorization", bearer(a->accessToken)}};
        const QList<QPair<QByteArray, QByteArray>> asB{{"Authorization", bearer(b->accessToken)}};
        // Both owner columns get the same user, so a refusal below comes from who sends the row,
        // not from a mismatch between the columns.
        auto saveRow = [&](const QString &owner) {
            return QJsonDocument(
                QJsonObject{{u"profile_id"_s, owner}, {u"user_id"_s, owner}, {u"article_id"_s, article}});
        };

        QCOMPARE(m_http.post(u"/rest/v1/saved_articles"_s, saveRow(a->userId), asA).status, 201);
        // Saving the same story twice breaks a unique constraint; 23505 is PostgreSQL's code for
        // that, passed on with status 409.
        const Response duplicate = m_http.post(u"/rest/v1/saved_articles"_s, saveRow(a->userId), asA);
        QCOMPARE(duplicate.status, 409);
        QCOMPARE(duplicate.object().value(u"code"_s).toString(), u"23505"_s);
        QVERIFY(duplicate.object()
                    .value(u"message"_s)
                    .toString()
                    .startsWith(u"duplicate key value violates unique constraint"_s));

        // B sees none of A's rows, cannot save in A's name and cannot delete A's row.
        QCOMPARE(m_http.get(u"/rest/v1/saved_articles?select=id"_s, asB).array().size(), 0);
        // A's id sent with B's token. The expected code is 42501, a missing privilege, and not the
        // duplicate error that A's existing row could also cause.
        const Response forged = m_http.post(u"/rest/v1/saved_articles"_s, saveRow(a->userId), asB);
        QCOMPARE(forged.status, 403);
        QCOMPARE(forged.object().value(u"code"_s).toString(), u"42501"_s);
        // Rows hidden from B simply don't match, so the delete succeeds on nothing and answers
        // 204. The status proves little, hence the read as A that follows.
        QCOMPARE(m_http.send("DELETE", u"/rest/v1/saved_articles?profile_id=eq."_s + a->userId, {}, asB).status, 204);
        QCOMPARE(m_http.get(u"/rest/v1/saved_articles?select=id"_s, asA).array().size(), 1);

        // Profiles: each user reaches only their own row.
        const QList<QPair<QByteArray, QByteArray>> upsert{{"Prefer", "resolution=merge-duplicates"}};
        // 201 shows that the profile is created here; a merge into an existing one answers 200, as
        // upsertMerges() checks.
        QCOMPARE(m_http
                     .post(u"/rest/v1/profiles"_s,
                           QJsonDocument(QJsonObject{{u"id"_s, a->userId}, {u"name"_s, u"A"_s}}), asA + upsert)
                     .status,
                 201);
        QCOMPARE(m_http.get(u"/rest/v1/profiles?select=id&id=eq."_s + a->userId, asB).array().size(), 0);
        // As with the delete, 204 only says that no error occurred. The name read back below shows
        // whether anything changed.
        QCOMPARE(m_http
                     .send("PATCH", u"/rest/v1/profiles?id=eq."_s + a->userId,
                           QJsonDocument(QJsonObject{{u"name"_s, u"hijacked"_s}}).toJson(), asB)
                     .status,
                 204);
        QCOMPARE(m_http
                     .post(u"/rest/v1/profiles"_s,
                           QJsonDocument(QJsonObject{{u"id"_s, a->userId}, {u"name"_s, u"B"_s}}), asB)
                     .status,
                 403);
        // Still "A" after both the PATCH and the POST by B, which is the real proof that neither
        // took effect.
        QCOMPARE(m_http.get(u"/rest/v1/profiles?select=name&id=eq."_s + a->userId, asA)
                     .array()
                     .at(0)
                     .toObject()
                     .value(u"name"_s)
                     .toString(),
                 u"A"_s);

        // Anonymous callers write nothing.
        const Response anonSave = m_http.post(u"/rest/v1/saved_articles"_s, saveRow(a->userId));
        // The same code 42501 as for B, but 401 in place of 403, because no user is signed in.
        QCOMPARE(anonSave.status, 401);
        QCOMPARE(anonSave.object().value(u"code"_s).toString(), u"42501"_s);
        QCOMPARE(m_http.post(u"/rest/v1/articles"_s, QJsonDocument(QJsonObject{{u"title"_s, u"spam"_s}})).status, 401);
        QCOMPARE(m_http.get(u"/rest/v1/saved_articles?select=id"_s).array().size(), 0);

        // A removes its own row.
        QCOMPARE(m_http.send("DELETE", u"/rest/v1/saved_articles?article_id=eq."_s + article, {}, asA).status, 204);
        QCOMPARE(m_http.get(u"/rest/v1/saved_articles?select=id"_s, asA).array().size(), 0);
    }

    // Sends three upserts for one profile: the first creates it, the second adds a field, the
    // third renames it without asking for the row back.
    void upsertMerges()
    {
        const auto u = confirmedUser(m_http, u"upsert"_s);
        QVERIFY(u);
        // "return=representation" makes the server answer with the stored row, which the checks
        // after the second call read.
        const QList<QPair<QByteArray, QByteArray>> h{{"Authorization", bearer(u->accessToken)},
                                                     {"Prefer", "resolution=merge-duplicates,return=representation"}};
        const Response first = m_http.post(
            u"/rest/v1/profiles?on_conflict=id"_s,
            QJsonDocument(QJsonObject{
                {u"id"_s, u->userId}, {u"name"_s, u"Kim"_s}, {u"selected_categories"_s, QJsonArray{u"Sports"_s}}}),
            h);
        QCOMPARE(first.status, 201);
        const Response second =
            m_http.post(u"/rest/v1/profiles?on_conflict=id"_s,
                        QJsonDocument(QJsonObject{{u"id"_s, u->userId}, {u"preferred_region"_s, u"Asia"_s}}), h);
        // 200 in place of 201 tells the caller that an existing row was merged. Only the region
        // was sent, so the name and categories from the first call must survive.
        QCOMPARE(second.status, 200);
        const QJsonObject row = second.array().at(0).toObject();
        QCOMPARE(row.value(u"name"_s).toString(), u"Kim"_s);
        QCOMPARE(row.value(u"preferred_region"_s).toString(), u"Asia"_s);
        QCOMPARE(row.value(u"selected_categories"_s).toArray(), QJsonArray{u"Sports"_s});
        // Without on_conflict the merge still finds the row by its id, and without
        // "return=representation" the body stays empty.
        const Response minimal = m_http.post(
            u"/rest/v1/profiles"_s, QJsonDocument(QJsonObject{{u"id"_s, u->userId}, {u"name"_s, u"Kim2"_s}}),
            {{"Authorization", bearer(u->accessToken)}, {"Prefer", "resolution=merge-duplicates"}});
        QCOMPARE(minimal.status, 200);
        QVERIFY(minimal.body.isEmpty());
    }

    void procedureCall()
    {
        // The marker as the only category limits the feed to this run's four rows, well under the
        // limit of 10, so the sizes can be checked exactly.
        auto feed = [&](const QString &lang, const QString &region) {
            return m_http.post(u"/rest/v1/rpc/get_user_feed"_s,
                               QJsonDocument(QJsonObject{{u"p_user_id"_s, QJsonValue::Null},
                                                         {u"p_user_lang"_s, lang},
                                                         {u"p_user_region"_s, region},
                                                         {u"p_categories"_s, QJsonArray{m_marker}},
                                                         {u"p_limit"_s, 10}}));
        };
        const Response en = feed(u"en"_s, u"Europe"_s);
        QCOMPARE(en.status, 200);
        const QStringList enTitles = titles(en);
        QCOMPARE(enTitles.size(), 4);
        QCOMPARE(enTitles.first(), u"gamma \"quoted\""_s); // the listener's region comes first
        QCOMPARE(en.array().at(0).toObject().size(), 29);  // articles-shaped rows
        // A full locale such as "uk-UA" must select the Ukrainian audio just as a bare language
        // code would. Gamma has none, which leaves three of the four rows.
        const QStringList ukTitles = titles(feed(u"uk-UA"_s, QString()));
        QVERIFY(!ukTitles.contains(u"gamma \"quoted\""_s)); // no Ukrainian narration
        QCOMPARE(ukTitles.size(), 3);
        // A function is looked up by its name together with its argument names, so an unknown
        // argument gives 404 as an unknown function does.
        const Response unknownArg =
            m_http.post(u"/rest/v1/rpc/get_user_feed"_s, QJsonDocument(QJsonObject{{u"p_nope"_s, 1}}));
        QCOMPARE(unknownArg.status, 404);
        QCOMPARE(unknownArg.object().value(u"code"_s).toString(), u"PGRST202"_s);
        QCOMPARE(m_http.post(u"/rest/v1/rpc/no_such_function"_s, QJsonDocument(QJsonObject{})).status, 404);
        // Through GET: a read-only call with arguments in the query and filters on the result.
        const Response viaGet =
            m_http.get(u"/rest/v1/rpc/get_user_feed?p_user_lang=en&p_categories=%1&select=title&title=eq.alpha"_s.arg(
                QString::fromLatin1(enc(u"{"_s + m_marker + u"}"_s))));
        // The arguments left out take their defaults, and title=eq.alpha narrows the rows the
        // function returned instead of being taken for an argument.
        QCOMPARE(viaGet.status, 200);
        QCOMPARE(titles(viaGet), QStringList{u"alpha"_s});
    }

    void storageRanges()
    {
        // Needs an article whose audio lies in the backend's own storage. This run's rows point to
        // example.com, so the data must already hold such a story.
        const QString url = m_http.get(u"/rest/v1/articles?select=audio_url_en&audio_url_en=like.*storage*&limit=1"_s)
                                .array()
                                .at(0)
                                .toObject()
                                .value(u"audio_url_en"_s)
                                .toString();
        QVERIFY2(url.startsWith(env().url + u"/storage/v1/object/public/"_s), qPrintable(url));
        // Cuts off the server address, as the request takes a path.
        const QString path = url.mid(env().url.size());
        const Response whole = m_http.send("GET", path, {}, {}, false);
        QCOMPARE(whole.status, 200);
        QCOMPARE(whole.header("content-type"), QByteArray("audio/mpeg"));
        QCOMPARE(whole.header("accept-ranges"), QByteArray("bytes"));
        // The full body is the reference for every partial answer below.
        const qsizetype size = whole.body.size();
        // The range cases need this: "bytes=100-" would have nothing to return from a shorter
        // file.
        QVERIFY(size > 100);

        // Both ends of a range are inclusive, so 0-9 is ten bytes. Content-Range adds the full
        // size after the slash.
        const Response head = m_http.send("GET", path, {}, {{"Range", "bytes=0-9"}}, false);
        QCOMPARE(head.status, 206);
        QCOMPARE(head.body, whole.body.left(10));
        QCOMPARE(head.header("content-range"), "bytes 0-9/" + QByteArray::number(size));
        // Without a start the number counts from the end: the last five bytes, not bytes 0 to 5.
        const Response tail = m_http.send("GET", path, {}, {{"Range", "bytes=-5"}}, false);
        QCOMPARE(tail.status, 206);
        QCOMPARE(tail.body, whole.body.right(5));
        // HEAD reports the size of the whole file but sends no body.
        const Response headOnly = m_http.send("HEAD", path, {}, {}, false);
        QCOMPARE(headOnly.status, 200);
        QCOMPARE(headOnly.header("content-length"), QByteArray::number(size));
        QVERIFY(headOnly.body.isEmpty());
        const Response open = m_http.send("GET", path, {}, {{"Range", "bytes=100-"}}, false);
        QCOMPARE(open.body, whole.body.mid(100));
        // Starts ten bytes past the end, where no part of the file can satisfy the range.
        const Response beyond =
            m_http.send("GET", path, {}, {{"Range", "bytes=" + QByteArray::number(size + 10) + "-"}}, false);
        QCOMPARE(beyond.status, 416);
        QCOMPARE(m_http.send("GET", u"/storage/v1/object/public/media/none.mp3"_s, {}, {}, false).status, 404);
    }

    // Each path tries to leave the public folder in another spelling: plain dots, %2e for a dot,
    // %2f for a slash, %5c for a backslash, and a double slash that leaves the bucket name empty.
    // Decoding before or after the path check would treat these differently, so each form needs
    // its own case.
    void storageStaysInItsFolder_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("dot dot") << QByteArray("/storage/v1/object/public/media/../../secrets/jwt_secret");
        QTest::newRow("encoded dots") << QByteArray("/storage/v1/object/public/%2e%2e/secrets/jwt_secret");
        QTest::newRow("encoded slash") << QByteArray("/storage/v1/object/public/media/..%2f..%2fsecrets%2fjwt_secret");
        QTest::newRow("bucket is dot dot") << QByteArray("/storage/v1/object/public/../secrets/jwt_secret");
        QTest::newRow("absolute") << QByteArray("/storage/v1/object/public//etc/passwd");
        QTest::newRow("backslash") << QByteArray("/storage/v1/object/public/media/..%5c..%5csecrets%5cjwt_secret");
    }

    void storageStaysInItsFolder()
    {
        QFETCH(QByteArray, path);
        const QByteArray answer = rawGet(path);
        // Must come first: an empty answer would pass all the "does not contain" checks below
        // without testing anything.
        QVERIFY2(!answer.isEmpty(), "the server answers");
        // Only the first line is searched for a status, since " 200 " could also turn up in a
        // header or body. Any refusal will do, whichever code it has.
        const QByteArray statusLine = answer.left(answer.indexOf("\r\n"));
        QVERIFY2(!statusLine.contains(" 200 ") && !statusLine.contains(" 206 "), statusLine.constData());
        // The file is found next to the mailbox folder. If it can't be opened, the content
        // comparison is skipped and the status check stands alone. Trimming matters, as a trailing
        // newline in the file would keep a leaked value from matching.
        QFile secret(env().mailbox + u"/../secrets/jwt_secret"_s);
        if (secret.open(QIODevice::ReadOnly))
            QVERIFY(!answer.contains(secret.readAll().trimmed()));
        // Text typical of /etc/passwd, the target of the "absolute" case.
        QVERIFY(!answer.contains("root:"));
    }
};

// Starts a QCoreApplication without a GUI, which gives the network classes an event loop on
// machines without a display. The .moc include below is needed because the Q_OBJECT class is
// defined in a .cpp file.
QTEST_GUILESS_MAIN(TestBackendRest)
#include "tst_backend_rest.moc"
