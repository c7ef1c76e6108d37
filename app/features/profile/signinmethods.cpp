/*
 * Holds the account's sign-in methods and changes them through the account repository in
 * coroutines, which plain invokable functions start. After a successful change the methods are
 * fetched again rather than edited in place, so the rows show what the backend reports. An unlink
 * goes from tapProvider through the confirmUnlink signal back to unlink and then into run, which
 * holds m_busyKey until the action and its reload are over. The two forms report through
 * emailFinished and passwordFinished instead, where an empty text means success.
 */
#include "features/profile/signinmethods.h"
#include "main/approot.h"

#include "core/errortext.h"
#include "core/handlerscope.h"
#include "core/logging.h"
#include "data/backend/backenderrors.h"
#include "data/backend/supabaseclient.h"
#include "data/repositories/apprepository.h"
#include "features/profile/profilebloc.h"
#include "features/profile/profilerules.h"
#include "theme/snackbar.h"

using namespace Qt::StringLiterals;

namespace {
// Borrowed pointers, read only while a section is constructed. The section keeps a reference to
// the repository, so the repository must outlive it.
AccountRepository *s_repository = nullptr;
SupabaseClient *s_client = nullptr;

bool mentionsCurrentPassword(const QString &message)
{
    return message.contains(u"current password"_s, Qt::CaseInsensitive);
}
} // namespace

// Each pointer falls back on its own, so one can be replaced without the other.
SignInMethods::SignInMethods(QObject *parent)
    : SignInMethods(s_repository ? *s_repository : AppRoot::current().get<AppRepository>(),
                    s_client ? *s_client : AppRoot::current().get<SupabaseClient>(), parent)
{
}

SignInMethods::SignInMethods(AccountRepository &repository, SupabaseClient &client, QObject *parent)
    : QObject(parent)
    , m_repository(repository)
{
    // Other events leave the methods as they are.
    m_authEvents = client.onAuthStateChange(this, [this](const AuthState &event) {
        switch (event.event) {
        case AuthChangeEvent::SignedIn:
        case AuthChangeEvent::TokenRefreshed:
        case AuthChangeEvent::UserUpdated: reload(); break;
        default: break;
        }
    });
    // The first fetch does not wait for an event.
    reload();
}

SignInMethods::~SignInMethods()
{
    // The callback captures this, so the subscription has to end with the object.
    m_authEvents.cancel();
}

void SignInMethods::useForNew(AccountRepository *repository, SupabaseClient *client)
{
    s_repository = repository;
    s_client = client;
}

void SignInMethods::reload()
{
    start(doReload());
}

QCoro::Task<> SignInMethods::doReload()
{
    const HandlerScope live(*this);
    try {
        const AccountAuthMethods next = co_await live(m_repository.fetchAccountAuthMethods());
        // An equal answer emits nothing, so a token refresh that changes no method does not
        // disturb the bindings.
        if (next == m_methods)
            co_return;
        m_methods = next;
        Q_EMIT methodsChanged();
    } catch (const std::exception &error) {
        // A failed fetch keeps the last known methods. Because it is caught here, run() does not
        // report a finished unlink as failed when only the reload after it went wrong.
        logLine(u"Failed to load auth methods: "_s + failureText(error) + u", stack: SignInMethods.reload"_s);
    }
}

QString SignInMethods::label(const QString &provider)
{
    // Anything but "apple" reads as Google, so callers first rule out other providers.
    return provider == u"apple"_s ? u"Apple"_s : u"Google"_s;
}

void SignInMethods::setBusyKey(const QString &key)
{
    if (m_busyKey == key)
        return;
    m_busyKey = key;
    Q_EMIT busyChanged();
}

void SignInMethods::tapProvider(const QString &provider)
{
    if (!m_busyKey.isEmpty())
        return;
    // An unknown provider counts as not connected.
    const bool connected = provider == u"apple"_s ? m_methods.hasApple : provider == u"google"_s && m_methods.hasGoogle;
    if (!connected)
        return;
    // With one identity left, unlinking would remove the last one; from two on, one may go.
    if (m_methods.identityCount < 2) {
        AppRoot::current().get<SnackBar>().showError(qtTrId("methods.lastMethod"));
        return;
    }
    Q_EMIT confirmUnlink(provider, label(provider));
}

void SignInMethods::unlink(const QString &provider)
{
    if (provider != u"apple"_s && provider != u"google"_s)
        return;
    // The lambda is itself a coroutine and uses its captures after suspending. They stay valid
    // because run() keeps the std::function in its own frame until the action ends.
    start(run(u"unlink-"_s + provider, [this, provider]() -> QCoro::Task<> {
        co_await m_repository.unlinkOAuthProvider(provider);
        AppRoot::current().get<SnackBar>().showSuccess(qtTrId("methods.unlinked").arg(label(provider)));
    }));
}

// Both parameters are taken by value, since the coroutine goes on after the caller's arguments are
// gone.
QCoro::Task<> SignInMethods::run(QString key, std::function<QCoro::Task<>()> action)
{
    // A second action is dropped, not queued. Nothing suspends between this test and setBusyKey,
    // so two calls cannot both get past it.
    if (!m_busyKey.isEmpty())
        co_return;
    const HandlerScope live(*this);
    setBusyKey(key);
    try {
        co_await live(action());
        co_await live(doReload());
    } catch (const LastLoginMethodException &) {
        // The first matching clause wins, so the specific cases must stand before std::exception.
        // This one covers a refusal that the count in tapProvider did not foresee.
        AppRoot::current().get<SnackBar>().showError(qtTrId("methods.lastMethod"));
    } catch (const SignInCancelledException &) {
        // The listener cancelled: nothing to say.
    } catch (const std::exception &error) {
        logLine(u"Auth settings error: "_s + failureText(error) + u", stack: SignInMethods.run"_s);
        const auto *auth = dynamic_cast<const AuthException *>(&error);
        AppRoot::current().get<SnackBar>().showError(!auth ? failureText(error)
                                                     : mentionsCurrentPassword(auth->message())
                                                         ? qtTrId("methods.currentIncorrect")
                                                         : auth->message());
    }
    // Success and every handled failure come through here. Returning early from a catch would
    // leave the key set and block all later taps.
    setBusyKey({});
}

QString SignInMethods::emailFormError(const QString &newEmail, const QString &currentPassword) const
{
    if (!ProfileRules::isValidEmail(newEmail.trimmed()))
        return qtTrId("methods.invalidEmail");
    // The current password is asked for only when the account has one.
    if (m_methods.hasEmail && currentPassword.isEmpty())
        return qtTrId("methods.currentIncorrect");
    return {};
}

QString SignInMethods::passwordFormError(const QString &currentPassword, const QString &newPassword,
                                         const QString &confirmation) const
{
    // Checked in the order current password, new password's rules, confirmation: a short password
    // that also differs from its confirmation is reported as too short.
    if (m_methods.hasEmail && currentPassword.isEmpty())
        return qtTrId("methods.currentIncorrect");
    if (const QString problem = ProfileRules::passwordProblem(newPassword); !problem.isEmpty())
        return problem;
    if (newPassword != confirmation)
        return qtTrId("methods.mismatch");
    return {};
}

QString SignInMethods::sheetError(const std::exception &error)
{
    // Backend messages are shown as received, except those about the current password, which get
    // the app's own translated text.
    if (const auto *auth = dynamic_cast<const AuthException *>(&error))
        return mentionsCurrentPassword(auth->message()) ? qtTrId("methods.currentIncorrect") : auth->message();
    return failureText(error);
}

namespace {
// Password fields wipe the text they held in place when they are cleared; what is sent keeps a
// buffer of its own.
QString ownCopy(const QString &text)
{
    // Copying a QString only shares its buffer; building one from pointer and length allocates a
    // new one.
    return QString(text.constData(), text.size());
}
} // namespace

void SignInMethods::submitEmail(const QString &newEmail, const QString &currentPassword)
{
    // The address is trimmed as in emailFormError, while the password goes out as typed.
    start(doSubmitEmail(newEmail.trimmed(), ownCopy(currentPassword)));
}

QCoro::Task<> SignInMethods::doSubmitEmail(QString newEmail, QString currentPassword)
{
    const HandlerScope live(*this);
    // Stays empty for an account without a password, which differs from sending an empty one.
    std::optional<QString> current;
    if (m_methods.hasEmail)
        current = currentPassword;
    try {
        // The call is made outside the co_await: GCC 12 destroys some temporaries of a co_await
        // expression twice.
        QCoro::Task<> request = m_repository.updateEmail(current, newEmail);
        co_await live(std::move(request));
    } catch (const std::exception &error) {
        Q_EMIT emailFinished(sheetError(error));
        co_return;
    }
    // Emitted before the reloads, so the form need not wait for them. The profile is loaded too
    // because it carries the e-mail as well.
    Q_EMIT emailFinished({});
    AppRoot::current().profile().load();
    AppRoot::current().get<SnackBar>().show(qtTrId("methods.emailSent"));
    co_await live(doReload());
}

void SignInMethods::submitPassword(const QString &currentPassword, const QString &newPassword)
{
    start(doSubmitPassword(ownCopy(currentPassword), ownCopy(newPassword)));
}

QCoro::Task<> SignInMethods::doSubmitPassword(QString currentPassword, QString newPassword)
{
    const HandlerScope live(*this);
    // Read before the request: an auth event may reload m_methods meanwhile, and the closing
    // message must still tell a changed password from a first one.
    const bool hadPassword = m_methods.hasEmail;
    std::optional<QString> current;
    if (hadPassword)
        current = currentPassword;
    try {
        QCoro::Task<> request = m_repository.updatePassword(current, newPassword);
        co_await live(std::move(request));
    } catch (const std::exception &error) {
        Q_EMIT passwordFinished(sheetError(error));
        co_return;
    }
    Q_EMIT passwordFinished({});
    AppRoot::current().get<SnackBar>().showSuccess(
        qtTrId(hadPassword ? "methods.passwordUpdated" : "methods.passwordSet"));
    co_await live(doReload());
}
