/*
 * Drives the sign-in controller against a fake repository and checks the states it publishes.
 * Commands such as login() or logout() call the repository, and events from the backend client
 * reach the controller by a second path, so one sign-in can be reported twice. The fake can return
 * a prepared user, fail a named method, or hold calls at a gate until the test releases them,
 * which lets a test look at the state halfway through. Recorder keeps the published states in
 * order, and LogCapture shows what was logged on the way.
 */
#include "features/auth/authbloc.h"

#include "core/logging.h"
#include "data/backend/backenderrors.h"
#include "fakes/fakeapprepository.h"
#include "features/auth/oauthdeeplinkservice.h"
#include "platform/deeplinkreceiver.h"
#include "testsupport.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using account::AuthEvent;
using account::AuthStatus;
using account::LoginRequested;
using BlocState = account::AuthState; // ::AuthState is the backend client's event

namespace {
// raw repeats the id and address as JSON, so the parsed fields and the backend's own form of the
// user agree.
User makeUser(const QString &id, const QString &email = u"ann@example.com"_s)
{
    User user;
    user.id = id;
    user.email = email;
    user.raw = QJsonObject{{u"id"_s, id}, {u"email"_s, email}};
    return user;
}

// Every state the controller published, in order.
struct Recorder
{
    // The lambda holds this object's address, so a Recorder must not be copied or moved once
    // connected. The controller is also the context object, which ends the connection when it is
    // destroyed.
    explicit Recorder(AuthBloc &bloc)
    {
        QObject::connect(&bloc, &BlocBase::stateChanged, &bloc, [this, &bloc] { states.append(bloc.state()); });
    }
    [[nodiscard]] QList<AuthStatus> statuses() const
    {
        QList<AuthStatus> out;
        for (const BlocState &s : states)
            out << s.status;
        return out;
    }
    QList<BlocState> states;
};

// Members are initialised in the order they are declared, not in the order of the initialiser
// list. The repository must therefore stay above the controller that is built on it, and the
// controller above the recorder that connects to it.
struct Fixture
{
    Fixture()
        : bloc(repository, repository.client())
        , recorder(bloc)
    {
    }
    // Lets the client's replay of its latest event arrive.
    static void settle() { QCoreApplication::processEvents(); }

    TempPreferences prefs;
    FakeAppRepository repository;
    AuthBloc bloc;
    Recorder recorder;
};
} // namespace

// Lets an exception_ptr be used as a column type of the test table.
Q_DECLARE_METATYPE(std::exception_ptr)

class TestAuthBloc : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void loginFailureBecomesAFriendlyCode_data()
    {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("code");
        QTest::newRow("auth error message")
            << std::make_exception_ptr(AuthException(u"Invalid login credentials"_s, u"400"_s))
            << u"authErrorInvalidCredentials"_s;
        QTest::newRow("network failure") << std::make_exception_ptr(
            NetworkException(u"Network error: connection refused"_s))
                                         << u"authErrorNetwork"_s;
        // A database error matches no friendly code, so its own text is shown without the 23505
        // code.
        QTest::newRow("api error text") << std::make_exception_ptr(
            PostgrestException(u"duplicate key value"_s, u"23505"_s))
                                        << u"duplicate key value"_s;
        // The "Exception:" prefix and the blanks around the rest are removed, leaving "boom".
        QTest::newRow("plain exception prefix cut")
            << std::make_exception_ptr(std::runtime_error("Exception:  boom ")) << u"boom"_s;
        QTest::newRow("unmatched auth message passes")
            << std::make_exception_ptr(AuthException(u"Sign-in timed out. Please try again."_s, u"timeout"_s))
            << u"Sign-in timed out. Please try again."_s;
        // With no text to show, the message falls back to the generic code, so an error state does
        // not carry an empty message.
        QTest::newRow("empty auth message")
            << std::make_exception_ptr(AuthException(QString())) << u"authErrorGeneric"_s;
    }
    void loginFailureBecomesAFriendlyCode()
    {
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, code);
        LogCapture log;
        Fixture f;
        // Failures are looked up by method name; an entry stays in force until the test clears it.
        f.repository.failures.insert(u"signInWithEmail"_s, error);
        f.bloc.login(u" ann@example.com "_s, u"s3cret-pw"_s);
        // Read directly after login() with no turn of the event loop: with the gate open, the fake
        // finishes the whole call at once.
        QCOMPARE(f.recorder.statuses(), (QList{AuthStatus::Loading, AuthStatus::Error}));
        QCOMPARE(f.bloc.state().errorMessage, std::optional(code));
        QCOMPARE(log.matching(u"Auth failure: "_s).size(), 1);
        // The password went into the failed call, so no log line may contain it.
        for (const QString &line : log.lines())
            QVERIFY2(!line.contains(u"s3cret-pw"_s), qPrintable(line));
    }

    void loginSignsInAndSyncsTheProfile()
    {
        Fixture f;
        f.repository.signInUser = makeUser(u"u1"_s);
        // The address is trimmed, line break included, but the password is passed on unchanged
        // because blanks can belong to it. That gives the two spaces before "pw" in the recorded
        // call: one from the separator, one from the password.
        f.bloc.add(LoginRequested{u" ann@example.com\n"_s, u" pw "_s});
        QCOMPARE(f.repository.calls.first(), u"signInWithEmail(ann@example.com,  pw )"_s);
        QCOMPARE(f.recorder.statuses(), (QList{AuthStatus::Loading, AuthStatus::Authenticated}));
        QCOMPARE(f.bloc.userId(), u"u1"_s);
        QVERIFY(f.repository.calls.contains(u"ensureProfile(u1)"_s));
    }

    void signUp_data()
    {
        QTest::addColumn<bool>("withSession");
        QTest::newRow("must confirm the address") << false;
        QTest::newRow("signed in at once") << true;
    }
    void signUp()
    {
        QFETCH(bool, withSession);
        Fixture f;
        // The presence of a session in the response decides the outcome: with one the user is
        // signed in at once, without one the address still has to be confirmed.
        if (withSession) {
            Session session;
            session.user = makeUser(u"u2"_s);
            f.repository.signUpResponse.session = session;
        }
        f.bloc.signUp(u"   "_s, u" new@example.com "_s, u"pw"_s);
        QCOMPARE(f.repository.calls.first(), u"signUpWithEmail(new@example.com, <none>, pw)"_s);
        if (withSession) {
            QCOMPARE(f.bloc.state().status, AuthStatus::Authenticated);
            QCOMPARE(f.bloc.userId(), u"u2"_s);
            QVERIFY(f.repository.calls.contains(u"ensureProfile(u2)"_s));
            QVERIFY(!f.bloc.state().infoMessage);
        } else {
            // Compares the whole state, so a leftover user or error message would fail here as
            // well.
            QCOMPARE(f.bloc.state(),
                     (BlocState{.status = AuthStatus::Unauthenticated, .infoMessage = u"confirmationEmailSent"_s}));
        }
    }

    void providerSignIn_data()
    {
        QTest::addColumn<bool>("signedInBefore");
        QTest::addColumn<QString>("outcome"); // user, none, cancelled, timeout
        QTest::addColumn<AuthStatus>("status");
        QTest::addColumn<QString>("error");
        QTest::newRow("signed out, a session arrives") << false << u"user"_s << AuthStatus::Authenticated << QString();
        // "none" means the provider sign-in ends without an error but leaves no user behind.
        QTest::newRow("signed out, no session") << false << u"none"_s << AuthStatus::Unauthenticated << QString();
        QTest::newRow("signed in, no session") << true << u"none"_s << AuthStatus::Authenticated << QString();
        QTest::newRow("signed out, cancelled") << false << u"cancelled"_s << AuthStatus::Unauthenticated << QString();
        // Cancelling is not an error: the controller returns to the status it had before the
        // attempt, without a message.
        QTest::newRow("signed in, cancelled") << true << u"cancelled"_s << AuthStatus::Authenticated << QString();
        // The time-out is injected as an exception here and no time passes; the real wait is
        // tested separately below.
        QTest::newRow("no link within 120 s")
            << false << u"timeout"_s << AuthStatus::Error << u"Sign-in timed out. Please try again."_s;
    }
    void providerSignIn()
    {
        QFETCH(bool, signedInBefore);
        QFETCH(QString, outcome);
        QFETCH(AuthStatus, status);
        QFETCH(QString, error);
        LogCapture log;
        Fixture f;
        if (signedInBefore) {
            f.repository.user = makeUser(u"u0"_s);
            // Signs in through the ordinary session check, before the gate is closed, so that this
            // step is not held up.
            f.bloc.checkSession();
            QCOMPARE(f.bloc.state().status, AuthStatus::Authenticated);
        }
        if (outcome == u"user"_s)
            f.repository.signInUser = makeUser(u"u3"_s);
        // In the signed-in row this empties the repository, yet Authenticated is still expected.
        // The controller must therefore fall back on the user in its own state.
        if (outcome == u"none"_s)
            f.repository.user.reset();
        // Closing the gate stops the provider call midway; otherwise it would finish inside
        // loginWithGoogle() and Loading could not be seen.
        f.repository.gate.holding = true;
        f.bloc.loginWithGoogle();
        QCOMPARE(f.bloc.state().status, AuthStatus::Loading);
        QVERIFY(log.contains(u"[AuthBloc] Starting native/OAuth sign-in..."_s));
        if (outcome == u"cancelled"_s)
            f.repository.gate.fail(u"signInWithGoogle"_s, std::make_exception_ptr(SignInCancelledException()));
        else if (outcome == u"timeout"_s)
            f.repository.gate.fail(
                u"signInWithGoogle"_s,
                std::make_exception_ptr(AuthException(u"Sign-in timed out. Please try again."_s, u"timeout"_s)));
        else
            f.repository.gate.release(u"signInWithGoogle"_s);
        f.repository.gate.holding = false;
        QCOMPARE(f.bloc.state().status, status);
        // errorMessage() gives an empty text when there is no message, so one column serves both
        // kinds of row.
        QCOMPARE(f.bloc.errorMessage(), error);
        // Compared as a boolean so that the other rows also prove the line is absent.
        QCOMPARE(log.contains(u"[AuthBloc] Sign-in canceled by user"_s), outcome == u"cancelled"_s);
        if (outcome == u"user"_s) {
            QVERIFY(log.contains(u"[AuthBloc] User authenticated: u3"_s));
            QCOMPARE(f.bloc.userId(), u"u3"_s);
        }
    }

    void callbackSignInArrivesTwiceButPublishesOnce()
    {
        Fixture f;
        // Takes in the client's first replay now, so it cannot arrive later and disturb the count
        // of states.
        f.settle();
        const User user = makeUser(u"u4"_s);
        f.repository.signInUser = user;
        f.repository.gate.holding = true;
        f.bloc.loginWithApple();
        // The link became a session: the client announces it while the provider sign-in still waits.
        f.repository.user = user;
        f.repository.client().emitEvent(AuthChangeEvent::SignedIn, user);
        QCOMPARE(f.recorder.statuses(), (QList{AuthStatus::Loading, AuthStatus::Authenticated}));
        // A true result shows that the provider call was still waiting, so the event above was
        // what signed the user in.
        QVERIFY(f.repository.gate.release(u"signInWithApple"_s));
        f.repository.gate.holding = false;
        // Lets held profile syncs finish, as many as there are, before the states are counted
        // again.
        while (f.repository.gate.release(u"ensureProfile"_s)) {
        }
        // Still two states: the end of the provider sign-in found the same user already signed in
        // and published nothing.
        QCOMPARE(f.recorder.states.size(), 2);
        QCOMPARE(f.bloc.userId(), u"u4"_s);
    }

    // The real wait for a callback link, in virtual time.
    void providerSignInTimesOutAfter120Seconds()
    {
        // Created before the fixture and the link service, so virtual time is in place before any
        // wait starts.
        VirtualTime time;
        Fixture f;
        DeepLinkReceiver receiver;
        OAuthDeepLinkService links(f.repository.client(), receiver);
        // Makes the fake's provider sign-in wait on the real link service instead of returning at
        // once.
        f.repository.waiter = &links;
        f.bloc.loginWithGoogle();
        time.advance(119s);
        QCOMPARE(f.bloc.state().status, AuthStatus::Loading);
        // 119 s + 1 s = 120 s: the wait ends exactly at the limit, and one second earlier it was
        // still running.
        time.advance(1s);
        QCOMPARE(f.bloc.state().status, AuthStatus::Error);
        QCOMPARE(f.bloc.errorMessage(), u"Sign-in timed out. Please try again."_s);
    }

    // The link's session reaches the controller twice: as the client's signed-in event and
    // as the end of the waiting provider sign-in. Only the first changes the state.
    void linkSessionReachesTheControllerTwice()
    {
        VirtualTime time;
        Fixture f;
        DeepLinkReceiver receiver;
        OAuthDeepLinkService links(f.repository.client(), receiver);
        QCoro::waitFor(links.initialize());
        f.repository.waiter = &links;
        f.settle();
        const User user = makeUser(u"u9"_s);
        f.bloc.loginWithApple();
        QCOMPARE(f.bloc.state().status, AuthStatus::Loading);
        f.repository.user = user;
        f.repository.client().emitEvent(AuthChangeEvent::SignedIn, user);
        // Runs work that is already due without moving the clock, so the waiting sign-in can end
        // well before its limit.
        time.scheduler().runDue();
        QCOMPARE(f.recorder.statuses(), (QList{AuthStatus::Loading, AuthStatus::Authenticated}));
        QCOMPARE(f.bloc.userId(), u"u9"_s);
        time.advance(121s); // the finished wait left no time-out behind
        QCOMPARE(f.recorder.states.size(), 2);
    }

    void backendEvents()
    {
        LogCapture log;
        Fixture f;
        const User user = makeUser(u"u5"_s);
        f.repository.client().emitEvent(AuthChangeEvent::InitialSession, user);
        QCOMPARE(f.recorder.states.size(), 0); // replayed on the next turn of the loop
        f.settle();
        QCOMPARE(f.bloc.state().status, AuthStatus::Authenticated);
        QVERIFY(log.contains(u"[AuthBloc] Supabase event: initialSession"_s));
        QVERIFY(log.contains(u"[AuthBloc] initialSession -> user=u5"_s));
        QVERIFY(f.repository.calls.contains(u"ensureProfile(u5)"_s));

        f.repository.client().emitEvent(AuthChangeEvent::PasswordRecovery, user);
        f.repository.client().emitEvent(AuthChangeEvent::TokenRefreshed, user);
        // Neither event publishes a state, so the one from the initial session is still the only
        // one.
        QCOMPARE(f.recorder.states.size(), 1);

        f.repository.client().emitEvent(AuthChangeEvent::SignedOut);
        QVERIFY(log.contains(u"[AuthBloc] signedOut"_s));
        // Whole-state comparison: signing out must drop the user as well as change the status.
        QCOMPARE(f.bloc.state(), BlocState{.status = AuthStatus::Unauthenticated});

        // An initial session can come without a user; that means signed out and is not an error.
        f.repository.client().emitEvent(AuthChangeEvent::InitialSession);
        QVERIFY(log.contains(u"[AuthBloc] initialSession -> user=null"_s));
        QCOMPARE(f.bloc.state().status, AuthStatus::Unauthenticated);

        f.bloc.close();
        // Closing has to give up the subscription at the client. The signed-in event sent next
        // must then leave the state alone.
        QCOMPARE(f.repository.client().liveSubscribers(), 0);
        f.repository.client().emitEvent(AuthChangeEvent::SignedIn, user);
        QCOMPARE(f.bloc.state().status, AuthStatus::Unauthenticated);
    }

    void sessionCheck()
    {
        Fixture f;
        f.bloc.checkSession();
        QCOMPARE(f.bloc.state(), BlocState{.status = AuthStatus::Unauthenticated});
        f.repository.user = makeUser(u"u6"_s);
        f.bloc.checkSession();
        QCOMPARE(f.bloc.state().status, AuthStatus::Authenticated);
        QVERIFY(f.repository.calls.contains(u"ensureProfile(u6)"_s));
    }

    void resetPassword()
    {
        Fixture f;
        // Leaves the status at Loading, so the Unauthenticated expected at the end has to come
        // from resetPassword() itself.
        f.bloc.login(u"a@b.c"_s, u"x"_s); // no user afterwards: stays loading
        f.repository.failures.insert(u"resetPassword"_s,
                                     std::make_exception_ptr(AuthException(u"Email rate limit exceeded"_s)));
        f.bloc.resetPassword(u" a@b.c "_s);
        QCOMPARE(f.bloc.errorMessage(), u"authErrorRateLimit"_s);
        f.repository.failures.clear();
        f.bloc.resetPassword(u" a@b.c "_s);
        QVERIFY(f.repository.calls.contains(u"resetPassword(a@b.c)"_s));
        // The full comparison also proves that the rate-limit error of the first attempt is gone.
        QCOMPARE(f.bloc.state(),
                 (BlocState{.status = AuthStatus::Unauthenticated, .infoMessage = u"passwordResetSent"_s}));
    }

    void logout()
    {
        Fixture f;
        f.repository.user = makeUser(u"u7"_s);
        f.bloc.checkSession();
        f.repository.failures.insert(u"signOut"_s, std::make_exception_ptr(NetworkException(u"Network error"_s)));
        f.bloc.logout();
        QCOMPARE(f.bloc.state().status, AuthStatus::Error);
        QCOMPARE(f.bloc.errorMessage(), u"authErrorNetwork"_s);
        // A failed sign-out keeps the user, so the session is not shown as ended while the backend
        // may still hold it, and a second try can follow.
        QCOMPARE(f.bloc.userId(), u"u7"_s);
        f.repository.failures.clear();
        f.bloc.logout();
        QCOMPARE(f.bloc.state(), BlocState{.status = AuthStatus::Unauthenticated});
    }

    // Both messages held by the controller itself: a reset mail was sent (info), then a
    // sign-in failed (error, the info kept); consuming clears the two at once and keeps the rest.
    void messageConsumedClearsBothMessages()
    {
        Fixture f;
        f.repository.user = makeUser(u"u8"_s);
        // Signs in first, so the last check can show that the user survives the reset mail, the
        // failed login and the clearing.
        f.bloc.checkSession();
        f.bloc.resetPassword(u"a@b.c"_s);
        QCOMPARE(f.bloc.state().infoMessage, std::optional(u"passwordResetSent"_s));
        f.repository.failures.insert(u"signInWithEmail"_s, std::make_exception_ptr(AuthException(u"boom"_s)));
        f.bloc.login(u"a@b.c"_s, u"wrong"_s);
        QCOMPARE(f.bloc.state().status, AuthStatus::Error);
        QCOMPARE(f.bloc.state().errorMessage, std::optional(u"boom"_s));
        QCOMPARE(f.bloc.state().infoMessage, std::optional(u"passwordResetSent"_s));
        // Forgets the earlier states, so the count below covers messageConsumed() alone: one
        // published state for both messages, not one each.
        f.recorder.states.clear();
        f.bloc.messageConsumed();
        QCOMPARE(f.recorder.states.size(), 1);
        // Only the messages are cleared; the status stays Error although there is no longer a text
        // for it.
        QCOMPARE(f.bloc.state().status, AuthStatus::Error);
        QVERIFY(!f.bloc.state().errorMessage);
        QVERIFY(!f.bloc.state().infoMessage);
        QCOMPARE(f.bloc.userId(), u"u8"_s);
    }

    void copyWithRules()
    {
        const BlocState s{
            .status = AuthStatus::Error, .errorMessage = u"e"_s, .infoMessage = u"i"_s, .user = makeUser(u"u"_s)};
        // When a new value and its clear flag are both given, the flag wins. The flag is needed
        // because an absent value in the arguments means "keep", as the empty copies below show.
        QCOMPARE(s.copyWith({.errorMessage = u"new"_s, .clearError = true}).errorMessage, std::nullopt);
        QCOMPARE(s.copyWith({.infoMessage = u"new"_s, .clearInfo = true}).infoMessage, std::nullopt);
        QCOMPARE(s.copyWith({}).user->id, u"u"_s);
        QCOMPARE(s.copyWith({}), s);
        // The ids are equal and only the address differs, so equality has to look beyond the id
        // for a changed profile to count as a new state.
        QVERIFY(!(s.copyWith({.user = makeUser(u"u"_s, u"other@example.com"_s)}) == s));
    }
};

QTEST_GUILESS_MAIN(TestAuthBloc)
#include "tst_authbloc.moc"
