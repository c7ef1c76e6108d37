// What a signed-in listener may write, over real HTTP against the local backend: content
// (stories and daily segments) is read-only, and a saved story belongs to its writer on both
// of its owner columns. Every refusal is checked in the data as well, read back as the
// service role, since a refused update or delete may also answer "nothing changed".
#include "backendharness.h"

using namespace backendtest;
using namespace Qt::Literals::StringLiterals;

namespace {

using Headers = QList<QPair<QByteArray, QByteArray>>;

Headers as(const Session &session)
{
    return {{"Authorization", bearer(session.accessToken)}};
}

} // namespace

class TestBackendRls : public QObject
{
    Q_OBJECT

    Http m_http;
    Headers m_service;
    QString m_marker;                 // title and category only this run's rows carry
    QHash<QString, QString> m_rowIds; // table -> the row this run put in as the service role
    std::optional<Session> m_listener;
    std::optional<Session> m_other;

    Response asService(const QByteArray &method, const QString &path, const QByteArray &body = {})
    {
        return m_http.send(method, path, body, m_service);
    }
    // The row as the service role sees it (no row-level security), or an empty object.
    QJsonObject stored(const QString &table, const QString &filter)
    {
        return asService("GET", u"/rest/v1/"_s + table + u"?select=*&"_s + filter).array().at(0).toObject();
    }
    static QByteArray json(const QJsonObject &object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_BACKEND();
        m_service = {{"Authorization", bearer(env().serviceKey)}, {"apikey", env().serviceKey}};
        m_marker = u"zz-rls-"_s + QUuid::createUuid().toString(QUuid::Id128).left(10);
        const Headers returning = m_service + Headers{{"Prefer", "return=representation"}};
        const QList<QPair<QString, QJsonObject>> rows{
            {u"articles"_s, {{u"title"_s, m_marker}, {u"categories"_s, QJsonArray{m_marker}}}},
            {u"daily_segments"_s, {{u"title"_s, m_marker}, {u"category"_s, m_marker}}},
        };
        for (const auto &[table, row] : rows) {
            const Response made = m_http.send("POST", u"/rest/v1/"_s + table, json(row), returning);
            QVERIFY2(made.status == 201, made.body.constData());
            m_rowIds.insert(table, made.array().at(0).toObject().value(u"id"_s).toString());
            QVERIFY(!m_rowIds.value(table).isEmpty());
        }
        m_listener = confirmedUser(m_http, u"rls-listener"_s);
        m_other = confirmedUser(m_http, u"rls-other"_s);
        QVERIFY(m_listener && m_other);
    }

    void cleanupTestCase()
    {
        if (!env().ok)
            return;
        for (auto it = m_rowIds.cbegin(); it != m_rowIds.cend(); ++it)
            asService("DELETE", u"/rest/v1/"_s + it.key() + u"?id=eq."_s + it.value());
        // Rows a broken policy let through are removed too.
        asService("DELETE", u"/rest/v1/articles?title=eq."_s + m_marker + u"-forged"_s);
        asService("DELETE", u"/rest/v1/daily_segments?title=eq."_s + m_marker + u"-forged"_s);
    }

    void contentIsReadOnlyForSignedInListeners_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QByteArray>("method");
        for (const QString &table : {u"articles"_s, u"daily_segments"_s}) {
            for (const QByteArray method : {QByteArray("POST"), QByteArray("PATCH"), QByteArray("DELETE")})
                QTest::addRow("%s %s", method.constData(), qPrintable(table)) << table << method;
        }
    }
    void contentIsReadOnlyForSignedInListeners()
    {
        QFETCH(QString, table);
        QFETCH(QByteArray, method);
        const QString id = m_rowIds.value(table);
        const QString path = u"/rest/v1/"_s + table + (method == "POST" ? QString() : u"?id=eq."_s + id);
        const QByteArray body =
            method == "DELETE" ? QByteArray() : json(QJsonObject{{u"title"_s, QString(m_marker + u"-forged"_s)}});

        const Response answer = m_http.send(method, path, body, as(*m_listener));
        QVERIFY2(answer.status == 403, answer.body.constData());
        QCOMPARE(answer.object().value(u"code"_s).toString(), u"42501"_s);

        QCOMPARE(stored(table, u"id=eq."_s + id).value(u"title"_s).toString(), m_marker); // still there, unchanged
        QVERIFY(stored(table, u"title=eq."_s + m_marker + u"-forged"_s).isEmpty());
    }

    // The row names the writer in one owner column and someone else in the other.
    void savedStoryOwnedByTheWriterOnBothColumns_data()
    {
        QTest::addColumn<bool>("otherProfile");
        QTest::addColumn<bool>("otherUser");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("own user and profile") << false << false << true;
        QTest::newRow("own user, someone else's profile") << true << false << false;
        QTest::newRow("own profile, someone else's user") << false << true << false;
    }
    void savedStoryOwnedByTheWriterOnBothColumns()
    {
        QFETCH(bool, otherProfile);
        QFETCH(bool, otherUser);
        QFETCH(bool, accepted);
        const QString article = m_rowIds.value(u"articles"_s);
        const QJsonObject row{{u"profile_id"_s, (otherProfile ? m_other : m_listener)->userId},
                              {u"user_id"_s, (otherUser ? m_other : m_listener)->userId},
                              {u"article_id"_s, article}};
        const Response answer = m_http.post(u"/rest/v1/saved_articles"_s, QJsonDocument(row), as(*m_listener));
        const QString ofThisArticle = u"article_id=eq."_s + article;
        if (accepted) {
            QVERIFY2(answer.status == 201, answer.body.constData());
            QCOMPARE(stored(u"saved_articles"_s, ofThisArticle).value(u"user_id"_s).toString(), m_listener->userId);
            QCOMPARE(m_http.send("DELETE", u"/rest/v1/saved_articles?"_s + ofThisArticle, {}, as(*m_listener)).status,
                     204);
        } else {
            // Refused by the policy itself, not left to a later constraint to catch.
            QVERIFY2(answer.status == 403, answer.body.constData());
            QCOMPARE(answer.object().value(u"code"_s).toString(), u"42501"_s);
        }
        QVERIFY(stored(u"saved_articles"_s, ofThisArticle).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestBackendRls)
#include "tst_backend_rls.moc"
