// Wire behaviour of the backend client against a scripted HTTP server: errors, refresh,
// retries, time-outs, callback links, events and session restore.
#include "data/backend/supabaseclient.h"

#include "blockingwait.h"
#include "core/logging.h"
#include "fakehttpserver.h"
#include "poisonedafterdeath.h"
#include "requestsinflight.h"
#include "testsupport.h"

#include "core/handlerscope.h"
#include "core/oneshot.h"
#include "main/approot.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <QCoro/QCoroTask>

using namespace Qt::StringLiterals;
using Response = FakeHttpServer::Response;

namespace {

QByteArray userJson(const QString &id = u"u-1"_s)
{
    return QJsonDocument(QJsonObject{{u"id"_s, id},
                                     {u"email"_s, u"ann@example.com"_s},
                                     {u"identities"_s, QJsonArray{QJsonObject{{u"identity_id"_s, u"i-1"_s},
                                                                              {u"provider"_s, u"email"_s}}}}})
        .toJson(QJsonDocument::Compact);
}

// Builds the token endpoint's reply. expires_in stays at 3600 whatever the caller passes, so a
// test that wants a nearly expired session sets it through expiresAt, in seconds since the epoch.
QByteArray sessionJson(const QString &access, const QString &refresh, qint64 expiresAt)
{
    QJsonObject json{{u"access_token"_s, access},    {u"refresh_token"_s, refresh},
                     {u"token_type"_s, u"bearer"_s}, {u"expires_in"_s, 3600},
                     {u"expires_at"_s, expiresAt},   {u"user"_s, QJsonDocument::fromJson(userJson()).object()}};
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

// One scripted server, one in-memory store and one client, with the auth events recorded as they
// arrive. Members are destroyed in reverse order: the subscription goes before the list its
// callback appends to, and the client goes before the server it talks to.
struct Fixture
{
    FakeHttpServer server;
    std::shared_ptr<MemorySecretStore> store = std::make_shared<MemorySecretStore>();
    SupabaseClient client;
    QList<AuthState> events;
    Subscription subscription;

    // Calling this again gives options with the same server address and the same store, which is
    // how tests simulate a restart that finds the earlier session.
    ClientOptions options(bool autoRefresh = false)
    {
        ClientOptions o;
        o.url = server.url();
        o.publishableKey = u"anon-key"_s;
        o.autoRefreshToken = autoRefresh;
        o.secretStore = store;
        return o;
    }
    // Initialises first, then subscribes, and returns only after the first event has arrived.
    // Tests that later look at the events can therefore count on the initial one being in front.
    // Tests install their handler after this call, so with an empty store no scripted reply is
    // needed here.
    void start(bool autoRefresh = false)
    {
        blockingWait(client.initialize(options(autoRefresh)));
        subscription = client.onAuthStateChange(nullptr, [this](const AuthState &s) { events.append(s); });
        QTRY_VERIFY(!events.isEmpty());
    }
    QList<AuthChangeEvent> eventKinds() const
    {
        QList<AuthChangeEvent> out;
        for (const auto &e : events)
            out.append(e.event);
        return out;
    }
};

// Reads wait, once closed, until the test hands out a value.
class GatedSecretStore final : public SecretStore
{
public:
    // Whether a read waits is decided when it starts: before close() it goes straight to the inner
    // store, afterwards it is held until open() supplies the value, whatever the key is.
    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        if (!m_closed)
            co_return co_await m_inner.read(key);
        // The local copy shares its state with m_gate, so open() still resumes it, while the
        // waiting coroutine no longer needs the store's own members.
        const OneShot<QString> gate = m_gate;
        co_return std::optional<QString>(co_await gate);
    }
    QCoro::Task<> write(QString key, QString value) override { return m_inner.write(key, value); }
    QCoro::Task<> remove(QString key) override { return m_inner.remove(key); }
    void close() { m_closed = true; }
    void open(const QString &value) { m_gate.complete(value); }

private:
    MemorySecretStore m_inner;
    OneShot<QString> m_gate;
    bool m_closed = false;
};

// Seconds on the application scheduler's clock. Tests that move VirtualTime stamp their sessions
// with this instead of the system clock, so that expiry and time.advance() are measured on the
// same scale.
qint64 virtualNow()
{
    return AppRoot::current().scheduler().now().toSecsSinceEpoch();
}

} // namespace

// The tests share no state: each builds its own server, store and client, so they can run singly
// or in another order. Functions ending in _data supply the rows for the test of the same name.
class TestSupabaseClient : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void authErrorsAreTyped_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("code");

        QTest::newRow("current shape") << 400
                                       << QByteArray(
                                              R"({"code":"invalid_credentials","message":"Invalid login credentials"})")
                                       << u"Invalid login credentials"_s << u"invalid_credentials"_s;
        // Here "code" is a number that merely repeats the status, so the error code has to come
        // from "error_code" and the text from "msg".
        QTest::newRow("legacy shape")
            << 400 << QByteArray(R"({"code":400,"error_code":"email_not_confirmed","msg":"Email not confirmed"})")
            << u"Email not confirmed"_s << u"email_not_confirmed"_s;
        // The description becomes the message, while "invalid_grant" is not reported as an error
        // code: the expected code is empty.
        QTest::newRow("oauth shape") << 400
                                     << QByteArray(R"({"error":"invalid_grant","error_description":"Bad grant"})")
                                     << u"Bad grant"_s << QString();
        // A body that is not JSON must still give a typed error, so the message is made from the
        // status: 502 gives "Request failed with status 502".
        QTest::newRow("not json") << 502 << QByteArray("<html>bad gateway</html>")
                                  << u"Request failed with status 502"_s << QString();
    }
    void authErrorsAreTyped()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QFETCH(QString, code);
        Fixture f;
        f.start();
        // Every request gets the row's failure, so the sign-in fails at once and the request
        // recorded last is the sign-in itself, which the checks below inspect.
        f.server.setHandler([&](const auto &) { return FakeHttpServer::json(status, body); });
        LogCapture log;
        try {
            blockingWait(f.client.signInWithPassword(u"ann@example.com"_s, u"s3cret-pass"_s));
            QFAIL("no error");
        } catch (const AuthException &error) {
            QCOMPARE(error.message(), message);
            QCOMPARE(error.statusCode(), std::optional<QString>(QString::number(status)));
            QCOMPARE(error.errorCode(), code);
        }
        const auto &request = f.server.requests().last();
        QCOMPARE(request.path, u"/auth/v1/token"_s);
        QCOMPARE(request.query(u"grant_type"_s), u"password"_s);
        QCOMPARE(request.headers.value("apikey"), QByteArray("anon-key"));
        QCOMPARE(request.headers.value("x-supabase-api-version"), QByteArray("2024-01-01"));
        // The log is captured from before the sign-in, so this covers whatever is logged about the
        // failed request as well.
        for (const QString &line : log.lines())
            QVERIFY(!line.contains(u"s3cret-pass"_s));
    }

    void expiringTokenIsRefreshedOnceBeforeQueries()
    {
        // Declared before the fixture so that it outlives the client, whose expiry is judged by
        // this clock.
        VirtualTime time;
        Fixture f;
        f.start();
        f.server.setHandler([&](const FakeHttpServer::Request &r) -> std::optional<Response> {
            if (r.path == u"/auth/v1/token"_s && r.query(u"grant_type"_s) == u"password"_s)
                return FakeHttpServer::json(200, sessionJson(u"at-1"_s, u"rt-1"_s, virtualNow() + 3600));
            if (r.path == u"/auth/v1/token"_s)
                return FakeHttpServer::json(200, sessionJson(u"at-2"_s, u"rt-2"_s, virtualNow() + 3600));
            return FakeHttpServer::json(200, "[{\"id\":1}]");
        });
        blockingWait(f.client.signInWithPassword(u"ann@example.com"_s, u"pw"_s));
        // The token was issued for 3600 s and 3540 s pass, which leaves 60 s. It has not expired
        // yet, but is close enough to its end that a query must renew it first.
        time.advance(std::chrono::seconds(3600 - 60));

        // Both queries are started before either is awaited. They meet the same expiring token,
        // and the second must join the refresh begun by the first; a second refresh would present
        // a token the server may already have replaced.
        auto first = f.client.from(u"articles"_s).select().rows();
        auto second = f.client.from(u"articles"_s).select().rows();
        QCOMPARE(blockingWait(first).size(), 1);
        QCOMPARE(blockingWait(second).size(), 1);

        QCOMPARE(f.server.count(u"/auth/v1/token"_s), 2); // sign-in + one shared refresh
        // Index 0 is the sign-in, so index 1 is the refresh. It must carry the refresh token from
        // the sign-in reply.
        const auto refresh = f.server.requests().at(1);
        QCOMPARE(QJsonDocument::fromJson(refresh.body).object().value(u"refresh_token"_s).toString(), u"rt-1"_s);
        // Both queries must have waited for the new token; neither may go out with at-1, even
        // though that one was still valid.
        for (const auto &r : f.server.requests()) {
            if (r.path == u"/rest/v1/articles"_s)
                QCOMPARE(r.headers.value("authorization"), QByteArray("Bearer at-2"));
        }
        QCOMPARE(f.client.currentSession()->refreshToken, u"rt-2"_s);
        QVERIFY(f.eventKinds().contains(AuthChangeEvent::TokenRefreshed));
        // The refreshed session is what a restart finds.
        QVERIFY(f.store->values().value(f.client.storageKey()).contains(u"rt-2"_s));
    }

    void autoRefreshTicksBeforeExpiry()
    {
        VirtualTime time;
        Fixture f;
        f.start(true);
        f.server.setHandler([&](const FakeHttpServer::Request &r) -> std::optional<Response> {
            const bool refresh = r.query(u"grant_type"_s) == u"refresh_token"_s;
            return FakeHttpServer::json(200, sessionJson(refresh ? u"at-2"_s : u"at-1"_s,
                                                         refresh ? u"rt-2"_s : u"rt-1"_s, virtualNow() + 3600));
        });
        blockingWait(f.client.signInWithPassword(u"ann@example.com"_s, u"pw"_s));
        // After 3450 s there are 150 s left and the timer must not have refreshed yet. Another 60
        // s leaves 90 s, and by then it must have. The point where refreshing begins lies between
        // the two, so changing it means changing these numbers.
        time.advance(std::chrono::seconds(3600 - 150));
        QCOMPARE(f.server.count(u"/auth/v1/token"_s), 1);
        time.advance(std::chrono::seconds(60));
        // Moving the clock only starts the refresh; the request and its reply still pass through
        // the event loop, hence the waiting comparisons.
        QTRY_COMPARE(f.server.count(u"/auth/v1/token"_s), 2);
        QTRY_COMPARE(f.client.currentSession()->accessToken, u"at-2"_s);
    }

    void unauthorizedQueryRefreshesAndRetriesOnce_data()
    {
        QTest::addColumn<bool>("stillUnauthorized");
        QTest::newRow("retry succeeds") << false;
        QTest::newRow("retry fails too") << true;
    }
    void unauthorizedQueryRefreshesAndRetriesOnce()
    {
        QFETCH(bool, stillUnauthorized);
        Fixture f;
        f.start();
        int restCalls = 0;
        // Token requests are answered with a fresh access token numbered by the server's count.
        // Everything else counts as a data call: the first gets a 401, and later ones do too when
        // the row says so.
        f.server.setHandler([&](const FakeHttpServer::Request &r) -> std::optional<Response> {
            if (r.path == u"/auth/v1/token"_s)
                return FakeHttpServer::json(200, sessionJson(u"at"_s + QString::number(f.server.count(r.path)), u"rt"_s,
                                                             QDateTime::currentSecsSinceEpoch() + 3600));
            ++restCalls;
            if (restCalls == 1 || stillUnauthorized)
                return FakeHttpServer::json(
                    401, R"({"code":"PGRST303","message":"JWT expired","details":null,"hint":null})");
            return FakeHttpServer::json(200, "[]");
        });
        blockingWait(f.client.signInWithPassword(u"a@b.c"_s, u"pw"_s));
        try {
            blockingWait(f.client.from(u"profiles"_s).select().rows());
            QVERIFY(!stillUnauthorized);
        } catch (const PostgrestException &error) {
            QVERIFY(stillUnauthorized);
            QCOMPARE(error.code(), u"PGRST303"_s);
            QCOMPARE(error.httpStatus(), 401);
        }
        // Two data calls in both rows: the original and one retry. A second 401 is passed on as
        // the error instead of starting another round. The two token calls are the sign-in and a
        // single refresh.
        QCOMPARE(restCalls, 2);
        QCOMPARE(f.server.count(u"/auth/v1/token"_s), 2);
    }

    // The session is dropped only when the server says the refresh token itself is no good. A 503
    // or a 429 says nothing about the token, so the user stays signed in. Status class alone
    // cannot decide this, since 400 and 429 are both client errors.
    void refreshFailureKeepsOrDropsSession_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("kept");
        QTest::newRow("token not found")
            << 400
            << QByteArray(
                   R"({"code":"refresh_token_not_found","message":"Invalid Refresh Token: Refresh Token Not Found"})")
            << false;
        QTest::newRow("already used")
            << 400
            << QByteArray(R"({"code":"refresh_token_already_used","message":"Invalid Refresh Token: Already Used"})")
            << false;
        QTest::newRow("service unavailable") << 503 << QByteArray("{}") << true;
        QTest::newRow("rate limited")
            << 429 << QByteArray(R"({"code":"over_request_rate_limit","message":"Request rate limit reached"})")
            << true;
    }
    void refreshFailureKeepsOrDropsSession()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, kept);
        Fixture f;
        f.start();
        f.server.setHandler([&](const FakeHttpServer::Request &r) -> std::optional<Response> {
            if (r.query(u"grant_type"_s) == u"password"_s)
                return FakeHttpServer::json(200,
                                            sessionJson(u"at"_s, u"rt"_s, QDateTime::currentSecsSinceEpoch() + 3600));
            return FakeHttpServer::json(status, body);
        });
        blockingWait(f.client.signInWithPassword(u"a@b.c"_s, u"pw"_s));
        // The caller gets an exception in all rows, including those where the session is kept.
        QVERIFY_THROWS_EXCEPTION(AuthException, blockingWait(f.client.refreshSession()));
        QCOMPARE(f.client.currentSession().has_value(), kept);
        // Memory and store must agree: a dropped session left in the store would come back at the
        // next start, and a kept one missing there would be lost.
        QCOMPARE(f.store->values().contains(f.client.storageKey()), kept);
        // When the session is kept no further event follows, so the last one is still the SignedIn
        // from the start of the test.
        QTRY_COMPARE(f.eventKinds().last(), kept ? AuthChangeEvent::SignedIn : AuthChangeEvent::SignedOut);
    }

    void networkFailuresAreTypedAndKeepTheSession()
    {
        Fixture f;
        f.start();
        f.server.setHandler([&](const auto &) {
            // With only 30 s left the session counts as expiring, so the later initialize() has a
            // reason to contact the server.
            return FakeHttpServer::json(200, sessionJson(u"at"_s, u"rt"_s, QDateTime::currentSecsSinceEpoch() + 30));
        });
        blockingWait(f.client.signInWithPassword(u"a@b.c"_s, u"pw"_s));
        // Point the same client at a port where nobody listens.
        QTcpServer probe;
        // Listening without a port number lets the system pick a free one. Closing the socket
        // again leaves a number where connections are refused at once, so the test need not wait
        // for a time-out.
        probe.listen(QHostAddress::LocalHost);
        const quint16 deadPort = probe.serverPort();
        probe.close();
        ClientOptions options = f.options();
        options.url.setPort(deadPort);
        // Re-initialising restores the stored session; its refresh fails for network reasons.
        blockingWait(f.client.initialize(options));
        // Being unable to reach the server is no verdict on the tokens, so the restored session
        // stays, even though it is about to expire and could not be renewed.
        QVERIFY(f.client.currentSession());
        try {
            blockingWait(f.client.from(u"articles"_s).select().rows());
            QFAIL("no error");
        } catch (const NetworkException &error) {
            QVERIFY(error.message().contains(u"connection"_s));
            QVERIFY(error.toString().startsWith(u"NetworkException: Network error"_s));
        }
        QVERIFY(f.client.currentSession());
        QCOMPARE(f.client.currentSession()->refreshToken, u"rt"_s);
    }

    void unansweredRequestTimesOut()
    {
        VirtualTime time;
        Fixture f;
        f.start();
        // Returning no response leaves the request open, so only the client's own time limit can
        // end it.
        f.server.setHandler([](const auto &) { return std::nullopt; });
        auto task = f.client.from(u"articles"_s).select().rows();
        // The request must have reached the server before the clock moves; otherwise the advance
        // could happen before the time limit has started to run.
        QTRY_COMPARE(f.server.requests().size(), 1);
        time.advance(std::chrono::seconds(29));
        QCOMPARE(requestsInFlight(f.client), 1); // not given up before its 30 s
        QVERIFY(!task.isReady());
        // This brings the total to 31 s, just past the limit.
        time.advance(std::chrono::seconds(2));
        try {
            blockingWait(task);
            QFAIL("no error");
        } catch (const NetworkException &error) {
            QVERIFY(error.timedOut());
            QVERIFY(error.message().contains(u"timed out"_s));
        }
    }

    void oauthAddressCarriesPkceChallenge()
    {
        Fixture f;
        f.start();
        // Building the address also creates the code verifier and puts it in the store, where the
        // later code exchange looks for it.
        const QUrl url = blockingWait(f.client.getOAuthSignInUrl(u"google"_s, u"tidelark://login-callback"_s));
        QCOMPARE(url.path(), u"/auth/v1/authorize"_s);
        const QUrlQuery query(url);
        QCOMPARE(query.queryItemValue(u"provider"_s), u"google"_s);
        QCOMPARE(query.queryItemValue(u"redirect_to"_s, QUrl::FullyDecoded), u"tidelark://login-callback"_s);
        QCOMPARE(query.queryItemValue(u"flow_type"_s), u"pkce"_s);
        QCOMPARE(query.queryItemValue(u"code_challenge_method"_s), u"s256"_s);
        const QString verifier = f.store->values().value(f.client.storageKey() + u"-code-verifier"_s);
        // The PKCE standard requires a verifier of at least 43 characters.
        QVERIFY(verifier.size() >= 43);
        // The challenge is the SHA-256 hash of the verifier in URL-style Base64 without padding.
        // Only the hash goes into the address; the verifier itself stays in the store.
        const QString expected =
            QString::fromLatin1(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256)
                                    .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
        QCOMPARE(query.queryItemValue(u"code_challenge"_s), expected);
    }

    // Covers links with a code in the query and links with tokens or an error in the fragment. An
    // event of -1 marks rows that expect an error; the test returns before it would use that
    // number.
    void callbackLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("startPkce");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("event");

        QTest::newRow("code") << u"tidelark://login-callback?code=c-1"_s << true << QString()
                              << int(AuthChangeEvent::SignedIn);
        QTest::newRow("code without verifier") << u"tidelark://login-callback?code=c-1"_s << false
                                               << u"Code verifier could not be found in local storage."_s << -1;
        // The fragment is form-encoded: each plus in the description must come out as a blank in
        // the message. A verifier is present here, so the failure comes from the link alone.
        QTest::newRow("error in fragment")
            << u"tidelark://login-callback#error=access_denied&error_code=otp_expired&error_description=Email+link+is+invalid+or+has+expired"_s
            << true << u"Email link is invalid or has expired"_s << -1;
        QTest::newRow("implicit tokens")
            << u"tidelark://login-callback#access_token=at-i&refresh_token=rt-i&expires_in=3600&token_type=bearer&type=signup"_s
            << false << QString() << int(AuthChangeEvent::SignedIn);
        // Differs from the row above only in type=recovery, which must lead to PasswordRecovery
        // instead of SignedIn so that the application can tell a password reset from a normal
        // sign-in.
        QTest::newRow("implicit recovery")
            << u"tidelark://login-callback#access_token=at-i&refresh_token=rt-i&expires_in=3600&token_type=bearer&type=recovery"_s
            << false << QString() << int(AuthChangeEvent::PasswordRecovery);
        QTest::newRow("implicit incomplete") << u"tidelark://login-callback#access_token=at-i&token_type=bearer"_s
                                             << false << u"The sign-in link does not hold a valid session"_s << -1;
    }
    void callbackLinks()
    {
        QFETCH(QString, link);
        QFETCH(bool, startPkce);
        QFETCH(QString, error);
        QFETCH(int, event);
        Fixture f;
        f.start();
        // A link with tokens names no user, so the client asks for one. That request succeeds only
        // with the token from the link; a wrong or absent one gets a 403. Other requests get the
        // reply to a code exchange.
        f.server.setHandler([&](const FakeHttpServer::Request &r) -> std::optional<Response> {
            if (r.path == u"/auth/v1/user"_s)
                return r.headers.value("authorization") == "Bearer at-i" ? FakeHttpServer::json(200, userJson())
                                                                         : FakeHttpServer::json(403, "{}");
            return FakeHttpServer::json(200,
                                        sessionJson(u"at-x"_s, u"rt-x"_s, QDateTime::currentSecsSinceEpoch() + 3600));
        });
        if (startPkce)
            blockingWait(f.client.getOAuthSignInUrl(u"google"_s, u"tidelark://login-callback"_s));
        const QUrl url(link);
        // Both calls start before either is awaited, as when the system delivers one link twice. A
        // code works once, so the second call has to share the first one's outcome, whether that
        // is a session or an error.
        auto first = f.client.getSessionFromUrl(url);
        auto second = f.client.getSessionFromUrl(url); // the same link handed over twice
        if (!error.isEmpty()) {
            for (auto *task : {&first, &second}) {
                try {
                    blockingWait(*task);
                    QFAIL("no error");
                } catch (const AuthException &e) {
                    QCOMPARE(e.message(), error);
                }
            }
            QVERIFY(!f.client.currentSession());
            return;
        }
        const auto a = blockingWait(first);
        const auto b = blockingWait(second);
        QCOMPARE(a.session.accessToken, b.session.accessToken);
        QCOMPARE(f.client.currentUserId(), u"u-1"_s);
        QTRY_VERIFY(f.eventKinds().contains(AuthChangeEvent(event)));
        if (link.contains(u"code="_s)) {
            // One exchange served both calls. It sent the code from the link, and the verifier was
            // removed from the store afterwards because it belongs to that one sign-in.
            QCOMPARE(f.server.count(u"/auth/v1/token"_s), 1);
            const QJsonObject body = QJsonDocument::fromJson(f.server.requests().last().body).object();
            QCOMPARE(body.value(u"auth_code"_s).toString(), u"c-1"_s);
            QVERIFY(!f.store->values().contains(f.client.storageKey() + u"-code-verifier"_s));
        }
    }

    // Destroys the client while one of its coroutines is suspended. The exchange must end with
    // HandlerCancelled and send no request, even though the value it waited for does arrive and
    // the server would have answered.
    void clientGoneWhileCodeExchangeWaits()
    {
        FakeHttpServer server;
        server.setHandler([](const FakeHttpServer::Request &) -> std::optional<Response> {
            return FakeHttpServer::json(200,
                                        sessionJson(u"at-x"_s, u"rt-x"_s, QDateTime::currentSecsSinceEpoch() + 3600));
        });
        auto store = std::make_shared<GatedSecretStore>();
        // Held in a wrapper because the test has to end the client in the middle, not at the end
        // of the scope, and check afterwards that its memory was left alone.
        PoisonedAfterDeath<SupabaseClient> client;
        ClientOptions options;
        options.url = server.url();
        options.publishableKey = u"anon-key"_s;
        options.autoRefreshToken = false;
        options.secretStore = store;
        blockingWait(client->initialize(options));
        // Closed only after initialize(), which reads the stored session and would otherwise wait
        // at the gate for ever.
        store->close();
        // The exchange waits for the stored verifier while the client goes away.
        auto exchange = client->getSessionFromUrl(QUrl(u"tidelark://login-callback?code=c-1"_s));
        client.destroy();
        // Opened after the client is gone, with a verifier of acceptable length, so that the
        // resumed exchange stops because of the destruction and not because of a bad value.
        store->open(QString(43, u'v'));
        bool cancelled = false;
        try {
            blockingWait(exchange);
        } catch (const HandlerCancelled &) {
            cancelled = true;
        }
        QVERIFY(cancelled);
        QVERIFY(client.untouched());
        QCOMPARE(server.count(u"/auth/v1/token"_s), 0);
    }

    void newSubscriberGetsLatestEventFirst()
    {
        Fixture f;
        f.start();
        QCOMPARE(f.eventKinds(), QList<AuthChangeEvent>{AuthChangeEvent::InitialSession});
        f.server.setHandler([&](const auto &r) -> std::optional<Response> {
            // Signing out is answered with an empty 204, so the client must not expect a body
            // there.
            if (r.path == u"/auth/v1/logout"_s)
                return Response{204, {}, {}};
            return FakeHttpServer::json(200, sessionJson(u"at"_s, u"rt"_s, QDateTime::currentSecsSinceEpoch() + 3600));
        });
        blockingWait(f.client.signInWithPassword(u"a@b.c"_s, u"pw"_s));
        QList<AuthChangeEvent> late;
        QObject context;
        auto sub = f.client.onAuthStateChange(&context, [&](const AuthState &s) { late.append(s.event); });
        // The late subscriber gets just the newest event, SignedIn, and not the InitialSession
        // that came before it.
        QTRY_COMPARE(late, QList<AuthChangeEvent>{AuthChangeEvent::SignedIn});
        blockingWait(f.client.signOut());
        // Compared without waiting, so the event must have been delivered by the time signOut()
        // finishes. The extra parentheses keep the comma inside the braces from splitting the
        // macro's arguments.
        QCOMPARE(late, (QList<AuthChangeEvent>{AuthChangeEvent::SignedIn, AuthChangeEvent::SignedOut}));
        QCOMPARE(f.server.requests().last().query(u"scope"_s), u"local"_s);
        // After cancelling, the list must stay at two entries even though another sign-out
        // follows.
        sub.cancel();
        blockingWait(f.client.signOut());
        QCOMPARE(late.size(), 2);
    }

    void restartRestoresStoredSession_data()
    {
        QTest::addColumn<qint64>("secondsLeft");
        QTest::addColumn<bool>("refreshed");
        QTest::newRow("fresh session used as is") << qint64(3000) << false;
        QTest::newRow("expiring session refreshed at start") << qint64(30) << true;
    }
    void restartRestoresStoredSession()
    {
        QFETCH(qint64, secondsLeft);
        QFETCH(bool, refreshed);
        Fixture f;
        f.start();
        // The sign-in reply lasts as long as the row says, while a refresh gives a full hour. The
        // access token shows which of the two the restarted client ended up with.
        f.server.setHandler([&](const FakeHttpServer::Request &r) -> std::optional<Response> {
            const bool refresh = r.query(u"grant_type"_s) == u"refresh_token"_s;
            return FakeHttpServer::json(
                200, sessionJson(refresh ? u"at-2"_s : u"at-1"_s, u"rt"_s,
                                 QDateTime::currentSecsSinceEpoch() + (refresh ? 3600 : secondsLeft)));
        });
        blockingWait(f.client.signInWithPassword(u"a@b.c"_s, u"pw"_s));

        SupabaseClient restarted;
        QList<AuthState> events;
        // A second client on the same store stands for a restart. Automatic refresh is off, so a
        // renewed token can only come from initialize() itself.
        blockingWait(restarted.initialize(f.options()));
        auto sub = restarted.onAuthStateChange(nullptr, [&](const AuthState &s) { events.append(s); });
        QTRY_COMPARE(events.size(), 1);
        // Even when the session was renewed during the start, the first thing a subscriber hears
        // is InitialSession, already holding the usable session.
        QCOMPARE(events.first().event, AuthChangeEvent::InitialSession);
        QVERIFY(events.first().session);
        QCOMPARE(restarted.currentUserId(), u"u-1"_s);
        QCOMPARE(restarted.currentSession()->accessToken, refreshed ? u"at-2"_s : u"at-1"_s);
    }

    void damagedStoredSessionIsDiscarded()
    {
        Fixture f;
        // Must be written before start(), because initialize() reads it. The entry is valid JSON
        // but lacks the refresh token and the user, so it fails as a session and not as text.
        blockingWait(f.store->write(u"sb-127-auth-token"_s, u"{\"access_token\":\"x\"}"_s));
        f.start();
        QVERIFY(!f.client.currentSession());
        QVERIFY(!f.events.first().session);
        // Removing the entry keeps the next start from meeting the same damaged data; the user
        // simply begins signed out.
        QVERIFY(!f.store->values().contains(u"sb-127-auth-token"_s));
    }
};

QTEST_GUILESS_MAIN(TestSupabaseClient)
#include "tst_supabaseclient.moc"
