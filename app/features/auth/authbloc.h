#pragma once

#include "main/approot.h"

#include "core/bloc.h"
#include "data/backend/authtypes.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>
#include <variant>

class AccountRepository;
class SupabaseClient;
class QJSEngine;
class QQmlEngine;

// The controller's own types live in a namespace: the backend client already has a global
// AuthState (its authentication event).
namespace account {

enum class AuthStatus { Initial, Loading, Authenticated, Unauthenticated, Error };

/// Who is signed in, and the message a screen should show once. Compared over all fields.
struct AuthState
{
    AuthStatus status = AuthStatus::Initial;
    /// A result code ("authErrorInvalidCredentials", ...) or a raw backend message.
    std::optional<QString> errorMessage;
    /// "confirmationEmailSent" or "passwordResetSent".
    std::optional<QString> infoMessage;
    std::optional<User> user;

    bool operator==(const AuthState &other) const;

    /// A copy with the given fields replaced; clearError/clearInfo drop the message (a given
    /// one is then ignored). The user cannot be cleared this way.
    struct Change
    {
        std::optional<AuthStatus> status;
        std::optional<User> user;
        std::optional<QString> errorMessage;
        std::optional<QString> infoMessage;
        bool clearError = false;
        bool clearInfo = false;
    };
    [[nodiscard]] AuthState copyWith(Change change) const;
};

/// Check the stored session (splash screen).
struct AuthCheckRequested
{
    bool operator==(const AuthCheckRequested &) const = default;
};
/// Password sign-in.
struct LoginRequested
{
    QString email;
    QString password;
    bool operator==(const LoginRequested &) const = default;
};
/// Registration; an empty name registers without one.
struct SignUpRequested
{
    QString name;
    QString email;
    QString password;
    bool operator==(const SignUpRequested &) const = default;
};
/// Provider sign-in in the system browser.
struct GoogleLoginRequested
{
    bool operator==(const GoogleLoginRequested &) const = default;
};
struct AppleLoginRequested
{
    bool operator==(const AppleLoginRequested &) const = default;
};
/// Sends a password-reset mail.
struct ResetPasswordRequested
{
    QString email;
    bool operator==(const ResetPasswordRequested &) const = default;
};
struct LogoutRequested
{
    bool operator==(const LogoutRequested &) const = default;
};
/// A screen has shown the current message(s).
struct AuthMessageConsumed
{
    bool operator==(const AuthMessageConsumed &) const = default;
};
/// The backend announced a session with this user.
struct AuthSessionChanged
{
    User user;
    bool operator==(const AuthSessionChanged &other) const;
};
/// The backend announced the end of the session.
struct AuthSessionCleared
{
    bool operator==(const AuthSessionCleared &) const = default;
};

using AuthEvent =
    std::variant<AuthCheckRequested, LoginRequested, SignUpRequested, GoogleLoginRequested, AppleLoginRequested,
                 ResetPasswordRequested, LogoutRequested, AuthMessageConsumed, AuthSessionChanged, AuthSessionCleared>;

/// The text of a failure: a backend authentication error's message; otherwise the error's
/// text trimmed, with a leading "AuthException: ", "PostgrestException: " or "Exception: "
/// (tested in that order) cut off.
[[nodiscard]] QString authErrorText(const std::exception &error);

/// Users compare by their fields and the record the server sent.
[[nodiscard]] bool sameUser(const User &a, const User &b);

} // namespace account

/// Who is signed in, for the whole run. Screens send events and redraw from the state; the
/// backend client's own authentication events (a callback link, a token expiry, a sign-out
/// elsewhere) reach the state too. Publishes result codes, never display texts: screens show
/// them with L10n.l10n.authMessage(code).
class AuthBloc : public Bloc<account::AuthState>
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(Status status READ status NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    Q_PROPERTY(QString infoMessage READ infoMessage NOTIFY stateChanged)
    Q_PROPERTY(bool hasUser READ hasUser NOTIFY stateChanged)
    Q_PROPERTY(QString userId READ userId NOTIFY stateChanged)
    Q_PROPERTY(QString userEmail READ userEmail NOTIFY stateChanged)
public:
    enum class Status { Initial, Loading, Authenticated, Unauthenticated, Error }; // as account::AuthStatus
    Q_ENUM(Status)

    AuthBloc(AccountRepository &repository, SupabaseClient &client, QObject *parent = nullptr);

    /// QML reaches the composition root's controller as a singleton.
    static AuthBloc *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine)
    {
        return AppRoot::create<AuthBloc>(qmlEngine, jsEngine);
    }

    [[nodiscard]] Status status() const { return Status(int(state().status)); }
    [[nodiscard]] QString errorMessage() const { return state().errorMessage.value_or(QString()); }
    [[nodiscard]] QString infoMessage() const { return state().infoMessage.value_or(QString()); }
    [[nodiscard]] bool hasUser() const { return state().user.has_value(); }
    [[nodiscard]] QString userId() const { return state().user ? state().user->id : QString(); }
    [[nodiscard]] QString userEmail() const;

    void add(account::AuthEvent event);
    Q_INVOKABLE void checkSession() { add(account::AuthCheckRequested{}); }
    Q_INVOKABLE void login(const QString &email, const QString &password)
    {
        add(account::LoginRequested{email, password});
    }
    Q_INVOKABLE void signUp(const QString &name, const QString &email, const QString &password)
    {
        add(account::SignUpRequested{name, email, password});
    }
    Q_INVOKABLE void loginWithGoogle() { add(account::GoogleLoginRequested{}); }
    Q_INVOKABLE void loginWithApple() { add(account::AppleLoginRequested{}); }
    Q_INVOKABLE void resetPassword(const QString &email) { add(account::ResetPasswordRequested{email}); }
    Q_INVOKABLE void logout() { add(account::LogoutRequested{}); }
    Q_INVOKABLE void messageConsumed() { add(account::AuthMessageConsumed{}); }

private:
    enum class Provider { Google, Apple };

    QCoro::Task<> on(account::AuthCheckRequested event);
    QCoro::Task<> on(account::LoginRequested event);
    QCoro::Task<> on(account::SignUpRequested event);
    QCoro::Task<> on(account::GoogleLoginRequested event);
    QCoro::Task<> on(account::AppleLoginRequested event);
    QCoro::Task<> on(account::ResetPasswordRequested event);
    QCoro::Task<> on(account::LogoutRequested event);
    void on(account::AuthMessageConsumed event);
    QCoro::Task<> on(account::AuthSessionChanged event);
    void on(account::AuthSessionCleared event);
    QCoro::Task<> onProvider(Provider provider);
    /// ensureProfile in the background after a sign-in; failures are only logged.
    QCoro::Task<> syncProfile(User user);
    void onBackendEvent(const ::AuthState &event);
    void publishFailure(const std::exception &error);

    AccountRepository &m_repository;
    SupabaseClient &m_client;
};
