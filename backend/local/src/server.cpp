#include "server.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QTcpSocket>
#include <QTextStream>

using namespace Qt::Literals::StringLiterals;

namespace tidelark::backend {

namespace {
constexpr qsizetype kMaxBody = 1024 * 1024;

QString envString(const char *name, const QString &fallback)
{
    const QByteArray v = qgetenv(name);
    return v.isEmpty() ? fallback : QString::fromUtf8(v);
}

qint64 envInt(const char *name, qint64 fallback)
{
    bool ok = false;
    const qint64 v = qEnvironmentVariable(name).toLongLong(&ok);
    return ok ? v : fallback;
}

bool envBool(const char *name, bool fallback)
{
    const QString v = qEnvironmentVariable(name).trimmed().toLower();
    if (v.isEmpty())
        return fallback;
    return v == u"1"_s || v == u"true"_s || v == u"yes"_s || v == u"on"_s;
}

QByteArray readSecret(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = u"cannot read %1: %2"_s.arg(path, f.errorString());
        return {};
    }
    return f.readAll().trimmed();
}

QByteArray methodName(QHttpServerRequest::Method m)
{
    switch (m) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    default: return "UNKNOWN";
    }
}
} // namespace

std::optional<Config> Config::load(const QString &stateDir, quint16 port, int pgPort, QString *error)
{
    Config c;
    c.stateDir = QDir(stateDir).absolutePath();
    c.port = port;
    c.pgPort = pgPort;
    c.externalUrl = envString("TIDELARK_BACKEND_EXTERNAL_URL", u"http://127.0.0.1:%1"_s.arg(port));
    c.siteUrl = envString("TIDELARK_SITE_URL", c.siteUrl);
    const QString allow = qEnvironmentVariable("TIDELARK_REDIRECT_ALLOW_LIST");
    if (!allow.isEmpty())
        c.redirectAllowList = allow.split(u',', Qt::SkipEmptyParts);
    c.storageDir = c.stateDir + u"/storage"_s;
    c.mailboxDir = c.stateDir + u"/mailbox"_s;
    c.jwtExpSecs = envInt("TIDELARK_JWT_EXP", c.jwtExpSecs);
    c.autoconfirm = envBool("TIDELARK_AUTOCONFIRM", c.autoconfirm);
    c.disableSignup = envBool("TIDELARK_DISABLE_SIGNUP", c.disableSignup);
    c.minPasswordLength = int(envInt("TIDELARK_MIN_PASSWORD_LENGTH", c.minPasswordLength));
    c.mailIntervalSecs = envInt("TIDELARK_MAIL_INTERVAL", c.mailIntervalSecs);
    c.flowStateExpirySecs = envInt("TIDELARK_FLOW_STATE_EXPIRY", c.flowStateExpirySecs);
    c.refreshReuseSecs = envInt("TIDELARK_REFRESH_REUSE_INTERVAL", c.refreshReuseSecs);
    c.bcryptCost = int(envInt("TIDELARK_BCRYPT_COST", c.bcryptCost));
    c.rateLimitWindowSecs = int(envInt("TIDELARK_RATE_LIMIT_WINDOW", c.rateLimitWindowSecs));
    c.rateLimitToken = int(envInt("TIDELARK_RATE_LIMIT_TOKEN", c.rateLimitToken));
    c.rateLimitSignup = int(envInt("TIDELARK_RATE_LIMIT_SIGNUP", c.rateLimitSignup));
    c.rateLimitVerify = int(envInt("TIDELARK_RATE_LIMIT_VERIFY", c.rateLimitVerify));
    c.rateLimitOtp = int(envInt("TIDELARK_RATE_LIMIT_OTP", c.rateLimitOtp));

    const QString secrets = c.stateDir + u"/secrets/"_s;
    c.jwtSecret = readSecret(secrets + u"jwt_secret"_s, error);
    if (c.jwtSecret.size() < 32) {
        if (error->isEmpty())
            *error = u"the JWT secret must be at least 32 characters"_s;
        return std::nullopt;
    }
    c.authenticatorPassword = QString::fromUtf8(readSecret(secrets + u"authenticator_password"_s, error));
    c.authAdminPassword = QString::fromUtf8(readSecret(secrets + u"auth_admin_password"_s, error));
    if (!error->isEmpty())
        return std::nullopt;
    return c;
}

static QByteArray staticKey(const Jwt &jwt, const QString &role)
{
    const qint64 iat = 1767225600;                // 2026-01-01
    const qint64 exp = iat + 10LL * 365 * 86400;  // keys are long-lived, as on the hosted service
    return jwt.sign(QJsonObject{{u"iss"_s, u"supabase"_s}, {u"ref"_s, u"tidelark-local"_s},
                                {u"role"_s, role}, {u"iat"_s, iat}, {u"exp"_s, exp}});
}

QByteArray Config::anonKey() const
{
    return staticKey(Jwt(jwtSecret), u"anon"_s);
}

QByteArray Config::serviceKey() const
{
    return staticKey(Jwt(jwtSecret), u"service_role"_s);
}

Server::Server(Config config, QObject *parent)
    : QAbstractHttpServer(parent)
    , m_config(std::move(config))
    , m_jwt(m_config.jwtSecret)
    , m_mailbox(m_config.mailboxDir)
{
    const qint64 window = qint64(m_config.rateLimitWindowSecs) * 1000;
    m_limiter.setLimit(u"token"_s, m_config.rateLimitToken, window);
    m_limiter.setLimit(u"signup"_s, m_config.rateLimitSignup, window);
    m_limiter.setLimit(u"verify"_s, m_config.rateLimitVerify, window);
    m_limiter.setLimit(u"otp"_s, m_config.rateLimitOtp, window);
    m_restDb = std::make_unique<Db>(u"rest"_s, Db::Params{m_config.pgHost, m_config.pgPort, m_config.database,
                                                         u"authenticator"_s, m_config.authenticatorPassword});
    m_authDb = std::make_unique<Db>(u"auth"_s, Db::Params{m_config.pgHost, m_config.pgPort, m_config.database,
                                                         u"supabase_auth_admin"_s, m_config.authAdminPassword});
}

Server::~Server() = default;

bool Server::start(QString *error)
{
    if (!m_restDb->ensureOpen(error) || !m_authDb->ensureOpen(error))
        return false;
    if (!m_catalog.load(*m_restDb, error))
        return false;
    QDir().mkpath(m_config.mailboxDir);
    QDir().mkpath(m_config.storageDir);
    if (listen(QHostAddress::LocalHost, m_config.port) == 0) {
        *error = u"cannot listen on 127.0.0.1:%1"_s.arg(m_config.port);
        return false;
    }
    return true;
}

bool Server::handleRequest(const QHttpServerRequest &httpRequest, QTcpSocket *socket)
{
    Request request;
    request.method = methodName(httpRequest.method());
    const QUrl url = httpRequest.url();
    request.rawPath = url.path(QUrl::FullyEncoded).toUtf8();
    request.path = url.path(QUrl::FullyDecoded);
    request.query = parseQueryString(url.query(QUrl::FullyEncoded).toUtf8());
    for (const auto &h : httpRequest.headers()) {
        const QByteArray name = h.first.toLower();
        if (request.headers.contains(name))
            request.headers[name] += ',' + h.second;
        else
            request.headers.insert(name, h.second);
    }
    request.body = httpRequest.body();
    request.remote = httpRequest.remoteAddress();

    Reply reply;
    if (request.body.size() > kMaxBody) {
        reply = Reply::json(413, QJsonObject{{u"message"_s, u"Request body is larger than 1 MiB"_s}});
    } else {
        try {
            reply = dispatch(request);
        } catch (const std::exception &e) {
            qWarning("internal error on %s %s: %s", request.method.constData(), qPrintable(request.path), e.what());
            reply = Reply::json(500, QJsonObject{{u"message"_s, u"Internal server error"_s}});
        }
    }
    // Paths only: query strings can hold tokens and codes.
    qInfo("%s %s -> %d", request.method.constData(), request.rawPath.constData(), reply.status);

    QHttpServerResponder responder = makeResponder(httpRequest, socket);
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
    for (const auto &h : reply.headers)
        responder.writeHeader(h.first, h.second);
    const bool head = request.method == "HEAD";
    responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    if (!head && !reply.body.isEmpty())
        responder.writeBody(reply.body);
    else
        responder.writeBody(QByteArray());
    return true;
}

void Server::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

std::optional<Reply> Server::checkApiKey(const Request &request) const
{
    QByteArray key = request.header("apikey");
    if (key.isEmpty())
        key = request.queryValue(u"apikey"_s).toUtf8();
    if (key.isEmpty()) {
        return Reply::json(401, QJsonObject{{u"message"_s, u"No API key found in request"_s},
                                            {u"hint"_s, u"No `apikey` request header or url param was found."_s}});
    }
    if (!constantTimeEquals(key, m_config.anonKey()) && !constantTimeEquals(key, m_config.serviceKey()))
        return Reply::json(401, QJsonObject{{u"message"_s, u"Invalid API key"_s},
                                            {u"hint"_s, u"Double check your Supabase `anon` or `service_role` API key."_s}});
    return std::nullopt;
}

Reply Server::dispatch(const Request &request)
{
    const QString &path = request.path;
    if (path == u"/health"_s)
        return Reply::json(200, QJsonObject{{u"status"_s, u"ok"_s}});
    if (path == u"/_mailbox"_s || path == u"/_mailbox/"_s)
        return Reply::raw(200, m_mailbox.page(), "text/html; charset=utf-8");
    if (path.startsWith(u"/auth/v1/"_s))
        return handleAuth(request, path.mid(8));
    if (path.startsWith(u"/rest/v1/"_s)) {
        if (auto denied = checkApiKey(request))
            return *denied;
        return handleRest(request, path.mid(8));
    }
    static const QString storagePrefix = u"/storage/v1/object/public/"_s;
    if (request.rawPath.startsWith(storagePrefix.toUtf8()))
        return handleStorage(request, QString::fromUtf8(request.rawPath.mid(storagePrefix.size())));
    return Reply::json(404, QJsonObject{{u"message"_s, u"no Route matched with those values"_s}});
}

} // namespace tidelark::backend
