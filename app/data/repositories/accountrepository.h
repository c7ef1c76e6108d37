#pragma once

#include "data/backend/authtypes.h"

#include <QJsonObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

/// The linked sign-in methods of an account.
struct AccountAuthMethods
{
    bool hasApple = false;
    bool hasGoogle = false;
    bool hasEmail = false;
    std::optional<QString> email;
    std::optional<QString> pendingEmail;
    int identityCount = 0;

    static AccountAuthMethods fromUser(const std::optional<User> &user);
    bool operator==(const AccountAuthMethods &) const = default;
};

/// Who the listener is and what they may change: signing up, in and out, the profile row and
/// the sign-in methods. The run's is AppRepository; a test gives a scripted fake.
class AccountRepository
{
public:
    virtual ~AccountRepository() = default;

    [[nodiscard]] virtual std::optional<User> currentUser() const = 0;
    virtual QCoro::Task<AuthResponse> signUpWithEmail(QString email, std::optional<QString> name, QString password) = 0;
    virtual QCoro::Task<AuthResponse> signInWithEmail(QString email, QString password) = 0;
    virtual QCoro::Task<> signInWithGoogle() = 0;
    virtual QCoro::Task<> signInWithApple() = 0;
    virtual QCoro::Task<> signOut() = 0;
    virtual QCoro::Task<> resetPassword(QString email) = 0;
    virtual QCoro::Task<> resendSignUpConfirmation(QString email) = 0;
    /// Creates the row when missing; never throws, never gives nothing.
    virtual QCoro::Task<QJsonObject> ensureProfile(std::optional<User> user = std::nullopt) = 0;
    virtual QCoro::Task<> upsertProfile(QJsonObject values) = 0;
    virtual QCoro::Task<> persistAppLanguage(QString code) = 0;
    virtual QCoro::Task<AccountAuthMethods> fetchAccountAuthMethods() = 0;
    virtual QCoro::Task<> updateEmail(std::optional<QString> currentPassword, QString newEmail) = 0;
    virtual QCoro::Task<> updatePassword(std::optional<QString> currentPassword, QString newPassword) = 0;
    virtual QCoro::Task<> unlinkOAuthProvider(QString provider) = 0;
};
