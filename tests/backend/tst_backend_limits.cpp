// Rate limits as configured through the environment, on a server instance of the test's own.
#include "backendharness.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>

using namespace backendtest;
using namespace Qt::Literals::StringLiterals;

class TestBackendLimits : public QObject
{
    Q_OBJECT

    QProcess m_server;
    QString m_url;

    Response call(const QByteArray &method, const QString &path, const QJsonObject &body)
    {
        // Http sends to the shared backend; point it at this test's instance instead.
        qputenv("TIDELARK_BACKEND_URL", m_url.toUtf8());
        Http http;
        return http.send(method, path, QJsonDocument(body).toJson(QJsonDocument::Compact));
    }

private slots:
    void initTestCase()
    {
        REQUIRE_BACKEND();
        const QString pgPort = qEnvironmentVariable("TIDELARK_PG_PORT");
        QVERIFY2(!pgPort.isEmpty(), "TIDELARK_PG_PORT comes with the backend's env file");
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        probe.close();
        m_url = u"http://127.0.0.1:%1"_s.arg(port);

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"TIDELARK_RATE_LIMIT_SIGNUP"_s, u"2"_s);
        environment.insert(u"TIDELARK_RATE_LIMIT_TOKEN"_s, u"3"_s);
        m_server.setProcessEnvironment(environment);
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.start(QStringLiteral(TIDELARK_BACKEND_BIN),
                       {u"--state-dir"_s, env().mailbox + u"/.."_s, u"--port"_s, QString::number(port),
                        u"--pg-port"_s, pgPort});
        QVERIFY(m_server.waitForStarted());
        // Ready once /health answers.
        QVERIFY(QTest::qWaitFor([&] {
            qputenv("TIDELARK_BACKEND_URL", m_url.toUtf8());
            Http http;
            return http.send("GET", u"/health"_s, {}, {}, false).status == 200;
        }, 20000));
    }

    void cleanupTestCase()
    {
        m_server.terminate();
        m_server.waitForFinished(5000);
    }

    void limitsPerBucket()
    {
        for (int i = 0; i < 2; ++i) {
            const Response ok = call("POST", u"/auth/v1/signup"_s,
                                     {{u"email"_s, uniqueEmail(u"limit"_s)}, {u"password"_s, u"limit-pass-1"_s}});
            QCOMPARE(ok.status, 200);
        }
        const Response limited = call("POST", u"/auth/v1/signup"_s,
                                      {{u"email"_s, uniqueEmail(u"limit"_s)}, {u"password"_s, u"limit-pass-1"_s}});
        QCOMPARE(limited.status, 429);
        QCOMPARE(limited.object().value(u"error_code"_s).toString(), u"over_request_rate_limit"_s);
        QCOMPARE(limited.object().value(u"msg"_s).toString(), u"Request rate limit reached"_s);
        // Another bucket still has its own allowance.
        const Response token = call("POST", u"/auth/v1/token?grant_type=password"_s,
                                    {{u"email"_s, uniqueEmail(u"nobody"_s)}, {u"password"_s, u"whatever-1"_s}});
        QCOMPARE(token.status, 400);
    }
};

QTEST_GUILESS_MAIN(TestBackendLimits)
#include "tst_backend_limits.moc"
