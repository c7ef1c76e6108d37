/*
 * Sets up the auth route table and rate limits once, then runs each request through a fixed series
 * of gates to one handler. Key check, NUL check, provider switch and database opening all come
 * before the route lookup, and the handler runs inside a transaction. The status and one internal
 * header of its reply decide whether that transaction commits. The services held here outlive the
 * requests, while an AuthCall serves a single one.
 */
#include "authapi.h"

#include "server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace tidelark::backend {

namespace {

bool containsNul(const QJsonValue &value)
{
    if (value.isString())
        return value.toString().contains(QChar(0));
    if (value.isArray()) {
        for (const auto &v : value.toArray())
            if (containsNul(v))
                return true;
    }
    if (value.isObject()) {
        const QJsonObject o = value.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            if (it.key().contains(QChar(0)) || containsNul(it.value()))
                return true;
    }
    return false;
}

// Adapts a handler that needs nothing from the path.
AuthApi::Handler plain(Reply (*handler)(AuthCall &))
{
    return [handler](AuthCall &call, const QString &) { return handler(call); };
}

} // namespace

AuthApi::AuthApi(const Config &config, const Jwt &jwt, Db &db, Mailbox &mailbox, KeyCheck keyCheck)
    : m_services{config, jwt, db, mailbox, RateLimiter(), {}, {}}
    , m_keyCheck(std::move(keyCheck))
{
    // Widened to 64 bits before the multiplication, so a long window does not overflow a 32-bit
    // product: 3,000,000 seconds becomes 3,000,000,000 ms. The five limits share this window and
    // differ only in their count.
    const qint64 window = qint64(config.rateLimitWindowSecs) * 1000;
    RateLimiter &limiter = m_services.limiter;
    limiter.setLimit(u"token"_s, config.rateLimitToken, window);
    limiter.setLimit(u"signup"_s, config.rateLimitSignup, window);
    limiter.setLimit(u"verify"_s, config.rateLimitVerify, window);
    limiter.setLimit(u"otp"_s, config.rateLimitOtp, window);
    limiter.setLimit(u"account"_s, config.rateLimitAccount, window);

    m_routes.exact("POST", u"/signup"_s, plain(auth::signUp));
    m_routes.exact("POST", u"/token"_s, plain(auth::token));
    m_routes.exact("POST", u"/logout"_s, plain(auth::logout));
    m_routes.exact("POST", u"/recover"_s, plain(auth::recover));
    m_routes.exact("POST", u"/resend"_s, plain(auth::resend));
    m_routes.exact("GET", u"/verify"_s, plain(auth::verify));
    m_routes.exact("GET", u"/user"_s, plain(auth::getUser));
    m_routes.exact("PUT", u"/user"_s, plain(auth::updateUser));
    // Registered without plain() because the handler needs the tail, which it takes as the
    // identity id.
    m_routes.prefix("DELETE", u"/user/identities/"_s, auth::unlinkIdentity);
    m_routes.exact("GET", u"/user/identities/authorize"_s, [](AuthCall &call, const QString &) {
        return call.error(404, u"manual_linking_disabled"_s, u"Manual linking is disabled"_s);
    });
    m_routes.exact("GET", u"/authorize"_s, plain(auth::authorize));
    m_routes.exact("GET", u"/_consent"_s, plain(auth::consentPage));
    m_routes.exact("POST", u"/_consent"_s, plain(auth::consentDecision));
    m_routes.exact("GET", u"/_consent/confirm"_s, plain(auth::consentConfirm));
    // Captures this, so the table is tied to this object: a copied or moved AuthApi would still
    // call the old one.
    m_routes.exact("GET", u"/settings"_s, [this](AuthCall &, const QString &) { return settings(); });
    m_routes.exact("GET", u"/health"_s, [](AuthCall &, const QString &) {
        return Reply::json(200, QJsonObject{{u"name"_s, u"GoTrue"_s}, {u"description"_s, u"Tidelark local auth"_s}});
    });
    m_routes.exact("GET", u"/.well-known/jwks.json"_s, [](AuthCall &, const QString &) {
        return Reply::json(200, QJsonObject{{u"keys"_s, QJsonArray{}}});
    });
}

// An added path still passes the key check in handle() unless it is in the open set there.
// /callback is in that set but gets no route in the constructor, so it is served only if added
// here.
void AuthApi::addRoute(const QByteArray &method, const QString &path, Handler handler)
{
    m_routes.exact(method, path, std::move(handler));
}

Reply AuthApi::handle(const Request &request, const QString &subPath)
{
    AuthCall call(m_services, request);
    const Config &config = m_services.config;
    // Browser-opened routes need no key.
    static const QSet<QString> open{u"/verify"_s,   u"/callback"_s,         u"/authorize"_s,
                                    u"/_consent"_s, u"/_consent/confirm"_s, u"/.well-known/jwks.json"_s};
    if (!open.contains(subPath)) {
        if (auto denied = m_keyCheck(request))
            return *denied;
    }
    // NUL cannot be stored or compared: such input is refused before it reaches the database.
    {
        bool nul = false;
        for (const auto &[k, v] : request.query)
            nul = nul || k.contains(QChar(0)) || v.contains(QChar(0));
        if (request.header("content-type").contains("application/x-www-form-urlencoded")) {
            for (const auto &[k, v] : parseForm(request.body))
                nul = nul || k.contains(QChar(0)) || v.contains(QChar(0));
        }
        const QJsonDocument body = QJsonDocument::fromJson(request.body);
        nul = nul || containsNul(body.isArray() ? QJsonValue(body.array()) : QJsonValue(body.object()));
        if (nul) {
            // Password sign-in answers as for wrong credentials, since no stored account can match
            // such input.
            const QJsonObject b = body.object();
            if (subPath == u"/token"_s && request.queryValue(u"grant_type"_s) == u"password"_s)
                return call.error(400, u"invalid_credentials"_s, u"Invalid login credentials"_s);
            if (b.value(u"email"_s).toString().contains(QChar(0)))
                return call.error(400, u"validation_failed"_s, u"Unable to validate email address: invalid format"_s);
            return call.error(400, u"validation_failed"_s, u"Input may not contain NUL characters"_s);
        }
    }
    // The stand-in providers exist only when enabled.
    if (!config.localProviders && (subPath == u"/_consent"_s || subPath == u"/_consent/confirm"_s))
        return Reply::raw(404, "Not found", "text/plain; charset=utf-8");
    QString dbError;
    // This runs ahead of the route lookup, so a path that gets this far, /health and unknown ones
    // included, answers 503 while the database cannot be opened.
    if (!m_services.db.ensureOpen(&dbError))
        return call.error(503, u"unexpected_failure"_s, u"Database is unavailable"_s);
    // Rolled back when the handler fails or throws; committed below only for a successful answer.
    Transaction tx(m_services.db);
    if (!tx.active())
        return call.error(503, u"unexpected_failure"_s, u"Database is unavailable"_s);
    QString tail;
    const Handler *handler = m_routes.find(request.method, subPath, &tail);
    if (!handler)
        return call.error(404, u"not_found"_s, u"Not found"_s);
    Reply reply = (*handler)(call, tail);
    // Failed requests leave nothing behind, except the sessions a reused refresh token revokes.
    if (reply.status < 400 || reply.status == 303 || reply.headers.contains({"x-sb-keep", "1"}))
        tx.commit();
    // The header is a signal from the handler to this method, so it is taken off once the commit
    // is decided and does not reach the client.
    reply.headers.removeAll({"x-sb-keep", "1"});
    return reply;
}

// Google and Apple follow the same switch that makes handle() answer 404 for the consent pages, so
// the two stay in step.
Reply AuthApi::settings() const
{
    const Config &config = m_services.config;
    return Reply::json(200, QJsonObject{{u"external"_s, QJsonObject{{u"email"_s, true},
                                                                    {u"google"_s, config.localProviders},
                                                                    {u"apple"_s, config.localProviders},
                                                                    {u"phone"_s, false}}},
                                        {u"disable_signup"_s, config.disableSignup},
                                        {u"mailer_autoconfirm"_s, config.autoconfirm},
                                        {u"phone_autoconfirm"_s, false},
                                        {u"sms_provider"_s, u""_s}});
}

} // namespace tidelark::backend
