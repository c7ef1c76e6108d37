/*
 * Drives SignInMethods against a fake repository and checks what comes out: its signals, its busy
 * key, the snack bar text and the calls that the repository recorded. A test builds a Fixture with
 * the linked methods it needs, calls the section as a page would and reads the result straight
 * away, since the fake answers at once unless its gate is held. The snack bar is reached through
 * the current AppRoot rather than owned by the section, so the Fixture hides it before the section
 * is made.
 */
#include "features/profile/signinmethods.h"
#include "main/approot.h"

#include "core/logging.h"
#include "data/backend/backenderrors.h"
#include "fakes/fakeapprepository.h"
#include "features/profile/profilebloc.h"
#include "l10n/applocalizations.h"
#include "l10n/l10n.h"
#include "testsupport.h"
#include "theme/snackbar.h"

#include <QSignalSpy>
#include <QTest>

// Lets a std::exception_ptr travel in a QVariant, which the "failure" column of the sheetErrors
// table needs.
Q_DECLARE_METATYPE(std::exception_ptr)

using namespace Qt::StringLiterals;

namespace {
// The identity count is the number of flags that are set, so (true, true, false) gives 2. The
// address is filled in only for an account with the email method.
AccountAuthMethods methodsOf(bool email, bool google, bool apple)
{
    AccountAuthMethods m;
    m.hasEmail = email;
    m.hasGoogle = google;
    m.hasApple = apple;
    m.identityCount = int(email) + int(google) + int(apple);
    if (email)
        m.email = u"ann@example.com"_s;
    return m;
}

// One account with everything the section depends on. Both constructor and destructor depend on
// order: the section is made last and goes first.
struct Fixture
{
    explicit Fixture(const AccountAuthMethods &methods)
        : profile(repository, repository.client(), prefs.store())
    {
        // The methods must be in place before the section is built, because tests read hasGoogle()
        // and identityCount() right after this constructor.
        repository.methods = methods;
        appRoot.use(profile);
        AppRoot::current().get<SnackBar>().hide();
        section = std::make_unique<SignInMethods>(repository, repository.client());
    }
    // Ends the section while the repository, the client and the profile bloc are still alive.
    ~Fixture() { section.reset(); }
    // Gives an empty string while the bar is hidden, so a text left from an earlier message cannot
    // pass for a new one.
    [[nodiscard]] QString snack() const
    {
        return AppRoot::current().get<SnackBar>().isShowing() ? AppRoot::current().get<SnackBar>().message()
                                                              : QString();
    }

    // The order of these members matters: the profile's constructor takes the repository, its
    // client and the preference store, so prefs and repository have to be declared above it.
    // Destruction runs the other way round.
    TempPreferences prefs;
    FakeAppRepository repository;
    ProfileBloc profile;
    AppRoot appRoot;
    std::unique_ptr<SignInMethods> section;
};
} // namespace

class TestSignInMethods : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { AppRoot::current().get<L10n>().setLocale(localeFromLanguageCode(u"en"_s)); }

    // The only method cannot go: no question, no backend call, the reason in red.
    void lastMethodStays()
    {
        // Google is the only linked method, so the count is 1 and unlinking it would leave no way
        // to sign in.
        Fixture f(methodsOf(false, true, false));
        QCOMPARE(f.section->identityCount(), 1);
        QSignalSpy asked(f.section.get(), &SignInMethods::confirmUnlink);
        f.section->tapProvider(u"google"_s);
        QCOMPARE(asked.count(), 0);
        QCOMPARE(f.snack(), u"Add another sign-in method before unlinking this one."_s);
        QCOMPARE(AppRoot::current().get<SnackBar>().kind(), SnackBar::Kind::Error);
        // The fake notes calls as text with their arguments; the absence of this entry shows that
        // the tap was stopped before it reached the repository.
        QVERIFY(!f.repository.calls.contains(u"unlinkOAuthProvider(google)"_s));

        // The repository's own guard answers the same way.
        AppRoot::current().get<SnackBar>().hide();
        // Calls unlink directly, past the check in tapProvider. The bar was hidden just before, so
        // the text below must come from this second attempt.
        f.section->unlink(u"google"_s);
        QCOMPARE(f.snack(), u"Add another sign-in method before unlinking this one."_s);
        QVERIFY(f.section->hasGoogle());
        // The busy key has to be cleared after a refusal too, since taps are ignored while it is
        // set.
        QCOMPARE(f.section->busyKey(), QString());
    }

    // Follows the whole path: a tap only asks, the confirmed unlink goes to the backend, and the
    // methods are then fetched again.
    void unlinkAfterConfirmation()
    {
        Fixture f(methodsOf(true, true, false));
        QSignalSpy asked(f.section.get(), &SignInMethods::confirmUnlink);
        f.section->tapProvider(u"apple"_s); // not linked: nothing
        QCOMPARE(asked.count(), 0);
        f.section->tapProvider(u"google"_s);
        QCOMPARE(asked.count(), 1);
        // The signal carries the provider's key, to be passed back to unlink, and its display
        // name.
        QCOMPARE(asked.first(), (QVariantList{u"google"_s, u"Google"_s}));

        // With the gate held, the calls wait for release, so the state between request and answer
        // can be looked at.
        f.repository.gate.holding = true;
        f.section->unlink(u"google"_s);
        QCOMPARE(f.section->busyKey(), u"unlink-google"_s);
        f.section->tapProvider(u"google"_s); // busy: ignored
        QCOMPARE(asked.count(), 1);
        // The toast follows the unlink itself and does not wait for the new list of methods.
        QVERIFY(f.repository.gate.release(u"unlinkOAuthProvider"_s));
        QCOMPARE(f.snack(), u"Google unlinked"_s);
        // The second held call is the fetch. Once it is answered the section is idle again, Google
        // is gone and the count has dropped from 2 to 1.
        QVERIFY(f.repository.gate.release(u"fetchAccountAuthMethods"_s));
        QCOMPARE(f.section->busyKey(), QString());
        QVERIFY(!f.section->hasGoogle());
        QCOMPARE(f.section->identityCount(), 1);
    }

    void emailForm_data()
    {
        QTest::addColumn<bool>("hasPassword");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("current");
        // An empty error means that the form may be sent.
        QTest::addColumn<QString>("error");
        QTest::newRow("no dot after the at") << true << u"a@bco"_s << u"pw"_s << u"Enter a valid email address"_s;
        QTest::newRow("blanks around are trimmed") << true << u"  a@b.co "_s << u"pw"_s << QString();
        // A missing password gets the same text as a wrong one. The next row shows that an account
        // without a password is not asked for it.
        QTest::newRow("password missing") << true << u"a@b.co"_s << QString() << u"Current password is incorrect"_s;
        QTest::newRow("no password to give") << false << u"a@b.co"_s << QString() << QString();
    }
    void emailForm()
    {
        QFETCH(bool, hasPassword);
        QFETCH(QString, email);
        QFETCH(QString, current);
        QFETCH(QString, error);
        // Google stands in when there is no password, so the account has exactly one method in
        // either case.
        Fixture f(methodsOf(hasPassword, !hasPassword, false));
        QCOMPARE(f.section->emailFormError(email, current), error);
    }

    // The failing rows carry one fault each: the "eight letters" row, for example, has a current
    // password and a matching confirmation, so only the missing digit or symbol can explain its
    // error. Which error wins when there are several is not fixed here.
    void passwordForm_data()
    {
        QTest::addColumn<bool>("hasPassword");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("error");
        QTest::newRow("current missing") << true << QString() << u"abcdefg1"_s << u"abcdefg1"_s
                                         << u"Current password is incorrect"_s;
        QTest::newRow("eight letters") << true << u"old"_s << u"abcdefgh"_s << u"abcdefgh"_s
                                       << u"Password must include at least one number or symbol"_s;
        QTest::newRow("mismatch") << true << u"old"_s << u"abcdefg1"_s << u"abcdefg2"_s << u"Passwords do not match"_s;
        QTest::newRow("fine") << true << u"old"_s << u"abcdefg1"_s << u"abcdefg1"_s << QString();
        QTest::newRow("setting one needs no current")
            << false << QString() << u"abcdefg1"_s << u"abcdefg1"_s << QString();
    }
    void passwordForm()
    {
        QFETCH(bool, hasPassword);
        QFETCH(QString, current);
        QFETCH(QString, next);
        QFETCH(QString, confirm);
        QFETCH(QString, error);
        Fixture f(methodsOf(hasPassword, !hasPassword, false));
        QCOMPARE(f.section->passwordFormError(current, next, confirm), error);
    }

    void passwordOutcome_data()
    {
        QTest::addColumn<bool>("hasPassword");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("toast");
        QTest::newRow("set") << false << u"updatePassword(<none>, abcdefg1)"_s << u"Password successfully set!"_s;
        QTest::newRow("changed") << true << u"updatePassword(old, abcdefg1)"_s << u"Password updated successfully"_s;
    }
    void passwordOutcome()
    {
        QFETCH(bool, hasPassword);
        QFETCH(QString, call);
        QFETCH(QString, toast);
        Fixture f(methodsOf(hasPassword, true, false));
        QSignalSpy finished(f.section.get(), &SignInMethods::passwordFinished);
        f.section->submitPassword(u"old"_s, u"abcdefg1"_s);
        QCOMPARE(finished.count(), 1);
        // The signal's first argument is the error text, so an empty one means success.
        QCOMPARE(finished.first().first().toString(), QString());
        QVERIFY(f.repository.calls.contains(call));
        QCOMPARE(f.snack(), toast);
        // In the first row the account starts without the email method, so setting a password must
        // turn this on.
        QVERIFY(f.section->hasEmail());
    }

    // A failed request keeps the sheet open with the reason, translated when it is the
    // current password.
    void sheetErrors_data()
    {
        QTest::addColumn<std::exception_ptr>("failure");
        QTest::addColumn<QString>("error");
        QTest::newRow("wrong current password")
            << std::make_exception_ptr(AuthException(u"Current password is incorrect"_s))
            << u"Current password is incorrect"_s;
        QTest::newRow("backend says why")
            << std::make_exception_ptr(AuthException(u"A user with this email address has already been registered"_s))
            << u"A user with this email address has already been registered"_s;
        // The text of an AuthException reaches the sheet bare, while a NetworkException keeps its
        // type name in front.
        QTest::newRow("network") << std::make_exception_ptr(NetworkException(u"timed out"_s, true))
                                 << u"NetworkException: timed out"_s;
    }
    void sheetErrors()
    {
        QFETCH(std::exception_ptr, failure);
        QFETCH(QString, error);
        LogCapture log;
        Fixture f(methodsOf(true, false, false));
        // Failures are keyed by the bare method name, whereas the recorded calls also include the
        // arguments.
        f.repository.failures.insert(u"updateEmail"_s, failure);
        QSignalSpy finished(f.section.get(), &SignInMethods::emailFinished);
        f.section->submitEmail(u" new@x.org "_s, u"pw"_s);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toString(), error);
        // The blanks around the address are gone by the time it is sent, and the call is recorded
        // although it fails.
        QVERIFY(f.repository.calls.contains(u"updateEmail(pw, new@x.org)"_s));
        // The reason goes to the sheet through the signal alone; a toast as well would report it
        // twice.
        QCOMPARE(f.snack(), QString());
    }

    void emailChangeShowsPending()
    {
        Fixture f(methodsOf(true, false, false));
        // A user has to be signed in for the profile reload to have an id, which shows up below in
        // ensureProfile(u1).
        User user;
        user.id = u"u1"_s;
        f.repository.user = user;
        QSignalSpy finished(f.section.get(), &SignInMethods::emailFinished);
        f.section->submitEmail(u"new@x.org"_s, u"pw"_s);
        QCOMPARE(finished.count(), 1);
        // The change still waits for confirmation by mail, so the new address appears as pending.
        QCOMPARE(f.section->pendingEmail(), u"new@x.org"_s);
        QCOMPARE(f.snack(), u"Confirmation email sent! Please check both your old and new inbox to confirm."_s);
        QCOMPARE(AppRoot::current().get<SnackBar>().kind(), SnackBar::Kind::Default);
        QVERIFY(f.repository.calls.contains(u"ensureProfile(u1)"_s)); // the profile reloads
    }

    void reloadsOnAccountEvents()
    {
        Fixture f(methodsOf(true, false, false));
        // Lets work queued during construction finish first, so that it cannot add to the count
        // taken below.
        QCoreApplication::processEvents();
        const auto fetches = [&] { return f.repository.calls.count(u"fetchAccountAuthMethods()"_s); };
        // Only differences are compared, because building the Fixture may already have caused
        // fetches.
        const int before = fetches();
        // Changed before the event is sent, so hasGoogle() can turn true only through a new fetch.
        f.repository.methods = methodsOf(true, true, false);
        f.repository.client().emitEvent(AuthChangeEvent::UserUpdated);
        QCOMPARE(fetches(), before + 1);
        QVERIFY(f.section->hasGoogle());
        // Not every account event causes a reload: after this one the count stays where
        // UserUpdated left it.
        f.repository.client().emitEvent(AuthChangeEvent::PasswordRecovery);
        QCOMPARE(fetches(), before + 1);
    }
};

QTEST_GUILESS_MAIN(TestSignInMethods)
#include "tst_signinmethods.moc"
