/*
 * Drives the login, registration, inbox, onboarding and welcome pages with mouse and key events in
 * a window, then checks what reached the scripted repository, the link opener, the snack bar and
 * the stored preferences. init() gives each test new controllers over fakes, and start() builds
 * the engine and window and opens a page, so it has to run before the helpers that look up, click
 * or type. Failures, held requests and stored preferences are set up before the step they should
 * affect. Input helpers act on the page in front, and settle() advances virtual animation time so
 * that checks see the finished state. cleanup() takes everything down from the window back to the
 * controllers.
 */
#include "data/backend/backenderrors.h"
#include "data/storage/onboardingprefs.h"
#include "features/auth/accountservice.h"
#include "features/auth/authbloc.h"
#include "features/profile/languagebloc.h"
#include "features/profile/notificationservice.h"
#include "features/profile/profilebloc.h"
#include "l10n/applocalizations.h"
#include "l10n/l10n.h"
#include "main/approot.h"
#include "main/appsetup.h"
#include "platform/linkopener.h"
#include "theme/snackbar.h"

#include "fakes/fakeapprepository.h"
#include "fakes/fakelocalnotifier.h"
#include "testsupport.h"
#include "uitestsupport.h"

#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

// References the plugin class of a statically linked QML module, so the linker keeps it and
// "import Tidelark" in kWindow can be resolved.
Q_IMPORT_QML_PLUGIN(TidelarkPlugin)

using namespace Qt::StringLiterals;

namespace {
// Remembers the addresses it was asked to open.
class RecordingOpener final : public LinkOpener
{
public:
    // Reports success without starting a browser or mail program, so the pages behave as if the
    // address had opened.
    bool openExternal(const QUrl &url) override
    {
        opened.append(url.toString());
        return true;
    }
    QStringList opened;
};

// A window with the program's page stack and message bar; openPage() puts one of the account
// pages on it.
const QByteArray kWindow = R"(
import QtQuick
import QtQuick.Controls
import Tidelark

ApplicationWindow {
    width: 1300
    height: 820
    visible: true

    function openPage(name) {
        const pages = { login: login, onboarding: onboarding, welcome: welcome };
        if (name === "inbox") {
            Navigator.replaceAll(login);
            Navigator.push(inbox, { email: "new@example.com" });
            return;
        }
        if (name === "login over another page") {
            Navigator.replaceAll(base);
            Navigator.push(login);
        } else {
            Navigator.replaceAll(pages[name]);
        }
    }
    function topName() {
        return Navigator.stack.currentItem ? Navigator.stack.currentItem.objectName : "";
    }
    function topProperty(name) {
        return Navigator.stack.currentItem[name];
    }

    Component { id: base; Item { objectName: "basePage" } }
    Component { id: login; LoginPage {} }
    Component { id: onboarding; OnboardingPage {} }
    Component { id: welcome; WelcomePage {} }
    Component { id: inbox; CheckYourInboxPage {} }

    Item {
        id: frame
        anchors.fill: parent
        AppStackView { id: stack; anchors.fill: parent }
    }
    SnackBarView {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }
    Component.onCompleted: {
        Navigator.stack = stack;
        Dialogs.backdrop = frame;
    }
}
)";

// Every item under root in the visual tree.
void collectItems(QQuickItem *root, QList<QQuickItem *> &out)
{
    // A parent is added before its children, and siblings follow in child order. item() relies on
    // this order when it keeps the last match.
    out.append(root);
    const auto children = root->childItems();
    for (QQuickItem *child : children)
        collectItems(child, out);
}

// Only the confirmation resend is scripted; it waits at the gate until the test releases it.
class ResendRepository final : public AppRepository
{
public:
    ResendRepository(PreferenceStore &store, LinkOpener &opener)
        : AppRepository(m_client, store, opener)
    {
        // Held from the start, so the first resend stays in flight until the test calls release()
        // or fail() on the gate.
        gate.holding = true;
    }
    // The address is taken by value, so the coroutine owns its copy while it is suspended at the
    // gate.
    QCoro::Task<> resendSignUpConfirmation(QString email) override
    {
        // Recorded before the wait, so a test can count requests that have not finished yet.
        calls.append(email);
        co_await gate.pass(u"resend"_s);
    }
    CallGate gate;
    QStringList calls;

private:
    FakeSupabaseClient m_client;
};

// The id and address are the same in the plain fields and in the raw JSON, so code that reads
// either form sees one consistent user.
User makeUser()
{
    User user;
    user.id = u"u-1"_s;
    user.email = u"ann@example.com"_s;
    user.raw = QJsonObject{{u"id"_s, u"u-1"_s}, {u"email"_s, u"ann@example.com"_s}};
    return user;
}
} // namespace

// The sign-in, registration and first-run pages on controllers built over a scripted backend.
class TestAccountPages : public QObject
{
    Q_OBJECT

    // Built afresh for every test, so no state leaks from one to the next.
    struct Rig
    {
        // The callback given to notifications returns a fixed "UTC", so the machine's own time
        // zone does not enter through it. The locale is set once by hand, because the connection
        // below reports only later changes.
        Rig()
            : notifications(prefs.store(), notifier, time.scheduler(), [] { return "UTC"_ba; })
            , auth(repository, repository.client())
            , profile(repository, repository.client(), prefs.store())
            , language(localeFromLanguageCode(u"en"_s), repository, notifications)
            , service(&repository, &opener, &prefs.store())
        {
            // As the program's own language controller does: the interface follows it.
            AppRoot::current().get<L10n>().setLocale(language.locale());
            // With language as the context object, the connection ends when language is destroyed,
            // so the lambda cannot run after that.
            QObject::connect(&language, &BlocBase::stateChanged, &language,
                             [this] { AppRoot::current().get<L10n>().setLocale(language.locale()); });
            appRoot.use(auth);
            appRoot.use(profile);
            appRoot.use(language);
            appRoot.use(service);
        }
        // A test may leave the interface in Spanish or Ukrainian, so English is put back here. The
        // destructor body runs while the members still exist.
        ~Rig() { AppRoot::current().get<L10n>().setLocale(localeFromLanguageCode(u"en"_s)); }

        // The order of these members matters, because they are built from top to bottom and
        // destroyed in reverse. The store, clock, notifier and repository come before the
        // controllers that take them, opener comes before service, and appRoot is last, so it goes
        // away while the objects registered with it still exist.
        TempPreferences prefs;
        VirtualTime time;
        FakeLocalNotifier notifier;
        FakeAppRepository repository;
        NotificationService notifications;
        AuthBloc auth;
        ProfileBloc profile;
        LanguageBloc language;
        RecordingOpener opener;
        AccountService service;
        AppRoot appRoot;
    };

    // Declared in the order of use, so that implicit destruction would also run window, engine,
    // animations, rig, as cleanup() does explicitly.
    std::unique_ptr<Rig> m_rig;
    std::unique_ptr<VirtualAnimationTime> m_animations;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;

    // Opens a page by the name that openPage() in kWindow knows. "inbox" and "login over another
    // page" also put a page underneath, so that going back has somewhere to land; the other names
    // become the only page on the stack.
    void start(const QString &page)
    {
        m_engine = makeEngine();
        // The cast gives null if the source failed to load or its root is not a window, which the
        // next check catches. By then Component.onCompleted has set Navigator.stack, which
        // openPage() needs.
        m_window.reset(qobject_cast<QQuickWindow *>(createFromSource(*m_engine, kWindow)));
        QVERIFY(m_window);
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QMetaObject::invokeMethod(m_window.get(), "openPage", Q_ARG(QVariant, page));
        settle();
    }
    // Lets transitions and deferred calls finish.
    void settle() { m_animations->advance(700); }

    // QML functions take and return QVariant when called by name, hence the conversion. The result
    // is empty when the stack has no current item.
    QString topName()
    {
        QVariant name;
        QMetaObject::invokeMethod(m_window.get(), "topName", Q_RETURN_ARG(QVariant, name));
        return name.toString();
    }
    // Reads a property that the page itself declares, such as email or currentIndex. A page must
    // be on the stack, because the QML side reads from currentItem directly.
    QVariant topProperty(const QString &property)
    {
        QVariant value;
        QMetaObject::invokeMethod(m_window.get(), "topProperty", Q_RETURN_ARG(QVariant, value),
                                  Q_ARG(QVariant, property));
        return value;
    }
    // Items of the page in front only: pages underneath keep items of the same names.
    QQuickItem *item(const QString &name)
    {
        QQuickItem *top = nullptr;
        QList<QQuickItem *> all;
        collectItems(m_window->contentItem(), all);
        // The page in front is found by its objectName among the visible items. If several match,
        // the last in tree order wins.
        for (QQuickItem *page : std::as_const(all)) {
            if (page->objectName() == topName() && page->isVisible())
                top = page;
        }
        // Null when either the page or the item is not found. The warning gives both names, so a
        // failed null check in the caller can be traced to the right page.
        QQuickItem *found = top ? findItem(top, name) : nullptr;
        if (!found)
            qWarning("no item %s on %s", qPrintable(name), qPrintable(topName()));
        return found;
    }
    void click(const QString &name)
    {
        // The event goes to a point in the window and not to the item itself, so a disabled button
        // is clicked just as a user would click it. Tests use this to show that such a button does
        // nothing.
        QQuickItem *target = item(name);
        QVERIFY(target);
        // Apart in time from the previous click, so that no two clicks make a double-click.
        QTest::mouseMove(m_window.get(), centreOf(target), 600);
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centreOf(target));
        settle();
    }
    // Focus is set directly, without a click, and the text is added to whatever the field already
    // holds. The focus stays there afterwards, so a following Return key goes to this field.
    void type(const QString &field, const QString &text)
    {
        QQuickItem *target = item(field);
        QVERIFY(target);
        target->forceActiveFocus();
        typeText(text);
    }
    // The dialog is destroyed a moment after it closes; closed is what counts.
    bool dialogOpen()
    {
        // Searches from the window, because item() looks only inside the page in front.
        QQuickItem *field = findItem(m_window.get(), u"forgotEmail"_s);
        return field && field->isVisible();
    }
    // Keys go to whichever item has the focus, which lets the dialog tests type without naming a
    // field. Only Latin-1 text works, since toLatin1() turns other characters into a null
    // character.
    void typeText(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(m_window.get(), c.toLatin1());
    }
    // A missing item gives "<missing>" and not an empty string, so it cannot pass for an item
    // whose text is empty.
    QString text(const QString &name)
    {
        QQuickItem *target = item(name);
        return target ? target->property("text").toString() : u"<missing>"_s;
    }
    // An empty result means that no message is showing; the text of a bar that is already hidden
    // is not reported.
    static QString shownSnack()
    {
        return AppRoot::current().get<SnackBar>().isShowing() ? AppRoot::current().get<SnackBar>().message()
                                                              : QString();
    }

private Q_SLOTS:
    void initTestCase() { setUpApplicationLook(); }
    void init()
    {
        // The snack bar is reached through the current root and is not part of the rig, so a
        // message left showing could be taken for one raised by this test.
        AppRoot::current().get<SnackBar>().hide();
        m_rig = std::make_unique<Rig>();
        m_animations = std::make_unique<VirtualAnimationTime>();
    }
    void cleanup()
    {
        // The window goes before the engine that created its objects, and both go before the rig,
        // whose controllers the pages use.
        m_window.reset();
        m_engine.reset();
        m_animations.reset();
        m_rig.reset();
        AppRoot::current().get<SnackBar>().hide();
    }

    // An empty calls list means the form itself must refuse the input, and snack is then the
    // expected message. Rows that do send a request leave snack empty, because the test compares
    // with the localized error instead.
    void signInForm_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("pressEnter");
        QTest::addColumn<QString>("snack");
        QTest::addColumn<QStringList>("calls");

        const QString fillAll = u"Please fill in all fields."_s;
        QTest::newRow("nothing typed") << QString() << QString() << false << fillAll << QStringList{};
        QTest::newRow("e-mail of blanks") << u"   "_s << u"secret1"_s << false << fillAll << QStringList{};
        QTest::newRow("no password") << u"ann@example.com"_s << QString() << true << fillAll << QStringList{};
        // The expected call has two spaces before "pass": one separates the arguments, the other
        // is the password's own leading blank. Its trailing blank is kept before the closing
        // parenthesis, while the blanks around the address are gone.
        QTest::newRow("e-mail trimmed, password as typed")
            << u"  ann@example.com "_s << u" pass word "_s << false << QString()
            << QStringList{u"signInWithEmail(ann@example.com,  pass word )"_s};
        QTest::newRow("Enter submits") << u"ann@example.com"_s << u"secret1"_s << true << QString()
                                       << QStringList{u"signInWithEmail(ann@example.com, secret1)"_s};
    }
    void signInForm()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(bool, pressEnter);
        QFETCH(QString, snack);
        QFETCH(QStringList, calls);

        // Wrong credentials: a sent request ends in the error state, so the page stays.
        m_rig->repository.failures.insert(
            u"signInWithEmail"_s, std::make_exception_ptr(AuthException(u"Invalid login credentials"_s, u"400"_s)));
        start(u"login"_s);
        type(u"loginEmail"_s, email);
        type(u"loginPassword"_s, password);
        if (pressEnter) {
            // The password field was filled last and still has the focus, so this covers
            // submitting from that field, even when nothing was typed into it.
            QTest::keyClick(m_window.get(), Qt::Key_Return);
            settle();
        } else {
            click(u"loginSubmit"_s);
        }

        QCOMPARE(m_rig->repository.calls, calls);
        if (calls.isEmpty()) {
            QCOMPARE(shownSnack(), snack);
        } else {
            // The failure's code is shown once, in red, and acknowledged.
            QCOMPARE(AppRoot::current().get<SnackBar>().kind(), SnackBar::Kind::Error);
            // The expected text comes from the localized message for the error code, not from the
            // wording of the exception scripted above.
            QCOMPARE(shownSnack(), AppLocalizations::of().authMessage(u"authErrorInvalidCredentials"_s));
            // The message is cleared once shown, but the status remains Error, so the two are
            // checked separately.
            QCOMPARE(m_rig->auth.errorMessage(), QString());
            QCOMPARE(m_rig->auth.status(), AuthBloc::Status::Error);
            QCOMPARE(topName(), u"loginPage"_s);
        }
    }

    // The button depends on the two boxes alone: it is enabled only when both are ticked. Address
    // and password are checked when it is pressed, which is why the rows with an empty address or
    // a short password have enabled set to true and expect a snack. The length limit is tested on
    // both sides: "12345" is refused and "123456" is sent.
    void registerForm_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("terms");
        QTest::addColumn<bool>("privacy");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("snack");
        QTest::addColumn<QStringList>("calls");

        const QString ann = u"ann@example.com"_s;
        QTest::newRow("no boxes") << ann << u"secret1"_s << false << false << false << QString() << QStringList{};
        QTest::newRow("only terms") << ann << u"secret1"_s << true << false << false << QString() << QStringList{};
        QTest::newRow("only privacy") << ann << u"secret1"_s << false << true << false << QString() << QStringList{};
        QTest::newRow("empty e-mail") << u"  "_s << u"secret1"_s << true << true << true
                                      << u"Please fill in all fields."_s << QStringList{};
        QTest::newRow("five characters") << ann << u"12345"_s << true << true << true
                                         << u"Password must be at least 6 characters long."_s << QStringList{};
        QTest::newRow("six characters") << u" ann@example.com "_s << u"123456"_s << true << true << true << QString()
                                        << QStringList{u"signUpWithEmail(ann@example.com, <none>, 123456)"_s};
    }
    void registerForm()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(bool, terms);
        QFETCH(bool, privacy);
        QFETCH(bool, enabled);
        QFETCH(QString, snack);
        QFETCH(QStringList, calls);

        m_rig->repository.gate.holding = true; // a sent request stays in flight
        start(u"login"_s);
        click(u"loginSignUp"_s);
        QCOMPARE(topName(), u"registerPage"_s);
        QVERIFY(!item(u"registerSubmit"_s)->isEnabled());

        type(u"registerEmail"_s, email);
        type(u"registerPassword"_s, password);
        if (terms)
            click(u"registerTerms"_s);
        if (privacy)
            click(u"registerPrivacy"_s);
        QCOMPARE(item(u"registerSubmit"_s)->isEnabled(), enabled);
        QCOMPARE(item(u"registerSubmit"_s)->opacity(), enabled ? 1.0 : 0.45);

        // Clicked in the disabled rows too, where the empty snack and call list show that the
        // press had no effect.
        click(u"registerSubmit"_s);
        QCOMPARE(shownSnack(), snack);
        QCOMPARE(m_rig->repository.calls, calls);
        if (!calls.isEmpty()) {
            // While the request runs the button spins and cannot be pressed again.
            QVERIFY(!item(u"registerSubmit"_s)->isEnabled());
            QVERIFY(item(u"registerSubmitBusy"_s)->isVisible());
        }
        if (!calls.isEmpty()) {
            // The held sign-up is allowed to finish here, before cleanup() destroys the
            // controllers that are waiting for it.
            m_rig->repository.gate.holding = false;
            QVERIFY(m_rig->repository.gate.release(u"signUpWithEmail"_s));
            settle();
        }
    }

    // Only the end of the address is listed, so the test does not depend on the host that serves
    // the pages.
    void legalLinksOpenTheSite_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("anchor");
        QTest::newRow("terms") << u"registerTermsLink"_s << u"/#terms"_s;
        QTest::newRow("privacy") << u"registerPrivacyLink"_s << u"/#privacy"_s;
    }
    void legalLinksOpenTheSite()
    {
        QFETCH(QString, link);
        QFETCH(QString, anchor);
        start(u"login"_s);
        click(u"loginSignUp"_s);
        click(link);
        QCOMPARE(m_rig->opener.opened.size(), 1);
        QVERIFY2(m_rig->opener.opened.first().endsWith(anchor), qPrintable(m_rig->opener.opened.first()));
        // Following the link does not tick the box.
        QVERIFY(!item(u"registerSubmit"_s)->isEnabled());
    }

    // Covers the path where sign-up succeeds but gives no session: the inbox page replaces the
    // register page and receives the address without the blanks typed around it.
    void signUpNeedingConfirmationShowsTheInbox()
    {
        start(u"login"_s);
        click(u"loginSignUp"_s);
        type(u"registerEmail"_s, u"  new@example.com "_s);
        type(u"registerPassword"_s, u"secret1"_s);
        click(u"registerTerms"_s);
        click(u"registerPrivacy"_s);
        click(u"registerSubmit"_s); // the fake answers without a session

        QCOMPARE(topName(), u"checkYourInboxPage"_s);
        QCOMPARE(topProperty(u"email"_s).toString(), u"new@example.com"_s);
        // The inbox page is itself the answer to the user, so the info message is already cleared
        // and no snack repeats it.
        QCOMPARE(m_rig->auth.infoMessage(), QString());
        QCOMPARE(shownSnack(), QString());

        click(u"inboxOpenMail"_s);
        QCOMPARE(m_rig->opener.opened, QStringList{u"mailto:new@example.com"_s});

        // The register page was replaced, so going back lands on the login page.
        click(u"inboxBack"_s);
        QCOMPARE(topName(), u"loginPage"_s);
    }

    // In the "refused" row the snack text is also the message of the exception thrown, so the test
    // expects the backend's own wording to be shown.
    void resendSendsOnceAtATime_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("snack");
        QTest::newRow("sent") << false << u"Verification email sent. Check your inbox."_s;
        QTest::newRow("refused") << true << u"Email rate limit exceeded"_s;
    }
    void resendSendsOnceAtATime()
    {
        QFETCH(bool, fails);
        QFETCH(QString, snack);
        // Declared before the service that uses it, so it is destroyed after that service.
        ResendRepository repository(m_rig->prefs.store(), m_rig->opener);
        AccountService service(&repository, &m_rig->opener, &m_rig->prefs.store());
        // Takes the place of the rig's service before the page is opened, so the resend button
        // reaches the gated repository.
        m_rig->appRoot.use(service);

        start(u"inbox"_s);
        click(u"inboxResend"_s);
        click(u"inboxResend"_s); // while the first is on its way
        // One entry after two clicks: the second was ignored because the first request is still
        // held at the gate.
        QCOMPARE(repository.calls, QStringList{u"new@example.com"_s});
        QVERIFY(!item(u"inboxResend"_s)->isEnabled());
        QVERIFY(item(u"inboxResendBusy"_s)->isVisible());

        if (fails)
            QVERIFY(repository.gate.fail(u"resend"_s, std::make_exception_ptr(AuthException(snack, u"429"_s))));
        else
            QVERIFY(repository.gate.release(u"resend"_s));
        settle();
        QCOMPARE(shownSnack(), snack);
        // Success and failure must both end the busy state, or the user could not try again.
        QVERIFY(item(u"inboxResend"_s)->isEnabled());
        QCOMPARE(text(u"inboxResend"_s), u"Resend Email"_s);

        // No waiting period: a second resend goes out at once.
        click(u"inboxResend"_s);
        QCOMPARE(repository.calls.size(), 2);
        // The pages are taken down while the local service and repository still exist. The rig's
        // own service is then registered again, so the root is not left with one that ends with
        // this function.
        m_window.reset();
        m_engine.reset();
        m_rig->appRoot.use(m_rig->service);
    }

    // The login page opens the dialog empty even when an address was typed there, while the
    // register page passes its address on, trimmed. That row types nothing in the dialog, so the
    // address sent can only be the prefilled one.
    void forgotPasswordDialog_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("typedOnPage");
        QTest::addColumn<QString>("prefilled");
        QTest::addColumn<QString>("typedInDialog");
        QTest::addColumn<QStringList>("calls");

        QTest::newRow("login page starts empty")
            << u"login"_s << u"ann@example.com"_s << QString() << u" bob@example.com "_s
            << QStringList{u"resetPassword(bob@example.com)"_s};
        QTest::newRow("register page starts with its address")
            << u"register"_s << u" ann@example.com "_s << u"ann@example.com"_s << QString()
            << QStringList{u"resetPassword(ann@example.com)"_s};
        QTest::newRow("empty field sends nothing") << u"login"_s << QString() << QString() << u"   "_s << QStringList{};
    }
    void forgotPasswordDialog()
    {
        QFETCH(QString, from);
        QFETCH(QString, typedOnPage);
        QFETCH(QString, prefilled);
        QFETCH(QString, typedInDialog);
        QFETCH(QStringList, calls);

        start(u"login"_s);
        // Both pages name their items alike, so the prefix selects the page: "login" gives
        // loginEmail and loginForgot, "register" gives registerEmail and registerForgot.
        const QString prefix = from == u"login" ? u"login"_s : u"register"_s;
        if (from == u"register")
            click(u"loginSignUp"_s);
        type(prefix + u"Email"_s, typedOnPage);
        click(prefix + u"Forgot"_s);

        QQuickItem *field = findItem(m_window.get(), u"forgotEmail"_s);
        QVERIFY(field);
        QCOMPARE(field->property("text").toString(), prefilled);
        // The field must take the focus by itself, because typeText() below sends its keys to
        // whatever has it.
        QVERIFY(field->hasActiveFocus());
        typeText(typedInDialog);
        QTest::keyClick(m_window.get(), Qt::Key_Return); // Enter sends
        settle();

        QCOMPARE(m_rig->repository.calls, calls);
        QVERIFY(!dialogOpen());
        // Blanks count as empty: the dialog closes without a request and without a message.
        if (calls.isEmpty()) {
            QCOMPARE(shownSnack(), QString());
        } else {
            QCOMPARE(AppRoot::current().get<SnackBar>().kind(), SnackBar::Kind::Success);
            QCOMPARE(shownSnack(), AppLocalizations::of().authMessage(u"passwordResetSent"_s));
            QCOMPARE(m_rig->auth.infoMessage(), QString());
        }
    }

    void escapeClosesTheForgotPasswordDialog()
    {
        start(u"login"_s);
        click(u"loginForgot"_s);
        QVERIFY(findItem(m_window.get(), u"forgotEmail"_s));
        // An empty field would send nothing anyway, so an address is typed first to show that it
        // is Escape that prevents the request.
        typeText(u"ann@example.com"_s);
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        settle();
        QVERIFY(!dialogOpen());
        QCOMPARE(m_rig->repository.calls, QStringList{});
    }

    void tabWalksTheSignInForm()
    {
        start(u"login"_s);
        item(u"loginEmail"_s)->forceActiveFocus();
        // The stops after the e-mail field, in the order Tab must reach them. The password's
        // visibility button is one of them, so it can be used without a mouse.
        const QStringList order{u"loginPassword"_s, u"loginPasswordVisibility"_s, u"loginForgot"_s, u"loginSubmit"_s,
                                u"loginSignUp"_s,   u"exploreWithoutAccount"_s};
        for (const QString &name : order) {
            QTest::keyClick(m_window.get(), Qt::Key_Tab);
            QVERIFY2(item(name)->hasActiveFocus(), qPrintable(name));
        }
    }

    void signedInLoginPageLeavesOnce()
    {
        start(u"login over another page"_s);
        // The back button is expected here because start() put another page beneath the login
        // page.
        QVERIFY(item(u"loginBack"_s)->isVisible());
        click(u"loginSignUp"_s);
        QCOMPARE(topName(), u"registerPage"_s);
        // A sign-in while the register page covers the login page (a callback link, say):
        // the register page goes back to the login page, which goes back in turn.
        m_rig->auth.add(account::AuthSessionChanged{makeUser()});
        settle();
        // Two pages had to close, register and then login, to get back to the page that was there
        // first.
        QCOMPARE(topName(), u"basePage"_s);
        QCOMPARE(shownSnack(), QString());
    }

    void onboardingIsShownOnce()
    {
        start(u"onboarding"_s);
        QCOMPARE(text(u"onboardingNext"_s), u"Next"_s);
        click(u"onboardingNext"_s);
        QCOMPARE(topProperty(u"currentIndex"_s).toInt(), 1);
        QCOMPARE(text(u"onboardingNext"_s), u"Next"_s);
        QTest::keyClick(m_window.get(), Qt::Key_Return); // the button has the focus
        settle();
        QCOMPARE(topProperty(u"currentIndex"_s).toInt(), 2);
        QCOMPARE(text(u"onboardingNext"_s), u"Get Started"_s);
        // Reaching the last step is not enough; the flag is still unset until the button is
        // pressed there.
        QVERIFY(!OnboardingPrefs(m_rig->prefs.store()).isSeen());

        click(u"onboardingNext"_s);
        QCOMPARE(topName(), u"loginPage"_s);
        // Written before the login page opened, and still there after a restart.
        PreferenceStore restarted(m_rig->prefs.dir() + u"/tidelark.ini"_s);
        // A second store opened on the same file sees only what was written to disk, so a flag
        // kept just in memory would fail here.
        QVERIFY(OnboardingPrefs(restarted).isSeen());
        QVERIFY(m_rig->service.onboardingSeen());
    }

    void onboardingSkipAlsoMarksItSeen()
    {
        start(u"onboarding"_s);
        // Skipped from the first step, which must set the same flag as going through to the end.
        click(u"onboardingSkip"_s);
        QCOMPARE(topName(), u"loginPage"_s);
        QVERIFY(OnboardingPrefs(m_rig->prefs.store()).isSeen());
    }

    // englishRow is the label of the English entry, which is translated as well: it reads "Inglés"
    // once Spanish is chosen.
    void welcomeLanguageSwitchRedrawsAtOnce_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("englishRow");
        QTest::newRow("Spanish") << u"es"_s << u"Selecciona tu región"_s << u"Continuar"_s << u"Inglés"_s;
        QTest::newRow("Ukrainian") << u"uk"_s << u"Виберіть ваш регіон"_s << u"Продовжити"_s << u"Англійська"_s;
        QTest::newRow("English again") << u"en"_s << u"Select Your Region"_s << u"Continue"_s << u"English"_s;
    }
    void welcomeLanguageSwitchRedrawsAtOnce()
    {
        QFETCH(QString, code);
        QFETCH(QString, title);
        QFETCH(QString, button);
        QFETCH(QString, englishRow);

        start(u"login"_s);
        click(u"exploreWithoutAccount"_s);
        QCOMPARE(topName(), u"welcomePage"_s);
        // The rig starts in English, so the "English again" row first switches to Spanish;
        // otherwise the click below would change nothing.
        if (code == u"en")
            click(u"welcomeLanguage_es"_s);
        QQuickItem *row = item(u"welcomeLanguage_"_s + code);
        QVERIFY(row);
        // Sent directly because click() settles afterwards, which would give a late redraw time to
        // catch up and hide the delay.
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centreOf(row));
        // No frame and no event in between: the texts are already in the new language.
        QCOMPARE(text(u"welcomeContinue"_s), button);
        QCOMPARE(text(u"welcomeLanguage_en"_s), englishRow);
        bool titleFound = false;
        QList<QQuickItem *> all;
        collectItems(m_window->contentItem(), all);
        // The title is looked up by its text among all visible items, not by an object name.
        for (QQuickItem *candidate : std::as_const(all))
            titleFound = titleFound || (candidate->isVisible() && candidate->property("text").toString() == title);
        QVERIFY(titleFound);
        // One choice has to reach three places: the language controller, the profile and the
        // stored preferences.
        QCOMPARE(m_rig->language.languageCode(), code);
        QCOMPARE(m_rig->profile.preferredLanguage(), code);
        QCOMPARE(OnboardingPrefs(m_rig->prefs.store()).getLanguage(), std::optional<QString>(code));
    }

    void welcomeStepsNeedTheirChoices_data()
    {
        QTest::addColumn<QString>("storedRegion");
        QTest::addColumn<bool>("startsEnabled");
        QTest::newRow("nothing stored") << QString() << false;
        QTest::newRow("unknown region ignored") << u"Atlantis"_s << false;
        QTest::newRow("stored region taken") << u"Europe"_s << true;
    }
    void welcomeStepsNeedTheirChoices()
    {
        QFETCH(QString, storedRegion);
        QFETCH(bool, startsEnabled);
        // Written after the controllers were built but before the page opens, so a stored region
        // has to be picked up at that later point.
        if (!storedRegion.isEmpty())
            OnboardingPrefs(m_rig->prefs.store()).saveRegion(storedRegion);

        start(u"welcome"_s);
        QCOMPARE(item(u"welcomeContinue"_s)->isEnabled(), startsEnabled);
        // A disabled Continue says why, on the first step as on the second.
        if (!startsEnabled)
            QCOMPARE(text(u"welcomeMinCategories"_s), u"Choose your region to continue"_s);
        click(u"welcomeRegion_Asia"_s);
        QVERIFY(item(u"welcomeContinue"_s)->isEnabled());
        QCOMPARE(m_rig->profile.preferredRegion(), u"Asia"_s);
        QCOMPARE(OnboardingPrefs(m_rig->prefs.store()).getRegion(), std::optional<QString>(u"Asia"_s));

        click(u"welcomeContinue"_s);
        // Both steps share one button, whose label changes. On the second step it is disabled
        // again until enough categories are chosen.
        QCOMPARE(text(u"welcomeContinue"_s), u"Get Started"_s);
        QVERIFY(!item(u"welcomeContinue"_s)->isEnabled());
        // Three categories are required. After two the hint contains "(2/3" and the button stays
        // disabled; the third changes it to "(3/3" and enables the button.
        click(u"welcomeCategory_Sports"_s);
        click(u"welcomeCategory_World News"_s);
        QVERIFY(!item(u"welcomeContinue"_s)->isEnabled());
        QVERIFY2(text(u"welcomeMinCategories"_s).contains(u"(2/3"_s), qPrintable(text(u"welcomeMinCategories"_s)));
        click(u"welcomeCategory_Good News"_s);
        QVERIFY(item(u"welcomeContinue"_s)->isEnabled());
        QVERIFY(text(u"welcomeMinCategories"_s).contains(u"(3/3"_s));
        QCOMPARE(OnboardingPrefs(m_rig->prefs.store()).getCategories(),
                 (QSet<QString>{u"Sports"_s, u"World News"_s, u"Good News"_s}));
        // The profile keeps the categories in the order they were clicked, while the stored ones
        // are compared as a set, without regard to order.
        QCOMPARE(m_rig->profile.selectedCategories(), (QStringList{u"Sports"_s, u"World News"_s, u"Good News"_s}));

        // The back arrow returns to the first step with its answers kept.
        click(u"welcomeBack"_s);
        QCOMPARE(text(u"welcomeContinue"_s), u"Continue"_s);
        QVERIFY(item(u"welcomeContinue"_s)->isEnabled());
    }

    // Three stored categories are just enough for the second step, and the stored region lets the
    // first click on Continue work at once, so neither step needs a new choice.
    void welcomeResumesStoredCategories()
    {
        OnboardingPrefs(m_rig->prefs.store()).saveCategories({u"Sports"_s, u"Good News"_s, u"Trending Now"_s});
        OnboardingPrefs(m_rig->prefs.store()).saveRegion(u"Oceania"_s);
        start(u"welcome"_s);
        click(u"welcomeContinue"_s);
        QVERIFY(item(u"welcomeContinue"_s)->isEnabled());
        QVERIFY(item(u"welcomeCategory_Trending Now"_s)->property("chosen").toBool());
        QVERIFY(!item(u"welcomeCategory_World News"_s)->property("chosen").toBool());
    }
};

// Supplies main(), which creates the application object and runs the private slots as tests. The
// .moc include below is needed because a class with Q_OBJECT is defined in this source file, and
// it must come after that class.
QTEST_MAIN(TestAccountPages)
#include "tst_accountpages.moc"
