/*
 * Runs sign-in as a state machine. Events enter through add, which picks the matching on overload,
 * and the handlers publish new AuthState values. Session changes reported by the backend client
 * are turned into the same kind of events by onBackendEvent. Handlers for requests such as login
 * publish Loading before they wait, then the outcome. The profile row is a side task: when
 * ensureProfile fails, the failure is logged and the user stays signed in.
 */
#include "features/auth/authbloc.h"

#include "core/errortext.h"
#include "core/logging.h"
#include "data/backend/backenderrors.h"
#include "data/backend/supabaseclient.h"
#include "data/repositories/apprepository.h"
#include "features/auth/autherrors.h"

#include <QJSEngine>
#include <QPointer>

using namespace Qt::StringLiterals;
using account::AppleLoginRequested;
using account::AuthCheckRequested;
using account::authErrorText;
using account::AuthEvent;
using account::AuthMessageConsumed;
using account::AuthSessionChanged;
using account::AuthSessionCleared;
using account::AuthStatus;
using account::GoogleLoginRequested;
using account::LoginRequested;
using account::LogoutRequested;
using account::ResetPasswordRequested;
using account::sameUser;
using account::SignUpRequested;
// The backend client's event type is ::AuthState.
using BlocState = account::AuthState;

namespace {
constexpr auto logTag = u"[AuthBloc] ";

// No stack traces in this build; the place names where it failed instead.
void logAuthFailure(const std::exception &error, const QString &where)
{
    logLine(u"Auth failure: "_s + failureText(error) + u", stack: "_s + where);
}

bool sameIdentities(const QList<UserIdentity> &a, const QList<UserIdentity> &b)
{
    if (a.size() != b.size())
        return false;
    // Compared position by position, so the same identities in another order count as different.
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].identityId != b[i].identityId || a[i].id != b[i].id || a[i].provider != b[i].provider
            || a[i].identityData != b[i].identityData)
            return false;
    }
    return true;
}
} // namespace

namespace account {

bool sameUser(const User &a, const User &b)
{
    // The raw data takes part too, so a change in a field that has no member of its own still
    // makes two users differ. The cheap comparisons come first and end the test early.
    return a.id == b.id && a.email == b.email && a.newEmail == b.newEmail && a.userMetadata == b.userMetadata
           && a.appMetadata == b.appMetadata && sameIdentities(a.identities, b.identities) && a.raw == b.raw;
}

bool AuthState::operator==(const AuthState &other) const
{
    if (status != other.status || errorMessage != other.errorMessage || infoMessage != other.infoMessage)
        return false;
    if (user.has_value() != other.user.has_value())
        return false;
    // Both sides have a user or both lack one at this point, so testing one side is enough before
    // dereferencing both.
    return !user || sameUser(*user, *other.user);
}

// Fields absent from change keep their present value. A user can be replaced this way but not
// removed, which is why signed-out states are built from a fresh BlocState.
AuthState AuthState::copyWith(Change change) const
{
    AuthState next = *this;
    if (change.status)
        next.status = *change.status;
    if (change.user)
        next.user = std::move(change.user);
    // Clearing wins over setting: with clearError and an errorMessage both given, the result has
    // no error. The info message follows the same rule.
    if (change.clearError)
        next.errorMessage.reset();
    else if (change.errorMessage)
        next.errorMessage = std::move(change.errorMessage);
    if (change.clearInfo)
        next.infoMessage.reset();
    else if (change.infoMessage)
        next.infoMessage = std::move(change.infoMessage);
    return next;
}

bool AuthSessionChanged::operator==(const AuthSessionChanged &other) const
{
    return sameUser(user, other.user);
}

QString authErrorText(const std::exception &error)
{
    // A backend auth error already carries its plain message, so it is returned as it stands, even
    // when empty; the prefixes are stripped from other failures.
    if (const auto *auth = dynamic_cast<const AuthException *>(&error))
        return auth->message();
    QString text = failureText(error).trimmed();
    // One prefix at most is removed: "Exception: AuthException: x" becomes "AuthException: x".
    for (const QString &prefix : {u"AuthException: "_s, u"PostgrestException: "_s, u"Exception: "_s}) {
        if (text.startsWith(prefix)) {
            text = text.mid(prefix.size()).trimmed();
            break;
        }
    }
    return text;
}

} // namespace account

AuthBloc::AuthBloc(AccountRepository &repository, SupabaseClient &client, QObject *parent)
    : Bloc<account::AuthState>(BlocState{}, parent)
    , m_repository(repository)
    , m_client(client)
{
    // The client replays its latest event to a new subscriber, so the initial session of
    // start-up arrives even though this controller is created later.
    addSubscription(m_client.onAuthStateChange(this, [this](const ::AuthState &event) { onBackendEvent(event); }));
}

QString AuthBloc::userEmail() const
{
    // Empty both when nobody is signed in and when the user has no email address.
    return state().user ? state().user->email.value_or(QString()) : QString();
}

void AuthBloc::add(AuthEvent event)
{
    // The lambda refers to event, which ends with this call, so handle must invoke it before
    // returning. The handlers take their event by value, so a suspended coroutine still owns its
    // data.
    std::visit([this](auto &&e) { handle([&] { return on(std::move(e)); }); }, std::move(event));
}

QCoro::Task<> AuthBloc::on(GoogleLoginRequested)
{
    return onProvider(Provider::Google);
}

QCoro::Task<> AuthBloc::on(AppleLoginRequested)
{
    return onProvider(Provider::Apple);
}

void AuthBloc::on(AuthMessageConsumed)
{
    // Status and user stay: a state in Error remains in Error, just without its text.
    publish(state().copyWith({.clearError = true, .clearInfo = true}));
}

void AuthBloc::on(AuthSessionCleared)
{
    // A fresh state drops the user and both messages in one step.
    publish(BlocState{.status = AuthStatus::Unauthenticated});
}

void AuthBloc::onBackendEvent(const ::AuthState &event)
{
    const QString name = authChangeEventName(event.event);
    logTagged(logTag, u"Supabase event: "_s + name);
    switch (event.event) {
    case AuthChangeEvent::InitialSession:
    case AuthChangeEvent::SignedIn: {
        const std::optional<User> user = event.session ? std::optional(event.session->user) : std::nullopt;
        logTagged(logTag, name + u" -> user="_s + (user ? user->id : u"null"_s));
        // An event without a session is logged and changes nothing; the state waits for another
        // event, such as AuthCheckRequested, to settle it.
        if (user)
            add(AuthSessionChanged{*user});
        break;
    }
    case AuthChangeEvent::SignedOut:
        logTagged(logTag, u"signedOut"_s);
        add(AuthSessionCleared{});
        break;
    default:
        // Password recovery, token refresh, user updates and MFA change nobody's sign-in state.
        break;
    }
}

void AuthBloc::publishFailure(const std::exception &error)
{
    // The user and any info message are kept, so after a failed sign-out the state still says who
    // is signed in, though its status is Error.
    publish(state().copyWith({.status = AuthStatus::Error, .errorMessage = friendlyAuthError(authErrorText(error))}));
}

QCoro::Task<> AuthBloc::on(AuthCheckRequested)
{
    const HandlerScope live(*this);
    std::optional<User> user;
    try {
        // A lookup that throws leaves user empty and is then treated like having no session: the
        // result is Unauthenticated, not Error.
        user = m_repository.currentUser();
    } catch (const std::exception &error) {
        logTagged(logTag, u"Session lookup failed: "_s + failureText(error));
    }
    if (!user) {
        publish(BlocState{.status = AuthStatus::Unauthenticated});
        co_return;
    }
    // Published before the profile request, so listeners need not wait for the backend to learn
    // that a session exists.
    publish(BlocState{.status = AuthStatus::Authenticated, .user = user});
    try {
        co_await live(m_repository.ensureProfile(*user));
    } catch (const std::exception &error) {
        logAuthFailure(error, u"AuthBloc.onCheck"_s);
    }
}

QCoro::Task<> AuthBloc::on(LoginRequested event)
{
    const HandlerScope live(*this);
    publish(state().copyWith({.status = AuthStatus::Loading, .clearError = true}));
    try {
        co_await live(m_repository.signInWithEmail(event.email.trimmed(), event.password));
        if (std::optional<User> user = m_repository.currentUser()) {
            publish(state().copyWith({.status = AuthStatus::Authenticated, .user = user, .clearError = true}));
            // Started and not awaited: the sign-in is complete without it, and a profile failure
            // cannot reach the catch below and turn it into an Error.
            start(syncProfile(*user));
        }
    } catch (const std::exception &error) {
        logAuthFailure(error, u"AuthBloc.onLogin"_s);
        publishFailure(error);
    }
}

QCoro::Task<> AuthBloc::on(SignUpRequested event)
{
    const HandlerScope live(*this);
    publish(state().copyWith({.status = AuthStatus::Loading, .clearError = true}));
    const QString name = event.name.trimmed();
    try {
        // A name of blanks only is sent as no name. The email is trimmed, but the password goes
        // through unchanged, since blanks may belong to it.
        const AuthResponse response = co_await live(m_repository.signUpWithEmail(
            event.email.trimmed(), name.isEmpty() ? std::nullopt : std::optional(name), event.password));
        if (!response.session) {
            // The address must be confirmed before the first sign-in.
            publish(BlocState{.status = AuthStatus::Unauthenticated, .infoMessage = u"confirmationEmailSent"_s});
            co_return;
        }
        const User user = response.session->user;
        // The inner try keeps a profile failure away from the outer handler, which would report an
        // account that was just created as a failed sign-up. Unlike login, this path waits for the
        // first profile attempt before it publishes Authenticated.
        try {
            co_await live(m_repository.ensureProfile(user));
        } catch (const std::exception &error) {
            logAuthFailure(error, u"AuthBloc.onSignUp"_s); // a missing profile row never blocks the sign-in
        }
        publish(state().copyWith({.status = AuthStatus::Authenticated, .user = user, .clearError = true}));
        start(syncProfile(user));
    } catch (const std::exception &error) {
        logAuthFailure(error, u"AuthBloc.onSignUp"_s);
        publishFailure(error);
    }
}

QCoro::Task<> AuthBloc::onProvider(Provider provider)
{
    const HandlerScope live(*this);
    logTagged(logTag, u"Starting native/OAuth sign-in..."_s);
    // Must be read before Loading is published, which overwrites the status. Someone already
    // signed in who cancels returns to Authenticated; from any other status, Error included, the
    // way back is Unauthenticated.
    const AuthStatus fallback =
        state().status == AuthStatus::Authenticated ? AuthStatus::Authenticated : AuthStatus::Unauthenticated;
    publish(state().copyWith({.status = AuthStatus::Loading, .clearError = true}));
    try {
        if (provider == Provider::Google)
            co_await live(m_repository.signInWithGoogle());
        else
            co_await live(m_repository.signInWithApple());
        const std::optional<User> user = m_repository.currentUser();
        // The provider flow can return without an exception and without a user; that is treated
        // like a cancelled attempt, not like an error.
        if (!user) {
            publish(state().copyWith({.status = fallback, .clearError = true}));
            co_return;
        }
        logTagged(logTag, u"User authenticated: "_s + user->id);
        publish(state().copyWith({.status = AuthStatus::Authenticated, .user = user, .clearError = true}));
        start(syncProfile(*user));
    } catch (const SignInCancelledException &) {
        // Handled apart from other failures so that backing out of the sign-in shows no error
        // message.
        logTagged(logTag, u"Sign-in canceled by user"_s);
        publish(state().copyWith({.status = fallback, .clearError = true}));
    } catch (const std::exception &error) {
        logAuthFailure(error, u"AuthBloc.onProvider"_s);
        publishFailure(error);
    }
}

QCoro::Task<> AuthBloc::on(ResetPasswordRequested event)
{
    const HandlerScope live(*this);
    // Clears the notice as well, so an earlier "passwordResetSent" does not remain beside the
    // error if this attempt fails.
    publish(state().copyWith({.status = AuthStatus::Loading, .clearError = true, .clearInfo = true}));
    try {
        co_await live(m_repository.resetPassword(event.email.trimmed()));
        publish(state().copyWith({.status = AuthStatus::Unauthenticated, .infoMessage = u"passwordResetSent"_s}));
    } catch (const std::exception &error) {
        logAuthFailure(error, u"AuthBloc.onResetPassword"_s);
        publishFailure(error);
    }
}

QCoro::Task<> AuthBloc::on(LogoutRequested)
{
    const HandlerScope live(*this);
    publish(state().copyWith({.status = AuthStatus::Loading, .clearError = true}));
    try {
        co_await live(m_repository.signOut());
        // The fresh state removes the user. A SignedOut event from the client leads to the same
        // state through AuthSessionCleared, so it does not matter which of the two comes first.
        publish(BlocState{.status = AuthStatus::Unauthenticated});
    } catch (const std::exception &error) {
        logAuthFailure(error, u"AuthBloc.onLogout"_s);
        publishFailure(error);
    }
}

QCoro::Task<> AuthBloc::on(AuthSessionChanged event)
{
    // Replaces the stored user with the one from the event and clears an old error, but keeps an
    // info message. As in the session check, the profile request follows the publish.
    publish(state().copyWith({.status = AuthStatus::Authenticated, .user = event.user, .clearError = true}));
    try {
        co_await m_repository.ensureProfile(event.user);
    } catch (const std::exception &error) {
        logAuthFailure(error, u"AuthBloc.onSessionChanged"_s);
    }
}

// Catches its own failures because the handlers that start it do not wait for it. Sign-up awaits
// ensureProfile and then starts this as well, so the repository call has to bear running twice for
// one user.
QCoro::Task<> AuthBloc::syncProfile(User user)
{
    try {
        co_await m_repository.ensureProfile(std::move(user));
    } catch (const std::exception &error) {
        logAuthFailure(error, u"AuthBloc.syncProfile"_s);
    }
}
