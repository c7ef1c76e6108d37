/*
 * Gives integration tests what they need to drive a real backend over HTTP. Settings come from
 * Env, and the blocking http helper carries the service-key requests, the confirmation links and
 * the consent steps, all without following redirects, because the Location header is often the
 * result wanted. Accounts are made by signing up and then polling a mailbox directory for the
 * mailed link. FaultProxy sits between a client and the backend and answers chosen requests with a
 * failure while it passes the rest on. Helpers that cannot go on end the program with qFatal.
 */
#pragma once

// Helpers for integration tests against the running local backend: its settings from the
// environment, fresh confirmed accounts (through the real confirmation mail), the local
// provider consent page, rows written with the service key, and a forwarding proxy that
// can fail chosen requests.

#include "data/backend/blockingwait.h"
#include "data/backend/fakehttpserver.h"
#include "data/backend/supabaseclient.h"

#include <QCoro/QCoroNetworkReply>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <QUuid>

#include <functional>
#include <memory>

namespace backendtest {

using namespace Qt::StringLiterals;

// Holds the backend address, the public and service keys and the mailbox directory. Load it before
// any other helper that takes an Env.
struct Env
{
    QUrl url;
    QString key;
    QString serviceKey;
    QString mailboxDir;

    /// Empty error when every setting is there.
    static Env load(QString *error)
    {
        Env env;
        env.url = QUrl(qEnvironmentVariable("TIDELARK_BACKEND_URL"));
        env.key = qEnvironmentVariable("TIDELARK_PUBLISHABLE_KEY");
        env.serviceKey = qEnvironmentVariable("TIDELARK_SERVICE_KEY");
        env.mailboxDir = qEnvironmentVariable("TIDELARK_MAILBOX_DIR");
        // The error text is written on failure and otherwise left alone, so the caller must pass
        // in an empty string to be able to test it afterwards.
        if (!env.url.isValid() || env.url.isEmpty() || env.key.isEmpty() || env.serviceKey.isEmpty()
            || env.mailboxDir.isEmpty())
            *error = u"TIDELARK_BACKEND_URL, TIDELARK_PUBLISHABLE_KEY, TIDELARK_SERVICE_KEY and "
                     "TIDELARK_MAILBOX_DIR must be set: run scripts/backend start, then "
                     "'set -a; . var/backend/env; set +a' (scripts/test does both)"_s;
        return env;
    }

    // Without a store each call gets a new in-memory one, so two clients do not share a session.
    // Pass a store to carry a session from one client to the next.
    [[nodiscard]] ClientOptions options(std::shared_ptr<SecretStore> store = nullptr) const
    {
        ClientOptions o;
        o.url = url;
        o.publishableKey = key;
        o.secretStore = store ? std::move(store) : std::make_shared<MemorySecretStore>();
        return o;
    }
};

inline QString uniqueSuffix()
{
    // Id128 gives 32 hex digits without braces or dashes; the first ten are kept, which are fit
    // for addresses, categories and URLs.
    return QUuid::createUuid().toString(QUuid::Id128).left(10);
}

inline QString uniqueEmail(const QString &tag)
{
    return tag + u'-' + uniqueSuffix() + u"@example.com"_s;
}

// The status stays 0 when no HTTP answer came, for example after a refused connection or the 15
// second timeout.
struct HttpResult
{
    int status = 0;
    QByteArray body;
    QByteArray location;
};

/// One request without following redirects.
inline HttpResult http(QByteArray verb, const QUrl &url, QByteArray body = {},
                       QList<QPair<QByteArray, QByteArray>> headers = {})
{
    // Made on the first call and never destroyed, so it is not torn down after the application
    // object when the program exits.
    static QNetworkAccessManager *network = new QNetworkAccessManager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(15000);
    for (const auto &[k, v] : headers)
        request.setRawHeader(k, v);
    QNetworkReply *reply = network->sendCustomRequest(request, verb, body);
    // The reply is passed as a parameter because parameters are copied into the coroutine's frame;
    // a capture would belong to the temporary lambda.
    blockingWait([](QNetworkReply *r) -> QCoro::Task<> { co_await r; }(reply));
    HttpResult result;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    result.location = reply->rawHeader("Location");
    reply->deleteLater();
    return result;
}

/// A data-API request with the service key (bypasses row-level security).
inline HttpResult service(const Env &env, QByteArray verb, const QString &pathAndQuery, const QJsonValue &body = {})
{
    QUrl url = env.url;
    // Path and query are set apart, since setPath would encode the question mark as part of the
    // path. "articles?id=eq.1" becomes the path /rest/v1/articles and the query id=eq.1. Strict
    // mode keeps escapes such as %7B as the caller wrote them.
    const qsizetype q = pathAndQuery.indexOf(u'?');
    url.setPath(u"/rest/v1/"_s + (q < 0 ? pathAndQuery : pathAndQuery.left(q)));
    if (q >= 0)
        url.setQuery(pathAndQuery.mid(q + 1), QUrl::StrictMode);
    const QByteArray key = env.serviceKey.toUtf8();
    QByteArray payload;
    // The default body is a JSON null, which is neither an object nor an array, so the request
    // goes out with an empty payload.
    if (body.isObject())
        payload = QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    else if (body.isArray())
        payload = QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact);
    // The Prefer header makes the data API send back the rows it wrote; insertArticle reads the
    // new id from them.
    return http(verb, url, payload,
                {{"apikey", key},
                 {"Authorization", "Bearer " + key},
                 {"Content-Type", "application/json"},
                 {"Prefer", "return=representation"}});
}

/// The newest mail to the address, waiting up to a few seconds for it.
inline QJsonObject latestMail(const Env &env, const QString &to, const QString &kindPart = {})
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 5000) {
        QDir dir(env.mailboxDir);
        // Reverse name order makes the first match the newest mail, provided that the file names
        // sort by time.
        const QStringList files = dir.entryList({u"*.json"_s}, QDir::Files, QDir::Name | QDir::Reversed);
        for (const QString &name : files) {
            QFile file(dir.filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            // A file that is not complete JSON yet parses to an empty object, does not match the
            // address and is read again on the next round.
            const QJsonObject mail = QJsonDocument::fromJson(file.readAll()).object();
            if (mail.value(u"to"_s).toString().compare(to, Qt::CaseInsensitive) == 0
                && (kindPart.isEmpty() || mail.value(u"kind"_s).toString().contains(kindPart)))
                return mail;
        }
        QTest::qWait(100);
    }
    // On timeout the result is an empty object, so a caller finds an empty link and has to check
    // for it.
    return {};
}

/// Signs up through the client and confirms the address through the mailed link; the
/// client stays signed out.
inline void createConfirmedUser(const Env &env, const QString &email, const QString &password)
{
    SupabaseClient client;
    blockingWait(client.initialize(env.options()));
    blockingWait(client.signUp(email, password));
    const QJsonObject mail = latestMail(env, email);
    const QString link = mail.value(u"links"_s).toArray().first().toString();
    // qFatal ends the program, whereas a QVERIFY would just return from this helper and let the
    // test go on without an account.
    if (link.isEmpty())
        qFatal("no confirmation mail for %s", qPrintable(email));
    const HttpResult result = http("GET", QUrl(link));
    // The link answers success with a redirect. It is not followed, as the confirmation has
    // already taken place by then.
    if (result.status != 303 && result.status != 302)
        qFatal("confirmation link answered %d", result.status);
}

/// Opens the authorize address like a browser, approves on the local consent page as the
/// given account and returns where the browser is sent (the callback link).
inline QString approveConsent(const QUrl &authorizeUrl, const QString &email, const QString &name = u"Test User"_s)
{
    const HttpResult start = http("GET", authorizeUrl);
    if (start.status != 302)
        qFatal("authorize answered %d: %s", start.status, start.body.constData());
    const QUrl consent(QString::fromUtf8(start.location));
    const QString state = QUrlQuery(consent).queryItemValue(u"state"_s);
    const HttpResult page = http("GET", consent);
    // The page must contain the decision field, which shows that the consent form was served and
    // not some other page with status 200.
    if (page.status != 200 || !page.body.contains("decision"))
        qFatal("consent page answered %d", page.status);
    QUrlQuery form;
    form.addQueryItem(u"state"_s, state);
    // Encoded by hand because QUrlQuery leaves a plus sign as it is, and a form decoder would read
    // that as a space.
    form.addQueryItem(u"email"_s, QString::fromLatin1(QUrl::toPercentEncoding(email)));
    form.addQueryItem(u"name"_s, QString::fromLatin1(QUrl::toPercentEncoding(name)));
    form.addQueryItem(u"decision"_s, u"approve"_s);
    // The form goes to the consent address without its query; the state travels in the body
    // instead.
    QUrl post = consent;
    post.setQuery(QString());
    const HttpResult decision = http("POST", post, form.toString(QUrl::FullyEncoded).toUtf8(),
                                     {{"Content-Type", "application/x-www-form-urlencoded"}});
    if (decision.status == 200) {
        // The address has an account already: its owner confirms through the mailed link.
        QString error;
        // The kind is needed here, because the mailbox can also hold the sign-up confirmation sent
        // to the same address.
        const QString link =
            latestMail(Env::load(&error), email, u"provider_link"_s).value(u"links"_s).toArray().first().toString();
        const HttpResult confirmed = http("GET", QUrl(link));
        if (confirmed.status != 302)
            qFatal("provider link answered %d: %s", confirmed.status, confirmed.body.constData());
        return QString::fromUtf8(confirmed.location);
    }
    if (decision.status != 302 && decision.status != 303)
        qFatal("consent decision answered %d: %s", decision.status, decision.body.constData());
    return QString::fromUtf8(decision.location);
}

/// Forwards every request to the backend, except those failWith answers itself.
class FaultProxy
{
public:
    using Rule = std::function<std::optional<FakeHttpServer::Response>(const FakeHttpServer::Request &)>;

    explicit FaultProxy(QUrl target)
        : m_target(std::move(target))
    {
        // The rule is asked first. Returning a response answers the request at once; returning
        // nothing leaves the socket open, and forward answers it when the backend has replied.
        m_server.setHandler([this](const FakeHttpServer::Request &request) -> std::optional<FakeHttpServer::Response> {
            if (m_rule) {
                if (auto failure = m_rule(request)) {
                    ++m_failed;
                    return failure;
                }
            }
            forward(request);
            return std::nullopt;
        });
    }
    [[nodiscard]] QUrl url() const { return m_server.url(); }
    // Replaces the rule as a whole. A rule returns nothing for a request that should pass through,
    // and without a rule everything is forwarded.
    void failWith(Rule rule) { m_rule = std::move(rule); }
    [[nodiscard]] int failedCount() const { return m_failed; }
    [[nodiscard]] const QList<FakeHttpServer::Request> &requests() const { return m_server.requests(); }

private:
    void forward(const FakeHttpServer::Request &request)
    {
        QUrl url = m_target;
        url.setPath(request.path);
        if (!request.rawQuery.isEmpty())
            url.setQuery(QString::fromLatin1(request.rawQuery), QUrl::StrictMode);
        QNetworkRequest out(url);
        out.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        for (auto it = request.headers.begin(); it != request.headers.end(); ++it) {
            // These three headers describe the connection to the proxy, and Qt sets its own for
            // the connection to the backend. The comparison needs header names stored in lower
            // case.
            if (it.key() != "host" && it.key() != "content-length" && it.key() != "connection")
                out.setRawHeader(it.key(), it.value());
        }
        QNetworkReply *reply = m_network.sendCustomRequest(out, request.method, request.body);
        // The client may hang up before the backend answers; the guarded pointer then turns null
        // instead of dangling.
        QPointer<QTcpSocket> socket = request.socket;
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, socket] {
            FakeHttpServer::Response response;
            response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            response.body = reply->readAll();
            for (const auto &[name, value] : reply->rawHeaderPairs()) {
                const QByteArray lower = name.toLower();
                // The body has been read whole with any chunking removed, so the backend's length
                // and framing headers would no longer describe it.
                if (lower != "content-length" && lower != "transfer-encoding" && lower != "connection")
                    response.headers.append({name, value});
            }
            FakeHttpServer::reply(socket, response);
            reply->deleteLater();
        });
    }

    QUrl m_target;
    FakeHttpServer m_server;
    QNetworkAccessManager m_network;
    Rule m_rule;
    int m_failed = 0;
};

// Builds an error body in the data API's format. Code and message are inserted without escaping,
// so they must not contain quotes or backslashes.
inline FakeHttpServer::Response postgrestError(int status, const QByteArray &code, const QByteArray &message)
{
    return FakeHttpServer::json(status, R"({"code":")" + code + R"(","message":")" + message
                                            + R"(","details":null,"hint":null})");
}

} // namespace backendtest
