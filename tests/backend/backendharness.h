#pragma once
// Talks to the running local backend over real HTTP (scripts/backend start; scripts/test does it).

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>
#include <QUuid>

#include <optional>

namespace backendtest {

using namespace Qt::Literals::StringLiterals;

struct Response {
    int status = 0;
    QByteArray body;
    QHash<QByteArray, QByteArray> headers;   // lower-case names
    QJsonDocument json() const { return QJsonDocument::fromJson(body); }
    QJsonObject object() const { return json().object(); }
    QJsonArray array() const { return json().array(); }
    QByteArray header(const QByteArray &name) const { return headers.value(name); }
};

struct Env {
    QString url;
    QByteArray anonKey;
    QByteArray serviceKey;
    QString mailbox;
    bool ok = false;
};

inline Env env()
{
    Env e;
    e.url = qEnvironmentVariable("TIDELARK_BACKEND_URL");
    e.anonKey = qgetenv("TIDELARK_PUBLISHABLE_KEY");
    e.serviceKey = qgetenv("TIDELARK_SERVICE_KEY");
    e.mailbox = qEnvironmentVariable("TIDELARK_MAILBOX_DIR");
    e.ok = !e.url.isEmpty() && !e.anonKey.isEmpty() && !e.serviceKey.isEmpty() && !e.mailbox.isEmpty();
    return e;
}

#define REQUIRE_BACKEND()                                                                                       \
    do {                                                                                                       \
        if (!backendtest::env().ok)                                                                            \
            QFAIL("TIDELARK_BACKEND_URL and its keys are not set: run `scripts/backend start` and source "     \
                  "var/backend/env (scripts/test does both)");                                                 \
    } while (false)

class Http
{
public:
    Http() { m_nam.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy); }

    // path is appended to the backend address; headers are added as given.
    Response send(const QByteArray &method, const QString &path, const QByteArray &body = {},
                  const QList<QPair<QByteArray, QByteArray>> &headers = {}, bool withKey = true)
    {
        const Env e = env();
        QNetworkRequest req(QUrl(e.url + path));
        req.setTransferTimeout(20000);
        if (withKey)
            req.setRawHeader("apikey", e.anonKey);
        if (!body.isEmpty())
            req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        for (const auto &h : headers)
            req.setRawHeader(h.first, h.second);
        // A custom "HEAD" would wait for a body; the dedicated call knows there is none.
        QNetworkReply *reply = method == "HEAD" ? m_nam.head(req) : m_nam.sendCustomRequest(req, method, body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        Response r;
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
    Response post(const QString &path, const QJsonDocument &body, const QList<QPair<QByteArray, QByteArray>> &headers = {})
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
    return u"%1-%2@example.com"_s.arg(tag, QUuid::createUuid().toString(QUuid::Id128).left(12));
}

// The newest mail to this address, or an empty object.
inline QJsonObject latestMail(const QString &to, const QString &kind = {})
{
    QDir dir(env().mailbox);
    const QStringList files = dir.entryList({u"*.json"_s}, QDir::Files, QDir::Name | QDir::Reversed);
    for (const QString &name : files) {
        QFile f(dir.filePath(name));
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
    return latestMail(to, kind).value(u"links"_s).toArray().at(0).toString();
}

// Parameters of a redirect target's query and fragment.
inline QHash<QString, QString> redirectParams(const QByteArray &location, bool fragment)
{
    const QUrl url(QString::fromUtf8(location));
    QUrlQuery q(fragment ? url.fragment(QUrl::FullyEncoded) : url.query(QUrl::FullyEncoded));
    QHash<QString, QString> out;
    for (const auto &p : q.queryItems(QUrl::FullyDecoded))
        out.insert(p.first, p.second);
    return out;
}

inline QString pkceChallenge(const QByteArray &verifier)
{
    return QString::fromLatin1(QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

struct Session {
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
    const Response signup = http.post(u"/auth/v1/signup"_s,
                                      QJsonDocument(QJsonObject{{u"email"_s, s.email}, {u"password"_s, s.password}}));
    if (signup.status != 200)
        return std::nullopt;
    const QString link = mailLink(s.email);
    if (!link.startsWith(env().url))
        return std::nullopt;
    const Response verify = http.send("GET", link.mid(env().url.size()), {}, {}, false);
    const auto params = redirectParams(verify.header("location"), true);
    s.accessToken = params.value(u"access_token"_s).toUtf8();
    s.refreshToken = params.value(u"refresh_token"_s).toUtf8();
    s.userId = signup.object().value(u"id"_s).toString();
    if (s.accessToken.isEmpty())
        return std::nullopt;
    return s;
}

} // namespace backendtest
