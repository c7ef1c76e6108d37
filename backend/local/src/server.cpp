/*
 * Loads the settings, wires the parts of the local backend together and routes each HTTP request.
 * Config::load reads environment variables and the secret files in the state folder; the Server
 * constructor then builds two database connections and the auth and REST APIs on top of them.
 * start must succeed before requests arrive. From then on handle checks the Host header, dispatch
 * picks the handler by path, and handle turns exceptions into a 500 and logs the result.
 */
#include "server.h"

#include "authapi.h"
#include "restapi.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace tidelark::backend {

namespace {
QString envString(const char *name, const QString &fallback)
{
    const QByteArray v = qgetenv(name);
    // A variable that is set but empty counts as not set.
    return v.isEmpty() ? fallback : QString::fromUtf8(v);
}

qint64 envInt(const char *name, qint64 fallback)
{
    bool ok = false;
    const qint64 v = qEnvironmentVariable(name).toLongLong(&ok);
    // Unset, empty or non-numeric text gives the fallback. "0" is a number and replaces it.
    return ok ? v : fallback;
}

bool envBool(const char *name, bool fallback)
{
    const QString v = qEnvironmentVariable(name).trimmed().toLower();
    if (v.isEmpty())
        return fallback;
    // Any other text, a misspelt one included, means false and not the fallback.
    return v == u"1"_s || v == u"true"_s || v == u"yes"_s || v == u"on"_s;
}

QByteArray readSecret(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = u"cannot read %1: %2"_s.arg(path, f.errorString());
        return {};
    }
    // Trimmed because a file written by a script or editor often ends in a newline, which would
    // otherwise become part of the secret.
    return f.readAll().trimmed();
}

// The mailbox token is made on first use, like the other secrets.
QByteArray readOrMakeToken(const QString &path, QString *error)
{
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly)) {
        const QByteArray token = existing.readAll().trimmed();
        // A file with fewer than 32 characters, for example an empty one, is treated as absent and
        // replaced.
        if (token.size() >= 32)
            return token;
    }
    QByteArray raw(24, Qt::Uninitialized);
    // 24 bytes are filled as six 32-bit numbers, so the size has to stay a multiple of four. In
    // hex they make 48 characters, which passes the length check above on the next start.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(raw.data()), raw.size() / 4);
    const QByteArray token = raw.toHex();
    // QSaveFile writes to a temporary file and renames it on commit, so an interrupted write does
    // not leave half a token behind.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        *error = u"cannot write %1: %2"_s.arg(path, f.errorString());
        return {};
    }
    // Set before the token is written, so its bytes do not land in a file that others may read.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(token);
    // The token is returned even when the commit fails; the caller has to look at *error.
    if (!f.commit())
        *error = u"cannot write %1"_s.arg(path);
    return token;
}

// Under root the cluster may live outside the state folder; the script records where.
QString socketDir(const QString &stateDir)
{
    // The environment variable names the socket folder itself, while pg-location names the folder
    // above it, so /pgsock is added only in the second case.
    const QString fromEnv = qEnvironmentVariable("TIDELARK_PG_SOCKET_DIR");
    if (!fromEnv.isEmpty())
        return fromEnv;
    QFile location(stateDir + u"/pg-location"_s);
    if (location.open(QIODevice::ReadOnly))
        return QString::fromUtf8(location.readAll().trimmed()) + u"/pgsock"_s;
    return stateDir + u"/pgsock"_s;
}

} // namespace

std::optional<Config> Config::load(const QString &stateDir, quint16 port, int pgPort, QString *error)
{
    // *error must be empty on entry, since the checks after reading the secrets take any text in
    // it as a failure. Each setting passes its current value as the fallback, which keeps the
    // defaults of Config for variables that are not set.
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
    c.rateLimitAccount = int(envInt("TIDELARK_RATE_LIMIT_ACCOUNT", c.rateLimitAccount));
    c.localProviders = envBool("TIDELARK_LOCAL_PROVIDERS", c.localProviders);
    c.statementTimeoutMs = int(envInt("TIDELARK_STATEMENT_TIMEOUT_MS", c.statementTimeoutMs));
    c.http.idleTimeoutMs = int(envInt("TIDELARK_HTTP_IDLE_TIMEOUT_MS", c.http.idleTimeoutMs));
    c.http.requestTimeoutMs = int(envInt("TIDELARK_HTTP_REQUEST_TIMEOUT_MS", c.http.requestTimeoutMs));
    c.http.maxConnections = int(envInt("TIDELARK_HTTP_MAX_CONNECTIONS", c.http.maxConnections));
    c.pgHost = socketDir(c.stateDir);

    const QString secrets = c.stateDir + u"/secrets/"_s;
    c.jwtSecret = readSecret(secrets + u"jwt_secret"_s, error);
    // Covers two cases: an unreadable file gives an empty secret and has already set *error, which
    // is kept, while a readable but short one gets its message here.
    if (c.jwtSecret.size() < 32) {
        if (error->isEmpty())
            *error = u"the JWT secret must be at least 32 characters"_s;
        return std::nullopt;
    }
    c.authenticatorPassword = QString::fromUtf8(readSecret(secrets + u"authenticator_password"_s, error));
    c.authAdminPassword = QString::fromUtf8(readSecret(secrets + u"auth_admin_password"_s, error));
    // One check serves both reads above; if both fail, the message of the second is the one
    // reported.
    if (!error->isEmpty())
        return std::nullopt;
    c.mailboxToken = readOrMakeToken(secrets + u"mailbox_token"_s, error);
    if (!error->isEmpty())
        return std::nullopt;
    return c;
}

static QByteArray staticKey(const Jwt &jwt, const QString &role)
{
    // The dates are fixed and not taken from the clock because checkApiKey signs the key again and
    // compares for equality. With a moving date a key handed to a client would stop matching.
    const qint64 iat = 1767225600;               // 2026-01-01
    // 3650 days after the start, which leaves out the two leap days in between, so the keys expire
    // on 2035-12-30.
    const qint64 exp = iat + 10LL * 365 * 86400; // keys are long-lived, as on the hosted service
    return jwt.sign(QJsonObject{{u"iss"_s, u"supabase"_s},
                                {u"ref"_s, u"tidelark-local"_s},
                                {u"role"_s, role},
                                {u"iat"_s, iat},
                                {u"exp"_s, exp}});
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
    : QObject(parent)
    , m_config(std::move(config))
    , m_jwt(m_config.jwtSecret)
    , m_mailbox(m_config.mailboxDir)
{
    // Named after the port, so a session can be told apart when several servers share a cluster.
    const QString name = u"tidelark-backend:%1:"_s.arg(m_config.port);
    // The two connections log in as different database roles, so REST statements do not run with
    // the rights of the auth connection.
    m_restDb =
        std::make_unique<Db>(Db::Params{m_config.pgHost, m_config.pgPort, m_config.database, u"authenticator"_s,
                                        m_config.authenticatorPassword, name + u"rest"_s, m_config.statementTimeoutMs});
    m_authDb =
        std::make_unique<Db>(Db::Params{m_config.pgHost, m_config.pgPort, m_config.database, u"supabase_auth_admin"_s,
                                        m_config.authAdminPassword, name + u"auth"_s, m_config.statementTimeoutMs});
    // The auth API gets the key check as a callback because dispatch passes /auth/v1/ requests on
    // without checking the key itself.
    m_auth = std::make_unique<AuthApi>(m_config, m_jwt, *m_authDb, m_mailbox,
                                       [this](const Request &request) { return checkApiKey(request); });
    m_rest = std::make_unique<RestApi>(m_jwt, *m_restDb);
}

Server::~Server() = default;

bool Server::start(QString *error)
{
    // Order matters: the catalogue is read from the database, so the connections open first, and
    // listening comes last so that no request is handled before the catalogue is there.
    if (!m_restDb->ensureOpen(error) || !m_authDb->ensureOpen(error))
        return false;
    if (!m_rest->loadCatalogue(error))
        return false;
    QDir().mkpath(m_config.mailboxDir);
    QDir().mkpath(m_config.storageDir);
    m_listener = new HttpListener(
        m_config.http, [this](const Request &r) { return handle(r); }, this);
    // Binds to the loopback address only, so other machines cannot connect directly.
    if (!m_listener->listen(QHostAddress::LocalHost, m_config.port)) {
        *error = u"cannot listen on 127.0.0.1:%1"_s.arg(m_config.port);
        return false;
    }
    return true;
}

bool Server::hostAllowed(const QByteArray &host) const
{
    // Only the names this machine's loopback answers to, with this port: a page whose own name
    // was rebound to 127.0.0.1 still sends its own name.
    const QByteArray h = host.trimmed().toLower();
    const QByteArray port = ':' + QByteArray::number(m_config.port);
    if (h == "127.0.0.1" + port || h == "[::1]" + port || h == "localhost" + port)
        return true;
    const QUrl external(m_config.externalUrl);
    const QByteArray authority = external.authority().toLower().toUtf8();
    // With a port in the external URL, host and port must both match; without one the bare host
    // name is enough. The test for an empty authority keeps a request with no Host header from
    // matching an external URL that has no host.
    return !authority.isEmpty() && (h == authority || (external.port() < 0 && h == external.host().toLower().toUtf8()));
}

Reply Server::handle(const Request &request)
{
    Reply reply;
    // Checked before any routing, so even /health answers 400 to a foreign host name.
    if (!hostAllowed(request.header("host"))) {
        reply = Reply::json(400, QJsonObject{{u"message"_s, u"Invalid Host header"_s}});
    } else {
        try {
            reply = dispatch(request);
        } catch (const std::exception &e) {
            // The exception text goes to the log alone; the client gets a general message.
            qWarning("internal error on %s %s: %s", request.method.constData(), qPrintable(request.path), e.what());
            reply = Reply::json(500, QJsonObject{{u"message"_s, u"Internal server error"_s}});
        }
    }
    // Paths only: query strings can hold tokens and codes.
    qInfo("%s %s -> %d", request.method.constData(), request.rawPath.constData(), reply.status);
    return reply;
}

Reply Server::health()
{
    // Asks the database each time, so a stopped cluster shows here and in `scripts/backend status`.
    QString error;
    bool up = m_restDb->ensureOpen(&error) && m_restDb->exec(u"select 1"_s).ok;
    // One failed statement does not yet mean the database is down: ensureOpen is asked again and
    // the query repeated once. Only the REST connection is probed.
    if (!up && m_restDb->ensureOpen(&error))
        up = m_restDb->exec(u"select 1"_s).ok;
    if (up)
        return Reply::json(200, QJsonObject{{u"status"_s, u"ok"_s}, {u"database"_s, u"up"_s}});
    return Reply::json(503, QJsonObject{{u"status"_s, u"degraded"_s}, {u"database"_s, u"down"_s}});
}

Reply Server::mailboxPage(const Request &request) const
{
    // Mail holds sign-in links: the page is for whoever can read the state folder's token.
    const QByteArray token = request.queryValue(u"token"_s).toUtf8();
    // constantTimeEquals keeps the response time from showing how much of a guessed token was
    // right.
    if (token.isEmpty() || !constantTimeEquals(token, m_config.mailboxToken))
        return Reply::json(
            401,
            QJsonObject{{u"message"_s, u"The mailbox needs its token (scripts/backend status prints the address)"_s}});
    Reply r = Reply::raw(200, m_mailbox.page(), "text/html; charset=utf-8");
    // The token is part of this page's address, so the page must not be cached, and the links in a
    // mail must not pass that address on as a referrer.
    r.setHeader("Cache-Control", "no-store");
    r.setHeader("Referrer-Policy", "no-referrer");
    return r;
}

std::optional<Reply> Server::checkApiKey(const Request &request) const
{
    // Returns nullopt when the request may go on. The header takes precedence: the query parameter
    // is read only if the header is empty, so it cannot make up for a wrong header.
    QByteArray key = request.header("apikey");
    if (key.isEmpty())
        key = request.queryValue(u"apikey"_s).toUtf8();
    if (key.isEmpty()) {
        return Reply::json(401, QJsonObject{{u"message"_s, u"No API key found in request"_s},
                                            {u"hint"_s, u"No `apikey` request header or url param was found."_s}});
    }
    // Either key is accepted, and which of the two it was is not passed on.
    if (!constantTimeEquals(key, m_config.anonKey()) && !constantTimeEquals(key, m_config.serviceKey()))
        return Reply::json(401,
                           QJsonObject{{u"message"_s, u"Invalid API key"_s},
                                       {u"hint"_s, u"Double check your Supabase `anon` or `service_role` API key."_s}});
    return std::nullopt;
}

Reply Server::dispatch(const Request &request)
{
    const QString &path = request.path;
    if (path == u"/health"_s)
        return health();
    if (path == u"/_mailbox"_s || path == u"/_mailbox/"_s)
        return mailboxPage(request);
    if (path.startsWith(u"/auth/v1/"_s))
        return m_auth->handle(request, path.mid(8));
    // "/rest/v1" and "/auth/v1" are both 8 characters long, so mid(8) keeps the slash:
    // /rest/v1/notes reaches the handler as /notes.
    if (path.startsWith(u"/rest/v1/"_s)) {
        if (auto denied = checkApiKey(request))
            return *denied;
        return m_rest->handle(request, path.mid(8));
    }
    static const QString storagePrefix = u"/storage/v1/object/public/"_s;
    // Matched and cut on rawPath, unlike the routes above, so handleStorage receives the object
    // name from the raw form of the path. No API key is asked for on this route.
    if (request.rawPath.startsWith(storagePrefix.toUtf8()))
        return handleStorage(request, QString::fromUtf8(request.rawPath.mid(storagePrefix.size())));
    return Reply::json(404, QJsonObject{{u"message"_s, u"no Route matched with those values"_s}});
}

} // namespace tidelark::backend
