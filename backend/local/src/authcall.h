#pragma once
// What the auth handlers share: the API's long-lived services and, per request, the helpers
// that shape answers, issue sessions, send mail and check tokens.

#include "db.h"
#include "http.h"
#include "jwt.h"
#include "mailbox.h"
#include "ratelimiter.h"

#include <QHash>
#include <QJsonObject>

#include <optional>

namespace tidelark::backend {

struct Config;

// Owned by the auth API and lent to each request's AuthCall.
struct AuthServices
{
    const Config &config;
    const Jwt &jwt;
    Db &db;
    Mailbox &mailbox;
    RateLimiter limiter;
    QHash<QString, qint64> lastMailTo; // kind + address -> ms; the per-address mail window
    QByteArray dummyHash;              // compared against for unknown addresses, so they take as long
};

QString newUuid();
QString randomToken();
QString sha256Hex(const QString &text);
bool validEmail(const QString &email);
QString appendParams(const QString &url, const QList<QPair<QString, QString>> &params, bool fragment);

// One auth request being answered.
class AuthCall
{
public:
    AuthCall(AuthServices &services, const Request &request)
        : services(services)
        , request(request)
    {
    }

    AuthServices &services;
    const Request &request;

    const Config &config() const { return services.config; }
    RateLimiter &limiter() { return services.limiter; }

    // Answers in the error shape the client's API version asks for.
    Reply error(int status, const QString &code, const QString &message, const QJsonObject &extra = {}) const;
    Reply oauthError(const QString &code, const QString &description) const;
    Reply ok(const QJsonObject &body, int status = 200) const;
    Reply internal(const DbResult &r) const;
    Reply rateLimited() const;

    DbResult q(const QString &sql, const QVariantList &params = {}) { return services.db.exec(sql, params); }
    QJsonObject body() const;
    bool limited(const QString &bucket) { return !services.limiter.allow(bucket, request.remoteKey()); }
    QString dummyHash();
    QJsonObject userJson(const QString &id);

    bool redirectAllowed(const QString &target) const;
    // redirect_to from the header or the query (never the JSON body); else the site address.
    QString redirectTarget() const;

    // A provider sign-in waiting for its consent: provider_type, code_challenge, redirect_to, auth_code.
    DbResult openProviderFlow(const QString &state);
    // Both PKCE fields or neither; the challenge must look like one.
    std::optional<Reply> pkceFields(const QJsonObject &b, QString *challenge, QString *method) const;
    std::optional<Reply> checkPassword(const QString &password) const;
    std::optional<Reply> mailWindow(const QString &email, const QString &kind);

    static QString linkToken(const QString &email, bool pkce);
    QString verifyLink(const QString &token, const QString &type, const QString &redirect) const;
    bool createFlowState(const QString &userId, const QString &challenge, const QString &method,
                         const QString &providerType, const QString &authMethod, const QString &redirect,
                         QString *id = nullptr);

    std::optional<QJsonObject> issueSession(const QString &userId, const QString &amrMethod,
                                            const QString &provider = {});
    QJsonObject sessionObject(const QString &userId, const QString &sessionId, const QString &refresh,
                              const QString &amrMethod, const QString &provider = {});

    struct Bearer
    {
        QString userId;
        QString sessionId;
        QJsonObject claims;
    };
    // The user token of a protected endpoint, with its session still alive.
    std::optional<Reply> bearer(Bearer *out);

    void sendMail(const QString &to, const QString &kind, const QString &link);
    bool sendConfirmation(const QString &userId, const QString &email, const QString &challenge, const QString &method,
                          const QString &redirect);
    Reply errorRedirect(const QString &redirect, bool pkce, int status, const QString &code,
                        const QString &description);
    // A mailed link's answer: the parameters in the fragment, and in the query too for PKCE flows.
    static Reply linkRedirect(const QString &redirect, const QList<QPair<QString, QString>> &params, bool pkce);
    Reply sessionRedirect(const QString &redirect, const QJsonObject &session, const QString &type, int status = 303,
                          const QString &providerToken = {});
    std::optional<QString> completeFlow(const QString &userId, const QString &authMethod);

private:
    bool newErrorShape() const;
};

} // namespace tidelark::backend
