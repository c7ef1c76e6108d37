// Rate limits as configured through the environment, on a server instance of the test's own.
#include "backendharness.h"

using namespace backendtest;
using namespace Qt::Literals::StringLiterals;

class TestBackendLimits : public QObject
{
    Q_OBJECT

    PrivateServer m_server;

    Response call(const QByteArray &method, const QString &path, const QJsonObject &body)
    {
        // Http sends to the shared backend; point it at this test's instance instead.
        qputenv("TIDELARK_BACKEND_URL", m_server.url.toUtf8());
        Http http;
        return http.send(method, path, QJsonDocument(body).toJson(QJsonDocument::Compact));
    }

private slots:
    void initTestCase()
    {
        REQUIRE_BACKEND();
        QVERIFY2(!qEnvironmentVariable("TIDELARK_PG_PORT").isEmpty(),
                 "TIDELARK_PG_PORT comes with the backend's env file");
        // Limits this small let limitsPerBucket() use up a bucket in a few requests. Different
        // numbers, 2 and 3, also keep the two buckets distinguishable.
        QVERIFY(m_server.start({{u"TIDELARK_RATE_LIMIT_SIGNUP"_s, u"2"_s}, {u"TIDELARK_RATE_LIMIT_TOKEN"_s, u"3"_s}}));
    }

    void limitsPerBucket()
    {
        // These two signups spend the whole allowance of 2, so the loop bound has to follow
        // TIDELARK_RATE_LIMIT_SIGNUP in initTestCase().
        for (int i = 0; i < 2; ++i) {
            const Response ok = call("POST", u"/auth/v1/signup"_s,
                                     {{u"email"_s, uniqueEmail(u"limit"_s)}, {u"password"_s, u"limit-pass-1"_s}});
            QCOMPARE(ok.status, 200);
        }
        // Third signup against a limit of 2. It is built just like the two accepted ones, with an
        // address from uniqueEmail() again, so the number of requests is what separates 200 from
        // 429.
        const Response limited = call("POST", u"/auth/v1/signup"_s,
                                      {{u"email"_s, uniqueEmail(u"limit"_s)}, {u"password"_s, u"limit-pass-1"_s}});
        QCOMPARE(limited.status, 429);
        QCOMPARE(limited.object().value(u"error_code"_s).toString(), u"over_request_rate_limit"_s);
        QCOMPARE(limited.object().value(u"msg"_s).toString(), u"Request rate limit reached"_s);
        // Another bucket still has its own allowance.
        const Response token = call("POST", u"/auth/v1/token?grant_type=password"_s,
                                    {{u"email"_s, uniqueEmail(u"nobody"_s)}, {u"password"_s, u"whatever-1"_s}});
        // A 400 means the sign-in itself was refused, so the request got past the limiter although
        // the signup bucket is spent.
        QCOMPARE(token.status, 400);
    }
};

QTEST_GUILESS_MAIN(TestBackendLimits)
#include "tst_backend_limits.moc"
