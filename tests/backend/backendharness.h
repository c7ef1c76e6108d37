/*
 * Gives the backend tests their HTTP client, account helpers and process control. The addresses
 * and keys come from environment variables, and mails are read straight from the backend's mailbox
 * folder, so the tests must run on the same machine as the backend. Http carries ordinary requests
 * and returns a Response, while rawExchange writes bytes to a socket for requests that need exact
 * control. confirmedUser joins the parts into a whole sign-up and hands back a Session.
 * PrivateServer starts a second server process on the same state folder and polls it until it
 * answers.
 */
#pragma once
// Talks to the running local backend over real HTTP (scripts/backend start; scripts/test does it).

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>
#include <QUuid>

#include <optional>

namespace backendtest {

using namespace Qt::Literals::StringLiterals;

struct Response
{
    // Stays 0 when no HTTP answer arrived, such as on a refused connection or a timeout, so a
    // status comparison also catches transport failures.
    int status = 0;
    QByteArray body;
    QHash<QByteArray, QByteArray> headers; // lower-case names
    // Parses the body anew on each call. A body that is not JSON gives a null document, and
    // object() and array() then come back empty instead of failing.
    QJsonDocument json() const { return QJsonDocument::fromJson(body); }
    QJsonObject object() const { return json().object(); }
    QJsonArray array() const { return json().array(); }
    // The name must be given in lower case, because send() lowers the keys when it stores them.
    QByteArray header(const QByteArray &name) const { return headers.value(name); }
};

struct Env
{
    QString url;
    QByteArray anonKey;
    QByteArray serviceKey;
    QString mailbox;
    bool ok = false;
};

inline Env env()
{
    // Read afresh on each call and not cached. ok needs all four values; a single missing one
    // makes it false.
    Env e;
    e.url = qEnvironmentVariable("TIDELARK_BACKEND_URL");
    e.anonKey = qgetenv("TIDELARK_PUBLISHABLE_KEY");
    e.serviceKey = qgetenv("TIDELARK_SERVICE_KEY");
    e.mailbox = qEnvironmentVariable("TIDELARK_MAILBOX_DIR");
    e.ok = !e.url.isEmpty() && !e.anonKey.isEmpty() && !e.serviceKey.isEmpty() && !e.mailbox.isEmpty();
    return e;
}

// A macro because QFAIL returns from the function it is expanded in: here that is the test itself,
// while in a helper function it would leave just the helper and the test would run on.
#define REQUIRE_BACKEND()                                                                                              \
    do {                                                                                                               \
        if (!backendtest::env().ok)                                                                                    \
            QFAIL("TIDELARK_BACKEND_URL and its keys are not set: run `scripts/backend start` and source "             \
                  "var/backend/env (scripts/test does both)");                                                         \
    } while (false)

class Http
{
public:
    // Redirects are not followed, so tests can read the 302 or 303 status and the Location header.
    // Many targets use the tidelark scheme, which this client could not open.
    Http() { m_nam.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy); }

    // path is appended to the backend address; headers are added as given.
    Response send(const QByteArray &method, const QString &path, const QByteArray &body = {},
                  const QList<QPair<QByteArray, QByteArray>> &headers = {}, bool withKey = true)
    {
        const Env e = env();
        QNetworkRequest req(QUrl(e.url + path));
        // Aborts a stalled transfer after 20 seconds. The abort also emits finished, so the event
        // loop below ends and the test does not hang.
        req.setTransferTimeout(20000);
        if (withKey)
            req.setRawHeader("apikey", e.anonKey);
        // JSON is the default type for a body. The caller's headers are set afterwards, so a
        // Content-Type among them replaces it, as the consent form in the auth tests does.
        if (!body.isEmpty())
            req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        for (const auto &h : headers)
            req.setRawHeader(h.first, h.second);
        // A custom "HEAD" would wait for a body; the dedicated call knows there is none.
        QNetworkReply *reply = method == "HEAD" ? m_nam.head(req) : m_nam.sendCustomRequest(req, method, body);
        // Makes the call synchronous for the test: the local loop runs the network events until
        // the reply finishes, whether by success or by error.
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        Response r;
        // Answers such as 401 or 422 count as errors for Qt but still carry their status and body,
        // so the error itself is not examined here.
        r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        r.body = reply->readAll();
        for (const auto &p : reply->rawHeaderPairs())
            r.headers.insert(p.first.toLower(), p.second);
        reply->deleteLater();
        return r;
    }

    Response get(const QString &path, const QList<QPair<QByteArray, QByteArray>> &headers = {})
    {
        return send("GET", path, {}, headers);
    }
    Response post(const QString &path, const QJsonDocument &body,
                  const QList<QPair<QByteArray, QByteArray>> &headers = {})
    {
        return send("POST", path, body.toJson(QJsonDocument::Compact), headers);
    }

private:
    QNetworkAccessManager m_nam;
};

inline QByteArray bearer(const QByteArray &token)
{
    return "Bearer " + token;
}

inline QString uniqueEmail(const QString &tag)
{
    // Accounts stay in the shared database between runs, so addresses must not repeat. The first
    // 12 hex digits of the UUID come before its version digit, which makes them 48 random bits.
    return u"%1-%2@example.com"_s.arg(tag, QUuid::createUuid().toString(QUuid::Id128).left(12));
}

// The newest mail to this address, or an empty object.
inline QJsonObject latestMail(const QString &to, const QString &kind = {})
{
    QDir dir(env().mailbox);
    // Walks the names from last to first and returns the first match. That is the newest mail as
    // long as the file names sort by time.
    const QStringList files = dir.entryList({u"*.json"_s}, QDir::Files, QDir::Name | QDir::Reversed);
    for (const QString &name : files) {
        QFile f(dir.filePath(name));
        // An unreadable file is passed over, and one that does not parse gives an empty object,
        // which does not match a real address.
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject mail = QJsonDocument::fromJson(f.readAll()).object();
        if (mail.value(u"to"_s).toString() == to && (kind.isEmpty() || mail.value(u"kind"_s).toString() == kind))
            return mail;
    }
    return {};
}

inline QString mailLink(const QString &to, const QString &kind = {})
{
    // Without a matching mail each step yields an empty value, so the result is an empty string
    // and not a crash.
    return latestMail(to, kind).value(u"links"_s).toArray().at(0).toString();
}

// Parameters of a redirect target's query and fragment.
inline QHash<QString, QString> redirectParams(const QByteArray &location, bool fragment)
{
    const QUrl url(QString::fromUtf8(location));
    // Split while still percent-encoded and decoded afterwards, so an encoded separator stays
    // inside its value: a=x%26y gives the one value x&y. If a name occurs twice, the later value
    // wins.
    QUrlQuery q(fragment ? url.fragment(QUrl::FullyEncoded) : url.query(QUrl::FullyEncoded));
    QHash<QString, QString> out;
    for (const auto &p : q.queryItems(QUrl::FullyDecoded))
        out.insert(p.first, p.second);
    return out;
}

inline QString pkceChallenge(const QByteArray &verifier)
{
    // The S256 form of PKCE: the 32 hash bytes become 43 URL-safe characters once the padding is
    // dropped.
    return QString::fromLatin1(QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

struct Session
{
    QByteArray accessToken;
    QByteArray refreshToken;
    QString userId;
    QString email;
    QString password;
};

// Signs up, follows the confirmation link and returns the session of the link's redirect.
inline std::optional<Session> confirmedUser(Http &http, const QString &tag)
{
    Session s;
    s.email = uniqueEmail(tag);
    s.password = u"pass-%1"_s.arg(QUuid::createUuid().toString(QUuid::Id128).left(10));
    // Sends no code challenge, so the confirmation link answers with the tokens themselves in the
    // redirect's fragment.
    const Response signup =
        http.post(u"/auth/v1/signup"_s, QJsonDocument(QJsonObject{{u"email"_s, s.email}, {u"password"_s, s.password}}));
    if (signup.status != 200)
        return std::nullopt;
    const QString link = mailLink(s.email);
    // send() puts the backend address in front of its path, so the link must begin with that
    // address for it to be cut off below. A missing mail normally stops here too.
    if (!link.startsWith(env().url))
        return std::nullopt;
    // Opened without the API key, as a browser following a link in a mail would do.
    const Response verify = http.send("GET", link.mid(env().url.size()), {}, {}, false);
    const auto params = redirectParams(verify.header("location"), true);
    s.accessToken = params.value(u"access_token"_s).toUtf8();
    s.refreshToken = params.value(u"refresh_token"_s).toUtf8();
    s.userId = signup.object().value(u"id"_s).toString();
    if (s.accessToken.isEmpty())
        return std::nullopt;
    return s;
}

// The state folder of the running backend (the mailbox lives in it).
inline QString stateDir()
{
    // absolutePath resolves the "..", so a mailbox at /x/state/mailbox gives /x/state.
    return QDir(env().mailbox + u"/.."_s).absolutePath();
}

// The operator's mailbox token, which the mailbox page asks for.
inline QByteArray mailboxToken()
{
    QFile f(stateDir() + u"/secrets/mailbox_token"_s);
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
}

inline quint16 backendPort(const QString &url = env().url)
{
    // The URL must name its port: without one QUrl gives -1, which turns into 65535 here.
    return quint16(QUrl(url).port());
}

// One exchange on a raw socket, for what a browser or an attacker sends and QNetworkAccessManager
// would not: hostile Host headers, header bytes as they arrive, source addresses other than 127.0.0.1.
struct RawReply
{
    int status = 0;
    QByteArray head; // status line and headers, as received
    QByteArray body;
    bool answered = false;
    bool headerLine(const QByteArray &lowerName) const
    {
        // Just the received line is lowered, so the name must arrive in lower case and without its
        // colon.
        for (const QByteArray &line : head.split('\n'))
            if (line.toLower().startsWith(QByteArray(lowerName + ':')))
                return true;
        return false;
    }
};

inline RawReply parseRawReply(const QByteArray &data)
{
    RawReply r;
    const qsizetype end = data.indexOf("\r\n\r\n");
    // Until the blank line after the headers has arrived, the reply counts as unanswered, with
    // status 0.
    if (end < 0)
        return r;
    r.answered = true;
    r.head = data.left(end);
    r.body = data.mid(end + 4);
    // "HTTP/1.1 200 OK" splits into three parts, and the second gives 200. A malformed line gives
    // 0.
    const QList<QByteArray> first = r.head.left(r.head.indexOf("\r\n")).split(' ');
    r.status = first.value(1).toInt();
    return r;
}

inline RawReply rawExchange(const QByteArray &request, quint16 port = backendPort(), const QHostAddress &source = {},
                            int timeoutMs = 20000)
{
    QTcpSocket socket;
    if (!source.isNull())
        socket.bind(source);
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(timeoutMs))
        return {};
    socket.write(request);
    QByteArray data;
    QElapsedTimer timer;
    timer.start();
    // Read until the answer is complete (by Content-Length) or the server closes.
    while (timer.elapsed() < timeoutMs) {
        const qsizetype end = data.indexOf("\r\n\r\n");
        if (end >= 0) {
            const RawReply head = parseRawReply(data);
            qsizetype length = 0;
            for (const QByteArray &line : head.head.split('\n'))
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            // The 4 is the blank line's "\r\n\r\n". With the headers ending at byte 100 and a
            // Content-Length of 20, the answer is complete at 124 bytes.
            if (data.size() - end - 4 >= length)
                break;
        }
        // Bytes may still be buffered after the server closes, so the loop ends once the
        // connection is gone and the buffer is empty.
        if (socket.state() != QAbstractSocket::ConnectedState && socket.bytesAvailable() == 0)
            break;
        // Waits in short slices so that the overall time limit is checked again even when nothing
        // arrives.
        socket.waitForReadyRead(200);
        data += socket.readAll();
    }
    return parseRawReply(data);
}

inline QByteArray getRequest(const QByteArray &target, const QByteArray &host = {}, const QByteArray &extra = {})
{
    // Tests for null and not for empty, so a caller can pass "" to send an empty Host header. The
    // extra text must be whole header lines, each ending in "\r\n".
    const QByteArray h = host.isNull() ? "127.0.0.1:" + QByteArray::number(backendPort()) : host;
    return "GET " + target + " HTTP/1.1\r\nHost: " + h + "\r\n" + extra + "Connection: close\r\n\r\n";
}

// Resident memory of a process in KiB (Linux), or -1.
inline qint64 residentKiB(qint64 pid)
{
    QFile f(u"/proc/%1/status"_s.arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // A line such as "VmRSS:  1234 kB" gives 1234: the 6 skips the label, and the split drops the
    // unit.
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// A server of the test's own on the shared database, with settings from its environment.
class PrivateServer
{
public:
    QProcess process;
    QString url;
    QByteArray log; // what it wrote so far (read with readLog())

    bool start(const QHash<QString, QString> &settings)
    {
        // Listening on port 0 makes the system pick a free port. The probe is closed before the
        // server starts, because the server has to bind the same port.
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            return false;
        const quint16 port = probe.serverPort();
        probe.close();
        url = u"http://127.0.0.1:%1"_s.arg(port);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The caller's settings are laid over the inherited environment, so a setting replaces a
        // variable of the same name and the rest is passed through.
        for (auto it = settings.begin(); it != settings.end(); ++it)
            environment.insert(it.key(), it.value());
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(TIDELARK_BACKEND_BIN),
                      {u"--state-dir"_s, stateDir(), u"--port"_s, QString::number(port), u"--pg-port"_s,
                       qEnvironmentVariable("TIDELARK_PG_PORT")});
        if (!process.waitForStarted())
            return false;
        // Ready means a complete HTTP answer of any status. The Host header is passed explicitly
        // because getRequest would otherwise name the shared backend's port.
        return QTest::qWaitFor([&] { return rawExchange(getRequest("/health", hostHeader()), this->port()).answered; },
                               20000);
    }

    quint16 port() const { return backendPort(url); }
    QByteArray hostHeader() const { return "127.0.0.1:" + QByteArray::number(port()); }
    QByteArray readLog()
    {
        // Collects output until the process has been silent for 50 ms, then returns the whole log
        // since the start and not just the new part.
        while (process.waitForReadyRead(50))
            log += process.readAll();
        log += process.readAll();
        return log;
    }

    ~PrivateServer()
    {
        // Asks the server to stop and gives it 5 seconds. If it is still running, the QProcess
        // member's own destructor kills it.
        process.terminate();
        process.waitForFinished(5000);
    }
};

} // namespace backendtest
