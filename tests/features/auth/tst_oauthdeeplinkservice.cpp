// The deep-link service against a real client talking to a scripted server, in virtual time.
#include "features/auth/oauthdeeplinkservice.h"

#include "core/logging.h"
#include "data/backend/blockingwait.h"
#include "data/backend/fakehttpserver.h"
#include "data/backend/requestsinflight.h"
#include "data/backend/supabaseclient.h"
#include "platform/deeplinkreceiver.h"
#include "testsupport.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds the answer that stands for a successful token exchange. The expiry is worked out from the
// wall clock at each call, one hour ahead, so the client never receives a session that is already
// out of date.
QByteArray sessionJson()
{
    const QJsonObject json{{u"access_token"_s, u"at"_s},
                           {u"refresh_token"_s, u"rt"_s},
                           {u"token_type"_s, u"bearer"_s},
                           {u"expires_in"_s, 3600},
                           {u"expires_at"_s, QDateTime::currentSecsSinceEpoch() + 3600},
                           {u"user"_s, QJsonObject{{u"id"_s, u"u-1"_s}, {u"email"_s, u"a@b.c"_s}}}};
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

// Member order matters. The service keeps hold of the client and the receiver, so both are built
// before it and destroyed after it. The virtual clock comes first, so it is in place while
// everything else is built. The waiting coroutine holds a plain pointer to the fixture, so a
// fixture must stay where it was created.
struct Fixture
{
    VirtualTime time;
    FakeHttpServer server;
    SupabaseClient client;
    DeepLinkReceiver receiver;
    OAuthDeepLinkService service{client, receiver};
    std::optional<QCoro::Task<>> wait;
    std::exception_ptr waitFailure;
    bool waitDone = false;

    Fixture()
    {
        // One answer serves all paths, so the tests tell requests apart by the path counts the
        // server keeps.
        server.setHandler([](const auto &) { return FakeHttpServer::json(200, sessionJson()); });
        ClientOptions options;
        options.url = server.url();
        options.publishableKey = u"anon"_s;
        // A refresh goes to the same token address as a code exchange, so leaving it on could
        // upset the counts the tests compare.
        options.autoRefreshToken = false;
        options.secretStore = std::make_shared<MemorySecretStore>();
        blockingWait(client.initialize(options));
    }
    void startWaiting()
    {
        // The lambda object is gone at the end of this statement while its coroutine may still be
        // suspended. The fixture is therefore passed as a parameter, which lives in the coroutine
        // frame, and not captured. The catch stores the failure because no caller awaits this
        // task, and waitDone is set on both outcomes, so a test must look at waitFailure to tell
        // them apart.
        wait = [](Fixture *f) -> QCoro::Task<> {
            try {
                co_await f->service.waitForSession();
            } catch (...) {
                f->waitFailure = std::current_exception();
            }
            f->waitDone = true;
        }(this);
    }
    // Lets the 80 ms pause pass and every exchange it led to finish: waits on the client's
    // requests themselves, so a request that went out is always seen answered.
    void settle()
    {
        // The order is fixed: requests started by the delivery itself finish first, then the clock
        // moves by exactly the service's pause, then whatever the service started after it is
        // awaited.
        QTRY_COMPARE(requestsInFlight(client), 0);
        time.advance(OAuthDeepLinkService::kClientFirst);
        QTRY_COMPARE(requestsInFlight(client), 0);
    }
};

} // namespace

class TestOAuthDeepLinkService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void recognisesCallbacks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("callback");
        QTest::newRow("code in query") << u"tidelark://login-callback?code=abc"_s << true;
        QTest::newRow("error in fragment")
            << u"tidelark://login-callback#error=access_denied&error_description=x"_s << true;
        QTest::newRow("tokens in fragment") << u"tidelark://login-callback#access_token=a&refresh_token=b"_s << true;
        // Here %3F, %3D and %26 stand for the question mark, the equals sign and the ampersand, so
        // the link carries no real query until it is decoded to ?code=abc&x=1. This is why the
        // check runs on the normalized link.
        QTest::newRow("whole query encoded") << u"tidelark://login-callback%3Fcode%3Dabc%26x%3D1"_s << true;
        QTest::newRow("upper-case scheme and host") << u"TIDELARK://LOGIN-CALLBACK?code=abc"_s << true;
        QTest::newRow("no known key") << u"tidelark://login-callback?foo=bar"_s << false;
        QTest::newRow("other host of our scheme") << u"tidelark://settings?code=abc"_s << false;
        // Host and path both carry the expected name, so the scheme alone must turn this link
        // down.
        QTest::newRow("other scheme") << u"https://login-callback/login-callback?code=abc"_s << false;
        QTest::newRow("key only as a value") << u"tidelark://login-callback?x=code"_s << false;
        QTest::newRow("garbage") << u"%%%"_s << false;
    }
    void recognisesCallbacks()
    {
        QFETCH(QString, link);
        QFETCH(bool, callback);
        QCOMPARE(OAuthDeepLinkService::isAuthCallback(OAuthDeepLinkService::normalize(link)), callback);
    }

    void codeLinkCompletesWaitWithOneExchange()
    {
        Fixture f;
        // In the PKCE flow a code can be exchanged only with the verifier made when the sign-in
        // starts, so the address is requested first although it is not used.
        blockingWait(f.client.getOAuthSignInUrl(u"google"_s, u"tidelark://login-callback"_s));
        blockingWait(f.service.initialize());
        f.startWaiting();
        QVERIFY(!f.waitDone);
        // Capturing starts before the first delivery, because the count below expects one line for
        // each of the two deliveries, including the one that leads to no exchange.
        LogCapture log;
        f.receiver.deliver(u"tidelark://login-callback?code=secret-code-1"_s);
        f.settle();
        QTRY_VERIFY(f.waitDone);
        QVERIFY(!f.waitFailure);
        QCOMPARE(f.client.currentUserId(), u"u-1"_s);
        // Delivered again: the session exists, nothing is exchanged a second time.
        f.receiver.deliver(u"tidelark://login-callback?code=secret-code-1"_s);
        f.settle();
        QCOMPARE(f.server.count(u"/auth/v1/token"_s), 1);
        QCOMPARE(log.matching(u"[OAuth] incoming link: "_s).size(), 2);
        for (const QString &line : log.lines())
            QVERIFY2(!line.contains(u"secret-code-1"_s), qPrintable(line));
    }

    void errorLinkFailsWaitWithDescription()
    {
        Fixture f;
        blockingWait(f.service.initialize());
        f.startWaiting();
        // The error stands in both the query and the fragment, but the description is in the
        // fragment alone, so reading just the query would lose the message. Its plus signs have to
        // come out as spaces.
        f.receiver.deliver(
            u"tidelark://login-callback?error=access_denied#error=access_denied&error_code=access_denied&error_description=The+user+cancelled+the+sign-in"_s);
        f.settle();
        QTRY_VERIFY(f.waitDone);
        try {
            std::rethrow_exception(f.waitFailure);
        } catch (const AuthException &e) {
            QCOMPARE(e.message(), u"The user cancelled the sign-in"_s);
        }
    }

    void ignoredLinkLeavesWaitToTimeOut()
    {
        Fixture f;
        blockingWait(f.service.initialize());
        f.startWaiting();
        f.receiver.deliver(u"tidelark://login-callback?foo=bar"_s);
        f.settle();
        // settle() has already moved the clock by the 80 ms pause. The wait is thus 119.08 s old
        // here and must still be open, and at 120.08 s after the next step it must have ended.
        f.time.advance(std::chrono::seconds(119));
        QVERIFY(!f.waitDone); // the time-out fires on the scheduler, synchronously with advance()
        f.time.advance(std::chrono::seconds(1));
        QTRY_VERIFY(f.waitDone);
        try {
            std::rethrow_exception(f.waitFailure);
        } catch (const AuthException &e) {
            QCOMPARE(e.message(), u"Sign-in timed out. Please try again."_s);
            QCOMPARE(e.statusCode(), std::optional<QString>(u"timeout"_s));
        }
        QCOMPARE(f.server.count(u"/auth/v1/token"_s), 0);
    }

    void newerWaitSurvivesOlderTimeout()
    {
        Fixture f;
        blockingWait(f.service.initialize());
        f.startWaiting();
        f.time.advance(std::chrono::seconds(60));
        Fixture *fp = &f;
        bool secondDone = false;
        // The second wait starts at 60 s. After 61 s more the clock stands at 121 s, which is past
        // the limit for the first wait but only 61 s into the second. The older time-out must
        // therefore end its own wait and leave this one able to receive the link. Nothing is
        // caught here, so secondDone turns true only on success.
        auto second = [](Fixture *fx, bool &done) -> QCoro::Task<> {
            co_await fx->service.waitForSession();
            done = true;
        }(fp, secondDone);
        f.time.advance(std::chrono::seconds(61)); // the first wait times out
        QTRY_VERIFY(f.waitDone);
        blockingWait(f.client.getOAuthSignInUrl(u"google"_s, u"tidelark://login-callback"_s));
        f.receiver.deliver(u"tidelark://login-callback?code=c2"_s);
        f.settle();
        QTRY_VERIFY(secondDone);
    }

    void initialLinkIsHandledAtStart()
    {
        Fixture f;
        blockingWait(f.client.getOAuthSignInUrl(u"apple"_s, u"tidelark://login-callback"_s));
        f.receiver.setInitialLink(u"tidelark://login-callback?code=first"_s);
        // Started without blocking, so that settle() can move the virtual clock while the start is
        // still under way. Nothing else in this test would move it past a pause.
        auto init = f.service.initialize();
        f.settle();
        blockingWait(init);
        QCOMPARE(f.client.currentUserId(), u"u-1"_s);
        blockingWait(f.service.waitForSession()); // a session exists: returns at once
    }
};

QTEST_GUILESS_MAIN(TestOAuthDeepLinkService)
#include "tst_oauthdeeplinkservice.moc"
