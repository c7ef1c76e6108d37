// Attacks an attacker on this machine (or a web page it opens) could try against the local
// backend, over real HTTP: account takeover, token leaks, header injection, hostile hosts,
// held connections, brute force, and the smaller faults of ranges and failed statements.
#include "backendharness.h"
#include "db.h"

#include <QTimer>

#include <algorithm>

using namespace backendtest;
using namespace Qt::Literals::StringLiterals;

namespace {

QJsonDocument doc(const QJsonObject &o)
{
    return QJsonDocument(o);
}

// Prefers "error_code" and falls back to "code", so one helper serves both answer shapes; with
// neither present the result is an empty string.
QString errorCode(const Response &r)
{
    const QJsonObject o = r.object();
    return o.contains(u"error_code"_s) ? o.value(u"error_code"_s).toString() : o.value(u"code"_s).toString();
}

// What one run through the consent page leaves behind: the answer to the posted form, and the PKCE
// verifier without which a code from that run cannot be exchanged.
struct Consent
{
    Response decided;
    QByteArray verifier;
};

// Starts a provider sign-in (PKCE) and approves the consent page as `email`.
Consent approveAs(Http &http, const QString &provider, const QString &email)
{
    Consent c;
    // Id128 gives 32 hex digits, and doubled that makes 64 characters, inside the 43 to 128 that
    // PKCE allows for a verifier.
    c.verifier = QUuid::createUuid().toByteArray(QUuid::Id128).repeated(2);
    const Response start = http.send(
        "GET",
        u"/auth/v1/authorize?provider=%1&redirect_to=tidelark%3A%2F%2Flogin-callback&code_challenge=%2&code_challenge_method=s256"_s
            .arg(provider, pkceChallenge(c.verifier)),
        {}, {}, false);
    // Takes everything after the first "state=", so this relies on state being the last parameter
    // of the location.
    const QString state = QString::fromUtf8(start.header("location")).section(u"state="_s, 1);
    // The address is percent-encoded because a bare "+" or "&" in it would change meaning in a
    // form body.
    const QByteArray form =
        "state=" + state.toUtf8() + "&email=" + QUrl::toPercentEncoding(email) + "&name=Pat&decision=approve";
    c.decided =
        http.send("POST", u"/auth/v1/_consent"_s, form, {{"Content-Type", "application/x-www-form-urlencoded"}}, false);
    return c;
}

// The user a PKCE code signs in, or an empty string.
QString exchange(Http &http, const QByteArray &location, const QByteArray &verifier)
{
    // Without a code in the location no request is sent. A refused exchange ends in an empty
    // string too, since missing JSON fields read as empty, so callers need only test for that.
    const QString code = redirectParams(location, false).value(u"code"_s);
    if (code.isEmpty())
        return {};
    const Response session =
        http.post(u"/auth/v1/token?grant_type=pkce"_s,
                  doc(QJsonObject{{u"auth_code"_s, code}, {u"code_verifier"_s, QString::fromLatin1(verifier)}}));
    return session.object().value(u"user"_s).toObject().value(u"id"_s).toString();
}

// Builds the request by hand so that a test controls the Host header and the exact bytes. `extra`
// is pasted in front of the Connection line, so it must consist of whole header lines, each ending
// in CR LF.
QByteArray postRequest(const QByteArray &path, const QByteArray &host, const QByteArray &body,
                       const QByteArray &extra = {})
{
    return "POST " + path + " HTTP/1.1\r\nHost: " + host + "\r\napikey: " + env().anonKey
           + "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" + extra
           + "Connection: close\r\n\r\n" + body;
}

// A database session as the server opens one: over the cluster's socket, as the data role.
tidelark::backend::Db::Params sessionParams(int statementTimeoutMs)
{
    // When pg-location can be read, its trimmed content is the folder that holds pgsock; otherwise
    // the socket folder is looked for in the state folder itself.
    QFile location(stateDir() + u"/pg-location"_s), password(stateDir() + u"/secrets/authenticator_password"_s);
    const QString socket = location.open(QIODevice::ReadOnly)
                               ? QString::fromUtf8(location.readAll().trimmed()) + u"/pgsock"_s
                               : stateDir() + u"/pgsock"_s;
    password.open(QIODevice::ReadOnly);
    // The values are matched to the fields of Db::Params by position, so their order here has to
    // follow the struct.
    return {socket,
            qEnvironmentVariableIntValue("TIDELARK_PG_PORT"),
            u"postgres"_s,
            u"authenticator"_s,
            QString::fromUtf8(password.readAll().trimmed()),
            u"tidelark-test"_s,
            statementTimeoutMs};
}

// Sorts its own copy, leaving the caller's list in order. With an even count it takes the upper of
// the two middle values: for 20 samples that is index 10, the 11th smallest. An empty list gives
// 0.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

} // namespace

// Tests that need ordinary limits talk to the harness's backend through m_http; those that probe
// timeouts, connection counts, rate limits, memory or the log use m_strict. That second server is
// started once and lives through the whole run, so its log, memory and counters carry over from
// one test to the next.
class TestBackendHardening : public QObject
{
    Q_OBJECT

    Http m_http;
    // A server of the test's own: short connection timeouts, low limits, providers off.
    PrivateServer m_strict;

    // Keeps draining the socket until the peer has closed it, or gives up after withinMs.
    // qWaitFor() processes events between its polls, which is what lets a timer set up by the
    // caller go on firing meanwhile.
    bool strictDisconnects(QTcpSocket &socket, int withinMs)
    {
        return QTest::qWaitFor(
            [&] {
                socket.waitForReadyRead(20);
                socket.readAll();
                return socket.state() == QAbstractSocket::UnconnectedState;
            },
            withinMs);
    }

private slots:
    void initTestCase()
    {
        REQUIRE_BACKEND();
        // The tests below count on these figures: 20 held connections, three failed sign-ins and
        // two sign-ups exactly use up the allowances, and 3000 ms is the time after which a
        // stalled connection should go.
        QVERIFY(m_strict.start({{u"TIDELARK_LOCAL_PROVIDERS"_s, u"false"_s},
                                {u"TIDELARK_HTTP_IDLE_TIMEOUT_MS"_s, u"3000"_s},
                                {u"TIDELARK_HTTP_REQUEST_TIMEOUT_MS"_s, u"3000"_s},
                                {u"TIDELARK_HTTP_MAX_CONNECTIONS"_s, u"20"_s},
                                {u"TIDELARK_RATE_LIMIT_ACCOUNT"_s, u"3"_s},
                                {u"TIDELARK_RATE_LIMIT_SIGNUP"_s, u"2"_s}}));
    }

    // --- sign-in through the stand-in providers ---

    void providersAreOffUnlessEnabled()
    {
        const RawReply authorize =
            rawExchange(getRequest("/auth/v1/authorize?provider=google", m_strict.hostHeader()), m_strict.port());
        QCOMPARE(authorize.status, 400);
        QVERIFY(!authorize.headerLine("location"));
        // The state is well formed but random. The page itself has to be absent, so the check is
        // for 404 and not for a complaint about the state.
        const RawReply consent =
            rawExchange(getRequest("/auth/v1/_consent?state=" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces),
                                   m_strict.hostHeader()),
                        m_strict.port());
        QCOMPARE(consent.status, 404);
    }

    void consentNeedsMailboxProof_data()
    {
        QTest::addColumn<bool>("passwordAccount");
        QTest::newRow("account with a password") << true;
        QTest::newRow("account made by an earlier provider sign-in") << false;
    }

    // Both variants first establish who owns the address and remember that user's id. The final
    // exchange must yield the same id, which shows that the provider sign-in joined the existing
    // account and did not create a second one.
    void consentNeedsMailboxProof()
    {
        QFETCH(bool, passwordAccount);
        QString email;
        QString ownerId;
        if (passwordAccount) {
            const auto owner = confirmedUser(m_http, u"owner"_s);
            QVERIFY(owner);
            email = owner->email;
            ownerId = owner->userId;
        } else {
            email = uniqueEmail(u"provider-owner"_s);
            const Consent first = approveAs(m_http, u"google"_s, email);
            // Nobody holds this fresh address yet, so the consent page answers with a redirect and
            // a code at once. The second approval below, for the same address, must not.
            QCOMPARE(first.decided.status, 302);
            ownerId = exchange(m_http, first.decided.header("location"), first.verifier);
            QVERIFY(!ownerId.isEmpty());
        }

        // Someone else types the owner's address on the consent page: no code, a mail instead.
        const Consent attempt = approveAs(m_http, u"google"_s, email);
        QCOMPARE(attempt.decided.status, 200);
        QVERIFY(attempt.decided.header("location").isEmpty());
        QVERIFY(attempt.decided.body.contains("mailbox"));
        const QString link = mailLink(email, u"provider_link"_s);
        // The base address is cut off by length when the link is requested, so the link has to
        // begin with it.
        QVERIFY2(link.startsWith(env().url), qPrintable(link));

        // The owner, who reads that mailbox, finishes the sign-in.
        const Response confirmed = m_http.send("GET", link.mid(env().url.size()), {}, {}, false);
        QCOMPARE(confirmed.status, 302);
        // The code belongs to the challenge sent when `attempt` was started, so it takes that
        // run's verifier even though the mail link was opened separately.
        QCOMPARE(exchange(m_http, confirmed.header("location"), attempt.verifier), ownerId);
        // The link works once.
        QVERIFY(m_http.send("GET", link.mid(env().url.size()), {}, {}, false).status >= 400);
    }

    // Someone signs up with an address they do not own and waits for the owner to arrive. Once the
    // owner proves the mailbox through a provider sign-in, the password chosen at sign-up must no
    // longer open the account.
    void preRegisteredAccountLosesTheUnconfirmedPassword()
    {
        const QString email = uniqueEmail(u"victim"_s);
        const QString attackerPassword = u"attacker-pass-1"_s;
        QCOMPARE(
            m_http.post(u"/auth/v1/signup"_s, doc(QJsonObject{{u"email"_s, email}, {u"password"_s, attackerPassword}}))
                .status,
            200);

        const Consent owner = approveAs(m_http, u"apple"_s, email);
        // An account that has only been signed up for already counts as taken: the answer is the
        // mail notice, 200, and not the 302 a free address gets.
        QCOMPARE(owner.decided.status, 200);
        const Response confirmed =
            m_http.send("GET", mailLink(email, u"provider_link"_s).mid(env().url.size()), {}, {}, false);
        QCOMPARE(confirmed.status, 302);
        QVERIFY(!exchange(m_http, confirmed.header("location"), owner.verifier).isEmpty());

        const Response login = m_http.post(u"/auth/v1/token?grant_type=password"_s,
                                           doc(QJsonObject{{u"email"_s, email}, {u"password"_s, attackerPassword}}));
        QCOMPARE(login.status, 400);
        QCOMPARE(errorCode(login), u"invalid_credentials"_s);
    }

    // --- redirect targets ---

    void hostileRedirectTargets_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("expected"); // where the link must lead (prefix)
        // Refused targets fall back to this address. The trailing "#" pins the end of the target,
        // where the fragment starts, so a longer path or a different host cannot pass the prefix
        // comparison.
        const QString site = u"tidelark://login-callback#"_s;
        QTest::newRow("backslash before user-info") << u"http://evil.example\\@127.0.0.1/"_s << site;
        QTest::newRow("user-info") << u"http://evil.example@127.0.0.1/"_s << site;
        QTest::newRow("CR LF and a cookie") << u"http://127.0.0.1/\r\nSet-Cookie: stolen=1"_s << site;
        QTest::newRow("LF alone") << u"http://127.0.0.1/\nX-Injected: 1"_s << site;
        QTest::newRow("tab") << u"http://127.0.0.1/\tx"_s << site;
        QTest::newRow("blank in the host") << u"http://127.0.0.1 .evil.example/"_s << site;
        QTest::newRow("leading blank") << u" http://evil.example/"_s << site;
        QTest::newRow("control character") << u"http://127.0.0.1/\x01"_s << site;
        QTest::newRow("scheme-relative") << u"//evil.example/"_s << site;
        QTest::newRow("script") << u"javascript:alert(1)"_s << site;
        QTest::newRow("loopback page is allowed")
            << u"http://127.0.0.1:8123/callback"_s << u"http://127.0.0.1:8123/callback#"_s;
        // An accepted target is written out again in normal form: the host in lower case and the
        // accented letter as its UTF-8 bytes, %C3%A9.
        QTest::newRow("allowed, re-encoded")
            << u"http://LocalHost:8123/caf\u00e9"_s << u"http://localhost:8123/caf%C3%A9#"_s;
    }

    void hostileRedirectTargets()
    {
        QFETCH(QString, target);
        QFETCH(QString, expected);
        // Encoding carries CR, LF and blanks to the server inside the query; sent bare they would
        // break the request line before the redirect check ever saw them.
        const QByteArray encoded = QUrl::toPercentEncoding(target);

        // The recovery link carries tokens: it may only lead where the allow list says.
        const auto s = confirmedUser(m_http, u"redirect"_s);
        QVERIFY(s);
        QCOMPARE(m_http
                     .post(u"/auth/v1/recover?redirect_to="_s + QString::fromLatin1(encoded),
                           doc(QJsonObject{{u"email"_s, s->email}}))
                     .status,
                 200);
        const QString link = mailLink(s->email, u"recovery"_s);
        QVERIFY(!link.isEmpty());
        // A raw exchange shows the header bytes as they were sent, where an HTTP client might
        // already have split or tidied them.
        const RawReply verify = rawExchange(getRequest(link.mid(env().url.size()).toUtf8()));
        QCOMPARE(verify.status, 303);
        // The lower-cased copy serves only to find the header; the value is cut from the original,
        // so its letter case survives. The 10 skips the line feed and the nine characters of
        // "location:".
        const QByteArray location =
            verify.head.mid(verify.head.toLower().indexOf("\nlocation:") + 10).split('\r').value(0).trimmed();
        QVERIFY2(location.startsWith(expected.toUtf8()), location.constData());
        QVERIFY(!verify.headerLine("set-cookie") && !verify.headerLine("x-injected"));

        // The unauthenticated verify endpoint with a bad token echoes the target into a header.
        const RawReply direct =
            rawExchange(getRequest("/auth/v1/verify?token=nope&type=signup&redirect_to=" + encoded));
        QVERIFY(direct.answered);
        QVERIFY(!direct.headerLine("set-cookie") && !direct.headerLine("x-injected"));
        // After splitting at LF, a proper header line ends in at most one CR. That one is removed,
        // and a CR left anywhere else, or a NUL, would mean bytes of the target had reached the
        // header unescaped.
        for (const QByteArray &line : direct.head.split('\n'))
            QVERIFY2(!line.chopped(line.endsWith('\r') ? 1 : 0).contains('\r') && !line.contains('\0'),
                     line.constData());
    }

    // --- bad bytes ---

    void nulInputs_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("code");
        const QByteArray nulEmail = R"({"email":"a\u0000b@example.com","password":"long-enough-1"})";
        const QByteArray nulPassword = R"({"email":"nul@example.com","password":"long\u0000enough-1"})";
        QTest::newRow("sign-up address") << QByteArray("POST") << u"/auth/v1/signup"_s << nulEmail
                                         << u"validation_failed"_s;
        QTest::newRow("sign-up password")
            << QByteArray("POST") << u"/auth/v1/signup"_s << nulPassword << u"validation_failed"_s;
        // Sign-in gives the same code as for wrong credentials, whereas sign-up and recovery
        // report the input as invalid.
        QTest::newRow("sign-in address") << QByteArray("POST") << u"/auth/v1/token?grant_type=password"_s << nulEmail
                                         << u"invalid_credentials"_s;
        QTest::newRow("sign-in password")
            << QByteArray("POST") << u"/auth/v1/token?grant_type=password"_s << nulPassword << u"invalid_credentials"_s;
        QTest::newRow("recovery address")
            << QByteArray("POST") << u"/auth/v1/recover"_s << nulEmail << u"validation_failed"_s;
        QTest::newRow("redirect target") << QByteArray("GET")
                                         << u"/auth/v1/verify?token=x&type=signup&redirect_to=http://127.0.0.1/%00"_s
                                         << QByteArray() << u"validation_failed"_s;
        // 22021 is PostgreSQL's own SQLSTATE for a character that its encoding does not allow, so
        // the REST rows expect the database's code and not one of the auth codes.
        QTest::newRow("filter value") << QByteArray("GET") << u"/rest/v1/articles?select=id&title=eq.a%00b"_s
                                      << QByteArray() << u"22021"_s;
        QTest::newRow("in-list value") << QByteArray("GET") << u"/rest/v1/articles?select=id&title=in.(a,b%00)"_s
                                       << QByteArray() << u"22021"_s;
        QTest::newRow("function argument") << QByteArray("POST") << u"/rest/v1/rpc/get_user_feed"_s
                                           << QByteArray(R"({"p_user_lang":"e\u0000n"})") << u"22021"_s;
    }

    void nulInputs()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(QString, code);
        const Response r = m_http.send(method, path, body);
        QCOMPARE(r.status, 400);
        QCOMPARE(errorCode(r), code);
        // The message must not show that the value got as far as a parser, nor quote the
        // statement. The blank after "select" keeps words that merely begin with it from matching.
        QVERIFY2(!r.body.contains("syntax") && !r.body.toLower().contains("select "), r.body.constData());
    }

    // --- who may talk to the server ---

    void hostHeader_data()
    {
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<bool>("accepted");
        const QByteArray port = QByteArray::number(backendPort());
        QTest::newRow("127.0.0.1 with port") << "127.0.0.1:" + port << true;
        QTest::newRow("localhost with port") << "localhost:" + port << true;
        QTest::newRow("::1 with port") << "[::1]:" + port << true;
        QTest::newRow("LOCALHOST in capitals") << "LOCALHOST:" + port << true;
        // With DNS rebinding a web page's own name resolves to the loopback address, but the
        // browser still sends that name as Host, so the header gives it away.
        QTest::newRow("rebound name") << QByteArray("evil.example") << false;
        QTest::newRow("rebound name with port") << "evil.example:" + port << false;
        // A Host without a port means port 80 in HTTP, which is not where this server listens, so
        // even the right address is refused.
        QTest::newRow("no port") << QByteArray("127.0.0.1") << false;
        QTest::newRow("other port") << QByteArray("127.0.0.1:1") << false;
        QTest::newRow("name ending in localhost") << "evil.localhost:" + port << false;
        QTest::newRow("empty") << QByteArray("") << false;
    }

    void hostHeader()
    {
        QFETCH(QByteArray, host);
        QFETCH(bool, accepted);
        // The token is bad on purpose. An accepted host gets as far as the verify route, which
        // answers 303 with a redirect; a refused one is stopped with 400 and no location.
        const RawReply r = rawExchange(getRequest("/auth/v1/verify?token=x&type=signup", host));
        QVERIFY(r.answered);
        if (accepted) {
            QCOMPARE(r.status, 303);
        } else {
            QCOMPARE(r.status, 400);
            QVERIFY(!r.headerLine("location"));
        }
    }

    void mailboxNeedsItsToken()
    {
        const QByteArray token = mailboxToken();
        QVERIFY2(token.size() >= 32, "the mailbox token is in the state folder's secrets");
        QCOMPARE(rawExchange(getRequest("/_mailbox")).status, 401);
        // A wrong token of the right length, so the refusal has to come from the content and not
        // from the size.
        QCOMPARE(rawExchange(getRequest("/_mailbox?token=" + QByteArray(token.size(), 'a'))).status, 401);
        const RawReply page = rawExchange(getRequest("/_mailbox?token=" + token));
        QCOMPARE(page.status, 200);
        QVERIFY(page.body.contains("Local mailbox"));
    }

    // --- connections ---

    void idleAndSlowConnectionsAreClosed_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<bool>("trickle");
        QTest::newRow("idle") << QByteArray() << false;
        QTest::newRow("half a request") << QByteArray("GET /health HTTP/1.1\r\nHost: ") << false;
        // A new header line every 100 ms means the connection is never idle for the 3 s limit, so
        // this case needs a limit on the request as a whole.
        QTest::newRow("header lines trickling in") << QByteArray("GET /health HTTP/1.1\r\n") << true;
    }

    void idleAndSlowConnectionsAreClosed()
    {
        QFETCH(QByteArray, sent);
        QFETCH(bool, trickle);
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_strict.port());
        QVERIFY(socket.waitForConnected(5000));
        socket.write(sent);
        QTimer drip;
        int lines = 0;
        connect(&drip, &QTimer::timeout, &socket,
                [&] { socket.write("X-Drip-" + QByteArray::number(++lines) + ": 1\r\n"); });
        if (trickle)
            drip.start(100);
        // Timeouts are 3 s on this server; a held connection would stay open far longer.
        QVERIFY(strictDisconnects(socket, 10000));
    }

    void connectionCloseAndKeepAlive()
    {
        const QByteArray host = m_strict.hostHeader();
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_strict.port());
        QVERIFY(socket.waitForConnected(5000));
        // Two requests on one connection, the second asking to close it.
        socket.write("GET /health HTTP/1.1\r\nHost: " + host + "\r\n\r\nGET /health HTTP/1.1\r\nHost: " + host
                     + "\r\nConnection: close\r\n\r\n");
        QByteArray data;
        // The wait of 1 s is shorter than the server's 3 s idle timeout, so a disconnect within it
        // comes from honouring "Connection: close" and not from the timeout. The first request has
        // no such header, and HTTP/1.1 then keeps the connection open for the second.
        QVERIFY(QTest::qWaitFor(
            [&] {
                socket.waitForReadyRead(20);
                data += socket.readAll();
                return socket.state() == QAbstractSocket::UnconnectedState;
            },
            1000));
        QCOMPARE(data.count("HTTP/1.1 200"), 2);
    }

    void chunkedBodies_data()
    {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<int>("status");
        // The cuts fall inside a string value and inside a key, so only the joined body,
        // {"p_user_lang":"en","p_limit":1}, parses.
        QTest::newRow("three chunks") << QList<QByteArray>{"{\"p_user_lang\":\"", "en\",\"p_limit", "\":1}"} << 200;
        // Each chunk of 700 KiB is under 1 MiB by itself; together they make 1400 KiB, so the
        // limit has to apply to the running total.
        QTest::newRow("over 1 MiB in all")
            << QList<QByteArray>{QByteArray(700 * 1024, ' '), QByteArray(700 * 1024, ' ')} << 413;
    }

    void chunkedBodies()
    {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(int, status);
        QByteArray request =
            "POST /rest/v1/rpc/get_user_feed HTTP/1.1\r\nHost: " + m_strict.hostHeader()
            + "\r\napikey: " + env().anonKey
            + "\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
        // Chunk sizes are written in hex and leave out the closing CR LF: 700 * 1024 = 716800
        // bytes is announced as af000. The chunk of size 0 ends the body.
        for (const QByteArray &c : chunks)
            request += QByteArray::number(c.size(), 16) + "\r\n" + c + "\r\n";
        request += "0\r\n\r\n";
        QCOMPARE(rawExchange(request, m_strict.port()).status, status);
    }

    void tooManyConnectionsAreTurnedAway()
    {
        QList<QTcpSocket *> held;
        // This count must equal TIDELARK_HTTP_MAX_CONNECTIONS from initTestCase(); with fewer
        // sockets the extra request would simply be served.
        for (int i = 0; i < 20; ++i) {
            auto *s = new QTcpSocket(this);
            s->connectToHost(QHostAddress::LocalHost, m_strict.port());
            QVERIFY(s->waitForConnected(5000));
            held << s;
        }
        // The server takes pending connections in order, so the 21st comes after the 20 held.
        const RawReply extra = rawExchange(getRequest("/health", m_strict.hostHeader()), m_strict.port(), {}, 1000);
        QCOMPARE(extra.status, 503);
        qDeleteAll(held);
        // The server learns of the closed sockets a little later, so the test polls until a
        // request is served again.
        QVERIFY(QTest::qWaitFor(
            [&] {
                return rawExchange(getRequest("/health", m_strict.hostHeader()), m_strict.port(), {}, 1000).status
                       == 200;
            },
            5000));
    }

    // Each of the four clients announces 50 MiB and sends only the first 4 MiB, so an answer that
    // waited for the full body would never arrive.
    void oversizedBodyIsRefusedBeforeReading()
    {
        const qint64 before = residentKiB(m_strict.process.processId());
        QVERIFY(before > 0);
        QList<QTcpSocket *> sockets;
        for (int i = 0; i < 4; ++i) {
            auto *s = new QTcpSocket(this);
            s->connectToHost(QHostAddress::LocalHost, m_strict.port());
            QVERIFY(s->waitForConnected(5000));
            s->write("POST /rest/v1/saved_articles HTTP/1.1\r\nHost: " + m_strict.hostHeader() + "\r\napikey: "
                     + env().anonKey + "\r\nContent-Type: application/json\r\nContent-Length: 52428800\r\n\r\n");
            s->write(QByteArray(4 * 1024 * 1024, 'x')); // the start of the 50 MB body
            sockets << s;
        }
        // The refusal comes on the headers alone; the rest of the body is never sent.
        for (QTcpSocket *s : sockets) {
            QByteArray data;
            QVERIFY(QTest::qWaitFor(
                [&] {
                    s->waitForReadyRead(20);
                    data += s->readAll();
                    return data.contains("\r\n\r\n");
                },
                5000));
            QVERIFY2(data.startsWith("HTTP/1.1 413"), data.left(40).constData());
        }
        const qint64 after = residentKiB(m_strict.process.processId());
        // The clients offered 16 MiB in all. Keeping that data would push the growth far past 5
        // MiB, while the bound still leaves room for ordinary connection buffers.
        QVERIFY2(after - before < 5 * 1024, qPrintable(u"grew by %1 KiB"_s.arg(after - before)));
        qDeleteAll(sockets);
    }

    // --- brute force ---

    void limitsCountPerAccountAndAcrossLoopbackAddresses()
    {
        const auto s = confirmedUser(m_http, u"brute"_s);
        QVERIFY(s);
        const QByteArray host = m_strict.hostHeader();
        // The source address changes with each call while the account stays the same, so only a
        // counter kept per account can see all the attempts.
        auto signIn = [&](const QString &password, const char *source) {
            const QByteArray body =
                doc(QJsonObject{{u"email"_s, s->email}, {u"password"_s, password}}).toJson(QJsonDocument::Compact);
            return rawExchange(postRequest("/auth/v1/token?grant_type=password", host, body), m_strict.port(),
                               QHostAddress(QString::fromLatin1(source)));
        };
        QCOMPARE(signIn(u"wrong-1"_s, "127.0.0.2").status, 400);
        QCOMPARE(signIn(u"wrong-2"_s, "127.0.0.3").status, 400);
        QCOMPARE(signIn(u"wrong-3"_s, "127.0.0.4").status, 400);
        // A fresh source address gets no fresh allowance for this account, not even with the right password.
        const RawReply limited = signIn(s->password, "127.0.0.5");
        // Three failures have used up the account's allowance of 3. The limit has to be checked
        // ahead of the password, or this fourth attempt would show by its answer that the guess
        // was right.
        QCOMPARE(limited.status, 429);
        QVERIFY(limited.body.contains("over_request_rate_limit"));

        // Per-address limits treat every loopback address as the same client.
        auto signUp = [&](const char *source) {
            // Each sign-up uses a new address, so no per-account counter can explain the refusal
            // of the third one.
            const QByteArray body =
                doc(QJsonObject{{u"email"_s, uniqueEmail(u"many"_s)}, {u"password"_s, u"many-pass-1"_s}})
                    .toJson(QJsonDocument::Compact);
            return rawExchange(postRequest("/auth/v1/signup", host, body), m_strict.port(),
                               QHostAddress(QString::fromLatin1(source)))
                .status;
        };
        QCOMPARE(signUp("127.0.0.6"), 200);
        QCOMPARE(signUp("127.0.0.7"), 200);
        QCOMPARE(signUp("127.0.0.8"), 429);
    }

    void unknownAddressesTakeAsLongAsWrongPasswords()
    {
        const auto s = confirmedUser(m_http, u"timing"_s);
        QVERIFY(s);
        QList<double> known, unknown;
        QElapsedTimer timer;
        // The two kinds of attempt alternate within one loop, so a change in the machine's load
        // falls on both lists alike.
        for (int i = 0; i < 20; ++i) {
            timer.start();
            const Response a =
                m_http.post(u"/auth/v1/token?grant_type=password"_s,
                            doc(QJsonObject{{u"email"_s, s->email}, {u"password"_s, u"wrong-pass-%1"_s.arg(i)}}));
            known << double(timer.nsecsElapsed());
            QCOMPARE(a.status, 400);
            timer.start();
            const Response b =
                m_http.post(u"/auth/v1/token?grant_type=password"_s,
                            doc(QJsonObject{{u"email"_s, uniqueEmail(u"ghost"_s)}, {u"password"_s, u"wrong-pass"_s}}));
            unknown << double(timer.nsecsElapsed());
            QCOMPARE(b.status, 400);
            // Identical bodies matter as much as equal times: a difference in wording would also
            // reveal which addresses have accounts.
            QCOMPARE(b.body, a.body);
        }
        // Medians keep a few slow outliers from deciding the result. The allowed gap is 20 % of
        // the larger one: 100 ms against 81 ms passes, 100 ms against 79 ms does not.
        const double mk = median(known), mu = median(unknown);
        QVERIFY2(
            qAbs(mk - mu) <= 0.2 * qMax(mk, mu),
            qPrintable(u"median %1 ms for a real account, %2 ms for an unknown address"_s.arg(mk / 1e6).arg(mu / 1e6)));
    }

    // --- failed statements leave nothing behind ---

    void failedStatementsLeaveNoMemoryInTheSession()
    {
        // The server's data connection, found by its name, as the database's owner sees it.
        QFile password(stateDir() + u"/secrets/db_password"_s);
        QVERIFY(password.open(QIODevice::ReadOnly));
        QProcess psql;
        QProcessEnvironment pe = QProcessEnvironment::systemEnvironment();
        pe.insert(u"PGPASSWORD"_s, QString::fromUtf8(password.readAll().trimmed()));
        psql.setProcessEnvironment(pe);
        // Yields the process id of the one matching session. -X skips the user's psqlrc and -At
        // prints the bare value. No match or several lines do not convert to a number and give 0,
        // which the caller's check rejects.
        auto sessionPid = [&] {
            psql.start(u"psql"_s,
                       {u"-X"_s, u"-At"_s, u"-h"_s, u"127.0.0.1"_s, u"-p"_s, qEnvironmentVariable("TIDELARK_PG_PORT"),
                        u"-U"_s, u"postgres"_s, u"-d"_s, u"postgres"_s, u"-c"_s,
                        u"select pid from pg_stat_activity where application_name = 'tidelark-backend:%1:rest'"_s.arg(
                            m_strict.port())});
            psql.waitForFinished(10000);
            return psql.readAllStandardOutput().trimmed().toLongLong();
        };
        const QByteArray host = m_strict.hostHeader();
        auto failingRead = [&] {
            return rawExchange("GET /rest/v1/articles?select=id&created_at=eq.not-a-time HTTP/1.1\r\nHost: " + host
                                   + "\r\napikey: " + env().anonKey + "\r\nConnection: close\r\n\r\n",
                               m_strict.port())
                .status;
        };
        // Sent before the process id is looked up, so that the data connection has been put to use
        // by then.
        QCOMPARE(failingRead(), 400);
        const qint64 pid = sessionPid();
        QVERIFY2(pid > 0, "the data connection names itself after the server's port");
        // Warm-up: the first failures may fill caches that then stay, so they are kept out of the
        // baseline taken next.
        for (int i = 0; i < 200; ++i)
            failingRead();
        const qint64 before = residentKiB(pid);
        for (int i = 0; i < 1500; ++i)
            QCOMPARE(failingRead(), 400);
        const qint64 after = residentKiB(pid);
        // 4 MiB spread over 1500 failures is about 2.7 KiB each, so even a leak of 3 KiB per
        // failed statement, some 4500 KiB in all, would be noticed.
        QVERIFY2(after - before < 4 * 1024, qPrintable(u"the session grew by %1 KiB"_s.arg(after - before)));
    }

    void transactionsRollBackUnlessCommitted_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("committed") << u"commit"_s;
        QTest::newRow("left by an early return") << u"return"_s;
        QTest::newRow("left by an exception after a failed statement") << u"throw"_s;
    }

    void transactionsRollBackUnlessCommitted()
    {
        QFETCH(QString, ending);
        using namespace tidelark::backend;
        // Each data row opens a session of its own. The setting kept by the "committed" row lasts
        // as long as its session and would otherwise still be there for the rows after it.
        Db db(sessionParams(0));
        QString error;
        QVERIFY2(db.ensureOpen(&error), qPrintable(error));
        // The transaction object lives only inside this lambda, so its destructor has run by the
        // time work() is left, whether by a return or by an exception. The "return" ending just
        // reaches the end of the body.
        auto work = [&] {
            Transaction tx(db);
            QVERIFY(tx.active());
            // With false as the last argument the setting belongs to the session, yet PostgreSQL
            // still undoes it when the surrounding transaction rolls back. That makes it a probe
            // that needs no table.
            QVERIFY(db.exec(u"select set_config('tidelark.probe', 'written', false)"_s).ok);
            if (ending == u"commit"_s) {
                QVERIFY(tx.commit());
                return;
            }
            if (ending == u"throw"_s) {
                QVERIFY(!db.exec(u"select 1 / 0"_s).ok);
                throw std::runtime_error("handler failed");
            }
        };
        try {
            work();
        } catch (const std::runtime_error &) {
        }
        // The session is usable again and kept only what was committed.
        const DbResult probe = db.exec(u"select coalesce(current_setting('tidelark.probe', true), '')"_s);
        QVERIFY2(probe.ok, qPrintable(probe.message));
        // The query turns a setting that was never made into an empty string, so a rolled-back
        // write compares equal to QString() whether PostgreSQL reports it as missing or as empty.
        QCOMPARE(probe.text(), ending == u"commit"_s ? u"written"_s : QString());
    }

    void statementTimeoutEndsLongStatements()
    {
        using namespace tidelark::backend;
        Db db(sessionParams(100));
        QString error;
        QVERIFY2(db.ensureOpen(&error), qPrintable(error));
        const DbResult r = db.exec(u"select pg_sleep(5)"_s);
        QVERIFY(!r.ok);
        QCOMPARE(r.sqlState, u"57014"_s); // canceled by statement_timeout
        // Only the statement is cancelled; the session has to go on working afterwards.
        QVERIFY(db.exec(u"select 1"_s).ok);
    }

    // --- ranges ---

    void storageRangeEdges_data()
    {
        QTest::addColumn<QByteArray>("range");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body"); // of the 100-byte file
        QByteArray file;
        for (int i = 0; i < 100; ++i)
            file += char('a' + i % 26);
        // The number has 23 digits, more than 64 bits can hold. It must count as past the end of
        // the file, so the range is cut to the file's last byte; a wrapped or failed conversion
        // would give another answer.
        QTest::newRow("overflowing end") << QByteArray("bytes=0-99999999999999999999999") << 206 << file;
        QTest::newRow("overflowing start") << QByteArray("bytes=99999999999999999999999-") << 416 << QByteArray();
        // A suffix range asks for the last N bytes. When N exceeds the file size, that is the
        // whole file, still answered as a partial 206.
        QTest::newRow("overflowing suffix") << QByteArray("bytes=-99999999999999999999999") << 206 << file;
        QTest::newRow("several ranges: served whole") << QByteArray("bytes=0-1,5-6") << 200 << file;
        // The end is cut to byte 99, which leaves the 10 bytes from 90 on: "mnopqrstuv", since 90
        // % 26 is 12, the letter m.
        QTest::newRow("end past the file") << QByteArray("bytes=90-200") << 206 << file.mid(90);
    }

    void storageRangeEdges()
    {
        QFETCH(QByteArray, range);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        // The file is put straight into the storage folder, with no upload through the API. Its
        // bytes must follow the same a-to-z cycle as `file` in the data function, or the
        // comparisons mean nothing.
        QDir().mkpath(stateDir() + u"/storage/test-ranges"_s);
        QFile f(stateDir() + u"/storage/test-ranges/letters.txt"_s);
        QVERIFY(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < 100; ++i)
            f.putChar(char('a' + i % 26));
        f.close();
        const Response r =
            m_http.send("GET", u"/storage/v1/object/public/test-ranges/letters.txt"_s, {}, {{"Range", range}}, false);
        QCOMPARE(r.status, status);
        // With 416 there is no file content to compare, so only the status is checked.
        if (status != 416)
            QCOMPARE(r.body, body);
    }

    void restReadsHonourRange()
    {
        const Response all = m_http.get(u"/rest/v1/articles?select=id&order=id"_s);
        // At least five rows are needed, so that rows 1 to 3 leave something out at both ends and
        // an ignored range cannot pass.
        QVERIFY(all.array().size() > 4);
        const Response part =
            m_http.get(u"/rest/v1/articles?select=id&order=id"_s, {{"Range-Unit", "items"}, {"Range", "1-3"}});
        QCOMPARE(part.status, 200);
        // Positions count from 0 and both ends are included, so "1-3" means the second to the
        // fourth row. Both reads sort by id; without that the rows could come in a different order
        // each time.
        QCOMPARE(part.array(), QJsonArray({all.array().at(1), all.array().at(2), all.array().at(3)}));
        // The "*" stands for a total that was not counted.
        QCOMPARE(part.header("content-range"), QByteArray("1-3/*"));
        const Response bad = m_http.get(u"/rest/v1/articles?select=id"_s, {{"Range", "5-2"}});
        QCOMPARE(bad.status, 416);
        QCOMPARE(bad.object().value(u"code"_s).toString(), u"PGRST103"_s);
    }

    void unknownNamesDoNotReloadTheCatalogueEachTime()
    {
        const QByteArray host = m_strict.hostHeader();
        // Brings the collected log up to date first, so that reloads caused by earlier tests are
        // part of `before` and are not charged to this one.
        m_strict.readLog();
        const qsizetype before = m_strict.log.count("reloading the schema catalogue");
        // Every request names a different table, so remembering a single missing name would not be
        // enough to avoid the reloads.
        for (int i = 0; i < 30; ++i) {
            const RawReply r =
                rawExchange("GET /rest/v1/no_such_table_" + QByteArray::number(i) + " HTTP/1.1\r\nHost: " + host
                                + "\r\napikey: " + env().anonKey + "\r\nConnection: close\r\n\r\n",
                            m_strict.port());
            QCOMPARE(r.status, 404);
        }
        // One reload is allowed, as a table might have been added since the catalogue was read; 30
        // misses in a row must not cause more than that.
        QVERIFY(m_strict.readLog().count("reloading the schema catalogue") - before <= 1);
    }
};

QTEST_GUILESS_MAIN(TestBackendHardening)
#include "tst_backend_hardening.moc"
