// A server of the test's own on the running backend's database, with extra auth routes whose
// handlers write a row and then answer, fail or throw: only a successful answer keeps the row.
#include "authapi.h"
#include "backendharness.h"
#include "server.h"

#include <QTest>

#include <memory>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;
using namespace backendtest;
using namespace tidelark::backend;

// Requests go straight into Server::handle() as built values, so no socket is involved.
// initTestCase() loads the configuration, creates the server and registers three routes that
// write, count and delete rows; the data-driven test then counts, writes and counts again through
// them, and cleanup() empties the slate after each data row. All of this shares m_server and
// m_recipient, and send() dereferences both m_config and m_server, so it can only be called once
// initTestCase() has set them.
class TestBackendHandlers : public QObject
{
    Q_OBJECT

    std::optional<Config> m_config;
    std::unique_ptr<Server> m_server;
    QString m_recipient; // the rows only this run writes

    // Takes the path as it was registered with addRoute() and adds the /auth/v1 prefix:
    // "/_test/rows" is requested as "/auth/v1/_test/rows". The Host header is built from the
    // configured port and the request carries the anon key, as a local client's would.
    Reply send(const QByteArray &method, const QString &path, const QList<QPair<QString, QString>> &query = {})
    {
        Request request;
        request.method = method;
        request.path = u"/auth/v1"_s + path;
        request.rawPath = request.path.toUtf8();
        request.query = query;
        request.headers.insert("host", "127.0.0.1:" + QByteArray::number(m_config->port));
        request.headers.insert("apikey", m_config->anonKey());
        request.remote = QHostAddress::LocalHost;
        return m_server->handle(request);
    }

    // Returns -1 when the count itself fails, a value no data row expects, so a broken query
    // cannot pass for an empty table.
    int rowsWritten()
    {
        const Reply reply = send("GET", u"/_test/rows"_s, {{u"recipient"_s, m_recipient}});
        if (reply.status != 200)
            qWarning("counting failed: %d %s", reply.status, reply.body.constData());
        return reply.status == 200 ? QJsonDocument::fromJson(reply.body).object().value(u"rows"_s).toInt() : -1;
    }

private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_BACKEND();
        QString error;
        m_config = Config::load(stateDir(), quint16(QUrl(env().url).port()),
                                qEnvironmentVariableIntValue("TIDELARK_PG_PORT"), &error);
        QVERIFY2(m_config, qPrintable(error));
        m_server = std::make_unique<Server>(*m_config);
        m_recipient = uniqueEmail(u"handler-tx"_s);

        AuthApi &auth = m_server->auth();
        // The "ending" parameter picks how the handler finishes once its row is inserted; "answer"
        // matches none of the branches and reaches the plain success at the end.
        auth.addRoute("POST", u"/_test/write"_s, [](AuthCall &call, const QString &) {
            const QString ending = call.request.queryValue(u"ending"_s);
            const DbResult written = call.q(u"insert into auth.mail_log (recipient, kind) values (?, 'test')"_s,
                                            {call.request.queryValue(u"recipient"_s)});
            if (!written.ok)
                return call.internal(written);
            // This ending also starts with "throw", so it runs on into the next branch. In
            // PostgreSQL an error aborts the open transaction, so the exception then leaves a
            // session that refuses further statements until it is rolled back.
            if (ending == u"throw after a failed statement"_s)
                call.q(u"select 1 / 0"_s);
            if (ending.startsWith(u"throw"_s))
                throw std::runtime_error("the handler gave up halfway");
            if (ending == u"fail"_s)
                return call.error(422, u"validation_failed"_s, u"refused after writing"_s);
            return call.ok(QJsonObject{});
        });
        auth.addRoute("GET", u"/_test/rows"_s, [](AuthCall &call, const QString &) {
            const DbResult r = call.q(u"select count(*) as rows from auth.mail_log where recipient = ?"_s,
                                      {call.request.queryValue(u"recipient"_s)});
            return r.ok ? call.ok(QJsonObject{{u"rows"_s, r.value(u"rows").toInt()}}) : call.internal(r);
        });
        auth.addRoute("DELETE", u"/_test/rows"_s, [](AuthCall &call, const QString &) {
            const DbResult r =
                call.q(u"delete from auth.mail_log where recipient = ?"_s, {call.request.queryValue(u"recipient"_s)});
            return r.ok ? call.ok(QJsonObject{}) : call.internal(r);
        });
    }

    // The "answered" case really keeps its row, and the next case begins by expecting a count of
    // 0. m_server is still null if initTestCase() stopped before creating it.
    void cleanup()
    {
        if (m_server)
            send("DELETE", u"/_test/rows"_s, {{u"recipient"_s, m_recipient}});
    }

    void onlyASuccessfulAnswerKeepsTheRow_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("rows");
        QTest::newRow("answered") << u"answer"_s << 200 << 1;
        QTest::newRow("refused after writing") << u"fail"_s << 422 << 0;
        QTest::newRow("thrown mid-transaction") << u"throw"_s << 500 << 0;
        QTest::newRow("thrown after a failed statement") << u"throw after a failed statement"_s << 500 << 0;
    }

    void onlyASuccessfulAnswerKeepsTheRow()
    {
        QFETCH(QString, ending);
        QFETCH(int, status);
        QFETCH(int, rows);
        QCOMPARE(rowsWritten(), 0);
        const Reply reply = send("POST", u"/_test/write"_s, {{u"ending"_s, ending}, {u"recipient"_s, m_recipient}});
        QCOMPARE(reply.status, status);
        // The exception's own text must stay out of the answer: the client sees only this general
        // message.
        if (status == 500)
            QCOMPARE(QJsonDocument::fromJson(reply.body).object().value(u"message"_s).toString(),
                     u"Internal server error"_s);
        // Asked on the same connection: the session is usable again and holds only what was committed.
        QCOMPARE(rowsWritten(), rows);
    }
};

QTEST_GUILESS_MAIN(TestBackendHandlers)
#include "tst_backend_handlers.moc"
