/*
 * Turns the authentication server's JSON into sessions, users and identities, and a session back
 * into JSON. Session::fromJson builds on User::fromJson, which builds on UserIdentity::fromJson;
 * the first two refuse incomplete input with nullopt, while an identity takes what it finds and
 * leaves the rest empty.
 */
#include "authtypes.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace {
std::optional<QString> optionalText(const QJsonObject &json, const QString &key)
{
    // Missing, null and non-text values give nullopt; an empty text is passed on, which is why
    // User::fromJson resets it.
    const QJsonValue value = json.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}
} // namespace

UserIdentity UserIdentity::fromJson(const QJsonObject &json)
{
    UserIdentity identity;
    identity.identityId = json.value(u"identity_id"_s).toString();
    identity.id = json.value(u"id"_s).toString();
    identity.userId = json.value(u"user_id"_s).toString();
    identity.provider = json.value(u"provider"_s).toString();
    identity.identityData = json.value(u"identity_data"_s).toObject();
    return identity;
}

std::optional<User> User::fromJson(const QJsonObject &json)
{
    const QString id = json.value(u"id"_s).toString();
    if (id.isEmpty())
        return std::nullopt;
    User user;
    user.id = id;
    user.email = optionalText(json, u"email"_s);
    if (user.email && user.email->isEmpty())
        user.email.reset();
    user.newEmail = optionalText(json, u"new_email"_s);
    if (user.newEmail && user.newEmail->isEmpty())
        user.newEmail.reset();
    user.userMetadata = json.value(u"user_metadata"_s).toObject();
    user.appMetadata = json.value(u"app_metadata"_s).toObject();
    const QJsonArray identities = json.value(u"identities"_s).toArray();
    for (const QJsonValue &value : identities) {
        // Entries that are not objects are skipped without failing the user.
        if (value.isObject())
            user.identities.append(UserIdentity::fromJson(value.toObject()));
    }
    // toJson() returns this copy, so fields without a member here survive saving, but changes to
    // the other members do not show up in it.
    user.raw = json;
    return user;
}

std::optional<Session> Session::fromJson(const QJsonObject &json, qint64 nowSecs)
{
    Session session;
    session.accessToken = json.value(u"access_token"_s).toString();
    session.refreshToken = json.value(u"refresh_token"_s).toString();
    session.tokenType = json.value(u"token_type"_s).toString(u"bearer"_s);
    session.expiresIn = json.value(u"expires_in"_s).toInteger(0);
    session.expiresAt = json.value(u"expires_at"_s).toInteger(0);
    if (session.accessToken.isEmpty() || session.refreshToken.isEmpty())
        return std::nullopt;
    // A positive expires_at wins, even one already past. Otherwise it is counted from nowSecs:
    // 1000 with an expires_in of 3600 gives 4600.
    if (session.expiresAt <= 0) {
        if (session.expiresIn <= 0)
            return std::nullopt;
        session.expiresAt = nowSecs + session.expiresIn;
    }
    // A missing user becomes an empty object, which has no id and so fails the session.
    auto user = User::fromJson(json.value(u"user"_s).toObject());
    if (!user)
        return std::nullopt;
    session.user = std::move(*user);
    return session;
}

QJsonObject Session::toJson() const
{
    // expires_at is written out, so reading the session back does not start its lifetime anew from
    // nowSecs.
    return QJsonObject{
        {u"access_token"_s, accessToken}, {u"refresh_token"_s, refreshToken}, {u"token_type"_s, tokenType},
        {u"expires_in"_s, expiresIn},     {u"expires_at"_s, expiresAt},       {u"user"_s, user.toJson()},
    };
}

QString authChangeEventName(AuthChangeEvent event)
{
    // Without a default label compilers can warn about an event left out; the return below covers
    // values outside the enum.
    switch (event) {
    case AuthChangeEvent::InitialSession: return u"initialSession"_s;
    case AuthChangeEvent::SignedIn: return u"signedIn"_s;
    case AuthChangeEvent::SignedOut: return u"signedOut"_s;
    case AuthChangeEvent::PasswordRecovery: return u"passwordRecovery"_s;
    case AuthChangeEvent::TokenRefreshed: return u"tokenRefreshed"_s;
    case AuthChangeEvent::UserUpdated: return u"userUpdated"_s;
    case AuthChangeEvent::UserDeleted: return u"userDeleted"_s;
    case AuthChangeEvent::MfaChallengeVerified: return u"mfaChallengeVerified"_s;
    }
    return u"unknown"_s;
}
