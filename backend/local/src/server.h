#pragma once

#include "db.h"
#include "http.h"
#include "httpserver.h"
#include "jwt.h"
#include "mailbox.h"
#include "ratelimiter.h"

#include <QElapsedTimer>
#include <QJsonObject>

#include <memory>
#include <optional>

namespace tidelark::backend {

struct Config {
    QString stateDir;
    quint16 port = 21321;
    QString pgHost;             // the cluster's socket folder
    int pgPort = 21322;
    QString database = QStringLiteral("postgres");
    QString externalUrl;        // http://127.0.0.1:<port>
    QString siteUrl = QStringLiteral("tidelark://login-callback");
    QStringList redirectAllowList{QStringLiteral("tidelark://**")};
    QString storageDir;
    QString mailboxDir;
    QByteArray jwtSecret;
    QString authenticatorPassword;
    QString authAdminPassword;
    qint64 jwtExpSecs = 3600;
    bool autoconfirm = false;
    bool disableSignup = false;
    int minPasswordLength = 6;
    qint64 mailIntervalSecs = 60;
    qint64 flowStateExpirySecs = 300;
    qint64 refreshReuseSecs = 10;
    qint64 otpExpirySecs = 86400;
    int bcryptCost = 10;
    int rateLimitWindowSecs = 300;
    int rateLimitToken = 1800;
    int rateLimitSignup = 600;
    int rateLimitVerify = 600;
    int rateLimitOtp = 600;   // recover, resend, PUT /user
    int rateLimitAccount = 30;   // password sign-ins per account, whatever the source
    bool localProviders = false;   // the stand-in Google and Apple consent pages
    qint64 providerLinkExpirySecs = 3600;
    int statementTimeoutMs = 8000;
    HttpLimits http;
    QByteArray mailboxToken;

    // Reads TIDELARK_* settings from the environment and the secrets from <stateDir>/secrets.
    static std::optional<Config> load(const QString &stateDir, quint16 port, int pgPort, QString *error);
    QByteArray anonKey() const;
    QByteArray serviceKey() const;
};

// Identity of one request, from its JWT.
struct Caller {
    QString role = QStringLiteral("anon");
    QJsonObject claims;
};

class Server : public QObject
{
    Q_OBJECT
public:
    explicit Server(Config config, QObject *parent = nullptr);
    ~Server() override;

    bool start(QString *error);
    Reply dispatch(const Request &request);

private:
    Reply handle(const Request &request);
    bool hostAllowed(const QByteArray &host) const;
    Reply health();
    Reply mailboxPage(const Request &request) const;
    // Looks a missing name up again, at most every few seconds.
    void reloadCatalogue();

    // gateway
    std::optional<Reply> checkApiKey(const Request &request) const;

    // data API (rest.cpp)
    Reply handleRest(const Request &request, const QString &subPath);
    std::optional<Reply> restCaller(const Request &request, Caller *caller);
    Reply restRead(const Request &request, const Caller &caller, const QString &table);
    Reply restInsert(const Request &request, const Caller &caller, const QString &table);
    Reply restUpdate(const Request &request, const Caller &caller, const QString &table);
    Reply restDelete(const Request &request, const Caller &caller, const QString &table);
    Reply restRpc(const Request &request, const Caller &caller, const QString &function);
    std::optional<Reply> beginRequestTransaction(std::optional<Transaction> &tx, const Caller &caller,
                                                 const Request &request, bool readOnly);
    Reply sqlError(const DbResult &result, const Caller &caller);

    // auth API (auth.cpp)
    Reply handleAuth(const Request &request, const QString &subPath);
    Reply authSignup(const Request &request);
    Reply authToken(const Request &request);
    Reply authLogout(const Request &request);
    Reply authRecover(const Request &request);
    Reply authResend(const Request &request);
    Reply authVerify(const Request &request);
    Reply authGetUser(const Request &request);
    Reply authUpdateUser(const Request &request);
    Reply authUnlinkIdentity(const Request &request, const QString &identityId);
    Reply authAuthorize(const Request &request);
    Reply authConsentPage(const Request &request);
    Reply authConsentDecision(const Request &request);
    Reply authConsentConfirm(const Request &request);
    Reply finishProviderSignIn(class AuthOps &ops, const QString &state, const QString &email, const QString &name,
                               const DbResult &flow);
    Reply authSettings() const;

    // storage (storage.cpp)
    Reply handleStorage(const Request &request, const QString &objectPath);

    Config m_config;
    HttpListener *m_listener = nullptr;
    QElapsedTimer m_sinceCatalogueLoad;
    QByteArray m_dummyHash;   // compared against for unknown addresses, so they take as long
    Jwt m_jwt;
    std::unique_ptr<Db> m_restDb;
    std::unique_ptr<Db> m_authDb;
    Catalog m_catalog;
    Mailbox m_mailbox;
    RateLimiter m_limiter;
    QHash<QString, qint64> m_lastMailTo;   // lower-cased address -> ms; per-address mail window
    friend class AuthOps;
};

} // namespace tidelark::backend
