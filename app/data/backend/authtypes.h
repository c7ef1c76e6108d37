#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

/// One sign-in method linked to a user ("email", "google", "apple", ...).
struct UserIdentity
{
    QString identityId; ///< what unlinking takes
    QString id;         ///< the provider's subject id
    QString userId;
    QString provider;
    QJsonObject identityData;

    static UserIdentity fromJson(const QJsonObject &json);
};

/// The backend's user record; raw keeps every field the server sent.
struct User
{
    QString id;
    std::optional<QString> email;
    std::optional<QString> newEmail;
    QJsonObject userMetadata;
    QJsonObject appMetadata;
    QList<UserIdentity> identities;
    QJsonObject raw;

    /// nullopt when the object has no id.
    static std::optional<User> fromJson(const QJsonObject &json);
    [[nodiscard]] QJsonObject toJson() const { return raw; }
};

/// A signed-in session as the token endpoint returns it.
struct Session
{
    QString accessToken;
    QString refreshToken;
    QString tokenType;
    qint64 expiresIn = 0;
    qint64 expiresAt = 0; ///< Unix seconds
    User user;

    /// nullopt unless access token, refresh token, an expiry and a user are present.
    /// nowSecs fills expires_at from expires_in when the server left it out.
    static std::optional<Session> fromJson(const QJsonObject &json, qint64 nowSecs);
    [[nodiscard]] QJsonObject toJson() const;
};

/// What sign-up and sign-in return: a session, or only a user while the address awaits
/// confirmation.
struct AuthResponse
{
    std::optional<Session> session;
    std::optional<User> user;
};

enum class AuthChangeEvent {
    InitialSession,
    SignedIn,
    SignedOut,
    PasswordRecovery,
    TokenRefreshed,
    UserUpdated,
    UserDeleted,
    MfaChallengeVerified,
};

[[nodiscard]] QString authChangeEventName(AuthChangeEvent event);

/// One authentication event with the session current at that moment (if any).
struct AuthState
{
    AuthChangeEvent event = AuthChangeEvent::InitialSession;
    std::optional<Session> session;
};
