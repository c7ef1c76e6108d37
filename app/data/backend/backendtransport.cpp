/*
 * Sends HTTP requests to the configured backend and turns the outcome into a response, JSON or an
 * exception. authRequest() builds the address with endpoint(), adds the headers and awaits send();
 * a status outside 200 to 299 goes to throwAuthError(), the rest through parseJson(). send()
 * throws NetworkException, by way of unreachable(), when the server was not reached or was too
 * slow, and tells the connectivity object either way. configure() has to come first, as address,
 * key and timeouts are read from the members it fills.
 */
#include "backendtransport.h"

#include "backenderrors.h"
#include "core/connectivity.h"
#include "core/scheduler.h"
#include "main/approot.h"

#include <QCoro/QCoroNetworkReply>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kApiVersion = "2024-01-01";

QString hostLabel(const QUrl &url)
{
    // QUrl::port() is -1 when the address names no port, so only an explicit one is shown.
    return url.host() + (url.port() > 0 ? u":"_s + QString::number(url.port()) : QString());
}

} // namespace

BackendTransport::BackendTransport(QObject *parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
{
}

void BackendTransport::configure(QUrl url, QByteArray publishableKey, std::chrono::milliseconds connectTimeout,
                                 std::chrono::milliseconds requestTimeout)
{
    m_url = std::move(url);
    m_key = std::move(publishableKey);
    m_connectTimeout = connectTimeout;
    m_requestTimeout = requestTimeout;
}

QUrl BackendTransport::endpoint(const QString &path) const
{
    QUrl url = m_url;
    QString base = url.path();
    // path brings its own leading slash: a base of /api/ with /auth/v1/token gives
    // /api/auth/v1/token, without a double slash.
    while (base.endsWith(u'/'))
        base.chop(1);
    url.setPath(base + path);
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

QJsonValue BackendTransport::parseJson(const QByteArray &body)
{
    // Empty and malformed bodies give a null value rather than an exception, so throwAuthError()
    // can still work on a body that is not JSON.
    if (body.trimmed().isEmpty())
        return {};
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return {};
    if (doc.isArray())
        return doc.array();
    if (doc.isObject())
        return doc.object();
    // A scalar result: wrap to parse, then unwrap.
    const QJsonDocument wrapped = QJsonDocument::fromJson("[" + body + "]");
    return wrapped.array().isEmpty() ? QJsonValue() : wrapped.array().first();
}

QCoro::Task<BackendTransport::Response> BackendTransport::send(QByteArray verb, QUrl url, Headers headers,
                                                               QByteArray body)
{
    QNetworkRequest request(url);
    // A redirect is handed back with its 3xx status instead of being followed, and authRequest()
    // then reports it as an error.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Qt's own inactivity limit covers connecting and a stalled transfer; the total limit
    // runs on the scheduler so tests can reach it in virtual time.
    request.setTransferTimeout(int(m_connectTimeout.count()));
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    QNetworkReply *reply = m_network->sendCustomRequest(request, verb, body);
    QPointer self(this);

    // Shared by this coroutine and the timer callback. abort() ends the reply with the same
    // cancelled error as the inactivity limit, and this flag tells the two apart.
    auto timedOut = std::make_shared<bool>(false);
    QPointer<QNetworkReply> guard(reply);
    TimerHandle totalTimer = AppRoot::current().scheduler().singleShot(m_requestTimeout, reply, [timedOut, guard] {
        if (guard && guard->isRunning()) {
            *timedOut = true;
            guard->abort();
        }
    });

    co_await reply;
    // Needed because dropping the handle would not stop the timer.
    totalTimer.cancel();
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owner(reply, [](QNetworkReply *r) { r->deleteLater(); });

    const QString where = hostLabel(url);
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    try {
        // Qt also reports HTTP errors such as 404 through error(). A valid status means the server
        // answered, so NoError is passed and the caller judges the status.
        unreachable(*timedOut, status.isValid() ? QNetworkReply::NoError : reply->error(), where, url);
    } catch (const NetworkException &error) {
        if (self && self->m_connectivity)
            self->m_connectivity->reportUnreachable(error.message());
        throw;
    }
    if (self && self->m_connectivity)
        self->m_connectivity->reportAnswered();
    Response response;
    response.status = status.toInt();
    response.body = reply->readAll();
    // Lower-case names let lookups such as x-sb-error-code match however the server spelled them.
    for (const auto &pair : reply->rawHeaderPairs())
        response.headers.insert(pair.first.toLower(), pair.second);
    co_return response;
}

void BackendTransport::unreachable(bool timedOut, QNetworkReply::NetworkError error, const QString &where,
                                   const QUrl &url)
{
    // Tested before the error code, which send() passes as NoError when the status had arrived
    // before the total limit struck.
    if (timedOut)
        throw NetworkException(u"Network error: no answer from "_s + where + u" in time (connection timed out)"_s,
                               true);
    if (error != QNetworkReply::NoError) {
        switch (error) {
        case QNetworkReply::ConnectionRefusedError:
            throw NetworkException(u"Network error: connection refused by "_s + where);
        case QNetworkReply::HostNotFoundError:
            throw NetworkException(u"Network error: failed host lookup for "_s + url.host() + u" (no connection)"_s);
        case QNetworkReply::RemoteHostClosedError:
            throw NetworkException(u"Network error: connection closed by "_s + where);
        case QNetworkReply::TimeoutError:
            throw NetworkException(u"Network error: connection to "_s + where + u" timed out"_s, true);
        case QNetworkReply::OperationCanceledError: // only the inactivity limit cancels
            throw NetworkException(u"Network error: connection to "_s + where + u" timed out"_s, true);
        case QNetworkReply::SslHandshakeFailedError:
            throw NetworkException(u"Network error: secure connection to "_s + where + u" failed"_s);
        default:
            throw NetworkException(u"Network error: connection to "_s + where + u" failed (code "_s
                                   + QString::number(int(error)) + u')');
        }
    }
}

void BackendTransport::throwAuthError(const Response &response)
{
    const QJsonObject json = parseJson(response.body).toObject();
    QString message;
    for (const auto &key : {u"msg"_s, u"message"_s, u"error_description"_s, u"error"_s}) {
        // The first non-empty text wins: with an empty msg and an error of "denied", the message
        // is "denied". If none is found, a status of 502 gives "Request failed with status 502".
        if (json.value(key).isString() && !json.value(key).toString().isEmpty()) {
            message = json.value(key).toString();
            break;
        }
    }
    if (message.isEmpty())
        message = u"Request failed with status "_s + QString::number(response.status);
    // A numeric code is passed over: code 400 with error_code bad_jwt gives bad_jwt. An empty text
    // in code skips error_code and goes straight to the header.
    QString code =
        json.value(u"code"_s).isString() ? json.value(u"code"_s).toString() : json.value(u"error_code"_s).toString();
    if (code.isEmpty())
        code = QString::fromLatin1(response.headers.value("x-sb-error-code"));
    throw AuthException(message, QString::number(response.status), code);
}

QCoro::Task<QJsonValue> BackendTransport::authRequest(QByteArray verb, QString path, QUrlQuery query, QJsonObject body,
                                                      std::optional<QString> bearer)
{
    QUrl url = endpoint(u"/auth/v1/"_s + path);
    if (!query.isEmpty())
        url.setQuery(query);
    const QByteArray key = m_key;
    // Without a bearer argument the publishable key also serves as the bearer token.
    QList<QPair<QByteArray, QByteArray>> headers{
        {"apikey", key},
        {"Authorization", "Bearer " + (bearer ? bearer->toUtf8() : key)},
        {"X-Supabase-Api-Version", kApiVersion},
        {"X-Client-Info", "tidelark-qt/0.1"},
        {"Accept", "application/json"},
    };
    QByteArray payload;
    // GET and DELETE ignore the body argument; other verbs send at least {}. The comparison is
    // case-sensitive, so verbs must be in capitals.
    if (verb != "GET" && verb != "DELETE") {
        headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json;charset=UTF-8")));
        payload = QJsonDocument(body).toJson(QJsonDocument::Compact);
    }
    const Response response = co_await send(verb, url, headers, payload);
    if (response.status < 200 || response.status >= 300)
        throwAuthError(response);
    // A success without a body, such as 204, returns a null value.
    co_return parseJson(response.body);
}
