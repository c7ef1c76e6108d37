#pragma once

#include "db.h"
#include "http.h"
#include "httpserver.h"
#include "jwt.h"
#include "mailbox.h"

#include <QJsonObject>

#include <memory>
#include <optional>

namespace tidelark::backend {

struct Config
{
    QString stateDir;
    quint16 port = 21321;
    QString pgHost; // the cluster's socket folder
    int pgPort = 21322;
    QString database = QStringLiteral("postgres");
    QString externalUrl; // http://127.0.0.1:<port>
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
    int rateLimitOtp = 600;      // recover, resend, PUT /user
    int rateLimitAccount = 30;   // password sign-ins per account, whatever the source
    bool localProviders = false; // the stand-in Google and Apple consent pages
    qint64 providerLinkExpirySecs = 3600;
    int statementTimeoutMs = 8000;
    HttpLimits http;
    QByteArray mailboxToken;

    // Reads TIDELARK_* settings from the environment and the secrets from <stateDir>/secrets.
    static std::optional<Config> load(const QString &stateDir, quint16 port, int pgPort, QString *error);
    QByteArray anonKey() const;
    QByteArray serviceKey() const;
};

class AuthApi;
class RestApi;

// The local server: the gateway (host and API key checks) in front of the auth API, the data
// API, public storage, the mailbox page and the health check.
class Server : public QObject
{
    Q_OBJECT
public:
    explicit Server(Config config, QObject *parent = nullptr);
    ~Server() override;

    bool start(QString *error);
    // Answers one request; a handler that throws answers 500, its transaction rolled back.
    Reply handle(const Request &request);
    Reply dispatch(const Request &request);
    AuthApi &auth() { return *m_auth; }

private:
    bool hostAllowed(const QByteArray &host) const;
    Reply health();
    Reply mailboxPage(const Request &request) const;
    std::optional<Reply> checkApiKey(const Request &request) const;
    // storage.cpp
    Reply handleStorage(const Request &request, const QString &objectPath);

    Config m_config;
    HttpListener *m_listener = nullptr;
    Jwt m_jwt;
    std::unique_ptr<Db> m_restDb;
    std::unique_ptr<Db> m_authDb;
    Mailbox m_mailbox;
    std::unique_ptr<AuthApi> m_auth;
    std::unique_ptr<RestApi> m_rest;
};

} // namespace tidelark::backend
