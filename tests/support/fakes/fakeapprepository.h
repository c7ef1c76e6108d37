/*
 * Answers account calls from values the test sets and keeps a log of them. Each asynchronous call
 * goes through step, which logs it, waits at the gate and then throws any scripted failure.
 * Changes to user, methods and the recorded lists come after step, so a held or failed call has
 * left nothing but its log entry. currentUser skips all this and reads user directly.
 */
#pragma once

#include "data/repositories/accountrepository.h"
#include "data/repositories/apprepository.h"

#include "fakes/callgate.h"
#include "fakes/fakesupabaseclient.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QStringList>

#include <exception>

/// The account half of the gateway, scripted: who is signed in, what each call answers,
/// which calls fail. With gate.holding set, every call waits for the test to release it.
class FakeAppRepository final : public AccountRepository
{
public:
    FakeAppRepository() = default;
    // Before the members the waiting calls read go.
    ~FakeAppRepository() override { gate.failAll(); }

    // Declared first, so destroyed last: its own destructor would resume waiting calls after calls
    // and failures are gone, which is why the destructor above empties it early.
    CallGate gate;
    /// The signed-in user; calls that sign in set it to signInUser.
    std::optional<User> user;
    // While this is empty, signInWithEmail clears user, but the provider sign-ins leave user as it
    // was.
    std::optional<User> signInUser;
    /// What signUpWithEmail answers.
    AuthResponse signUpResponse;
    /// What ensureProfile answers.
    QJsonObject profile;
    /// Call name -> the error it throws (after the gate).
    QMap<QString, std::exception_ptr> failures;
    /// Every call as "name(arg, ...)", in the order they started.
    QStringList calls;
    // Holds the values of calls that got through step, so it can be shorter than the matching
    // entries in calls.
    QList<QJsonObject> upserts;
    /// When set, provider sign-ins wait on it for the session, as the real ones do.
    SessionWaiter *waiter = nullptr;
    QStringList persistedLanguages;
    /// What fetchAccountAuthMethods answers; unlinking a provider takes it out.
    AccountAuthMethods methods;

    [[nodiscard]] FakeSupabaseClient &client() { return m_client; }

    [[nodiscard]] std::optional<User> currentUser() const override { return user; }

    QCoro::Task<AuthResponse> signInWithEmail(QString email, QString password) override
    {
        co_await step(QStringLiteral("signInWithEmail"), QStringList() << email << password);
        user = signInUser;
        // The response carries the user but no session, unlike signUpWithEmail, which hands back
        // whatever the test scripted.
        co_return AuthResponse{std::nullopt, user};
    }
    QCoro::Task<AuthResponse> signUpWithEmail(QString email, std::optional<QString> name, QString password) override
    {
        co_await step(QStringLiteral("signUpWithEmail"),
                      QStringList() << email << name.value_or(QStringLiteral("<none>")) << password);
        // A scripted response without a session leaves user unchanged, so a sign-up that doesn't
        // sign anyone in can be played too.
        if (signUpResponse.session)
            user = signUpResponse.session->user;
        co_return signUpResponse;
    }
    QCoro::Task<> signInWithGoogle() override
    {
        co_await step(QStringLiteral("signInWithGoogle"), QStringList());
        // Checked after the gate, so the test may set waiter while the call is held. If the wait
        // throws, user stays as it was.
        if (waiter)
            co_await waiter->waitForSession();
        if (signInUser)
            user = signInUser;
    }
    QCoro::Task<> signInWithApple() override
    {
        co_await step(QStringLiteral("signInWithApple"), QStringList());
        if (waiter)
            co_await waiter->waitForSession();
        if (signInUser)
            user = signInUser;
    }
    QCoro::Task<> resendSignUpConfirmation(QString email) override
    {
        co_await step(QStringLiteral("resendSignUpConfirmation"), QStringList() << email);
    }
    QCoro::Task<> signOut() override
    {
        co_await step(QStringLiteral("signOut"), QStringList());
        user.reset();
    }
    QCoro::Task<> resetPassword(QString email) override
    {
        co_await step(QStringLiteral("resetPassword"), QStringList() << email);
    }
    QCoro::Task<QJsonObject> ensureProfile(std::optional<User> who) override
    {
        co_await step(QStringLiteral("ensureProfile"), QStringList() << (who ? who->id : QStringLiteral("<current>")));
        co_return profile;
    }
    QCoro::Task<> upsertProfile(QJsonObject values) override
    {
        // Only the keys are logged, as in "upsertProfile(language, name)"; the values themselves
        // go to upserts.
        co_await step(QStringLiteral("upsertProfile"), values.keys());
        upserts.append(values);
    }
    QCoro::Task<> persistAppLanguage(QString code) override
    {
        co_await step(QStringLiteral("persistAppLanguage"), QStringList() << code);
        persistedLanguages.append(code);
    }

    QCoro::Task<AccountAuthMethods> fetchAccountAuthMethods() override
    {
        co_await step(QStringLiteral("fetchAccountAuthMethods"), QStringList());
        co_return methods;
    }
    QCoro::Task<> updateEmail(std::optional<QString> currentPassword, QString newEmail) override
    {
        co_await step(QStringLiteral("updateEmail"),
                      QStringList() << currentPassword.value_or(QStringLiteral("<none>")) << newEmail);
        // The new address is only marked as pending; no other field of methods changes.
        methods.pendingEmail = newEmail;
    }
    QCoro::Task<> updatePassword(std::optional<QString> currentPassword, QString newPassword) override
    {
        co_await step(QStringLiteral("updatePassword"),
                      QStringList() << currentPassword.value_or(QStringLiteral("<none>")) << newPassword);
        // A first password adds a login method: with only Google linked, identityCount goes from 1
        // to 2 and Google can then be unlinked. Later password changes leave the count alone.
        if (!methods.hasEmail) {
            methods.hasEmail = true;
            ++methods.identityCount;
        }
    }
    QCoro::Task<> unlinkOAuthProvider(QString provider) override
    {
        co_await step(QStringLiteral("unlinkOAuthProvider"), QStringList() << provider);
        // Tested before the provider is looked at, so with one identity left even a provider that
        // isn't linked gets this exception.
        if (methods.identityCount < 2)
            throw LastLoginMethodException();
        // Any provider name other than "apple" is treated as Google.
        bool &flag = provider == QStringLiteral("apple") ? methods.hasApple : methods.hasGoogle;
        // Unlinking a provider that is already off must not lower the count again, or
        // identityCount would no longer match the flags.
        if (flag) {
            flag = false;
            --methods.identityCount;
        }
    }

private:
    // The log entry is written before the gate, so calls shows the order of starting, not of
    // finishing. Failures are looked up after it, so a test can hold a call, add its error and
    // then release it. A name without an entry in failures passes.
    QCoro::Task<> step(QString name, QStringList args)
    {
        calls.append(name + u'(' + args.join(QStringLiteral(", ")) + u')');
        co_await gate.pass(name);
        if (const auto it = failures.constFind(name); it != failures.constEnd())
            std::rethrow_exception(*it);
    }

    FakeSupabaseClient m_client;
};
