#pragma once
// The auth API: the hosted auth server's (GoTrue's) wire protocol under /auth/v1.

#include "authcall.h"
#include "routes.h"

#include <functional>

namespace tidelark::backend {

class AuthApi
{
public:
    using Handler = std::function<Reply(AuthCall &call, const QString &tail)>;
    // The gateway's key check, for the routes a browser does not open.
    using KeyCheck = std::function<std::optional<Reply>(const Request &)>;

    AuthApi(const Config &config, const Jwt &jwt, Db &db, Mailbox &mailbox, KeyCheck keyCheck);

    // subPath is the path after /auth/v1. Each request is one transaction on the auth
    // connection, committed only for a successful answer.
    Reply handle(const Request &request, const QString &subPath);

    // Another route, tried after the built-in ones.
    void addRoute(const QByteArray &method, const QString &path, Handler handler);

private:
    Reply settings() const;

    AuthServices m_services;
    KeyCheck m_keyCheck;
    Routes<Handler> m_routes;
};

// The handlers, one file per flow.
namespace auth {
// authsignin.cpp: sign-up, password sign-in, sign-out
Reply signUp(AuthCall &call);
Reply passwordGrant(AuthCall &call, const QJsonObject &body);
Reply logout(AuthCall &call);
// authtokens.cpp: the token endpoint, refresh and PKCE code exchange
Reply token(AuthCall &call);
Reply refreshGrant(AuthCall &call, const QJsonObject &body);
Reply pkceGrant(AuthCall &call, const QJsonObject &body);
// authlinks.cpp: recovery and resent mail, and the links they carry
Reply recover(AuthCall &call);
Reply resend(AuthCall &call);
Reply verify(AuthCall &call);
// authuser.cpp: the signed-in user, its updates (e-mail change included) and identities
Reply getUser(AuthCall &call);
Reply updateUser(AuthCall &call);
Reply unlinkIdentity(AuthCall &call, const QString &identityId);
// authproviders.cpp: the stand-in Google and Apple sign-in
Reply authorize(AuthCall &call);
Reply consentPage(AuthCall &call);
Reply consentDecision(AuthCall &call);
Reply consentConfirm(AuthCall &call);
} // namespace auth

} // namespace tidelark::backend
