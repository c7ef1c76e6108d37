/*
 * Runs the first screens on fake back ends and checks which page or content each starting state
 * leads to. init() builds a Rig, which registers its controllers with an application root, and
 * show() then loads a page onto a stack known to Navigator. Tests prepare the repository's user,
 * profile and gate, send events to the controllers, and read the outcome from the current page and
 * its named items. Preferences, the clock and the locale outlive a single test, so init(),
 * cleanup() and the Rig's destructor reset what the next one depends on.
 */
#include "core/startupgate.h"
#include "fakes/fakeapprepository.h"
#include "fakes/fakelocalnotifier.h"
#include "features/auth/authbloc.h"
#include "features/desktop/desktopfeedinputs.h"
#include "features/profile/languagebloc.h"
#include "features/profile/notificationservice.h"
#include "features/profile/profilebloc.h"
#include "l10n/applocalizations.h"
#include "l10n/l10n.h"
#include "main/approot.h"
#include "main/appsetup.h"
#include "testsupport.h"
#include "theme/snackbar.h"
#include "uitestsupport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

// Pulls in the statically linked QML module, so that `import Tidelark` resolves in the pages
// loaded by show().
Q_IMPORT_QML_PLUGIN(TidelarkPlugin)

using namespace Qt::StringLiterals;

namespace {

User makeUser()
{
    User user;
    user.id = u"user-1"_s;
    user.email = u"ann@example.com"_s;
    return user;
}

// The id matches makeUser(), so the row belongs to the signed-in user. Tests vary the categories,
// the setup flag and the language; the name and region stay fixed.
QJsonObject profileRow(const QStringList &categories, bool setupDone, const QString &language = u"en"_s)
{
    return QJsonObject{{u"id"_s, u"user-1"_s},
                       {u"full_name"_s, u"Ann"_s},
                       {u"preferred_language"_s, language},
                       {u"preferred_region"_s, u"Europe"_s},
                       {u"selected_categories"_s, QJsonArray::fromStringList(categories)},
                       {u"has_completed_setup"_s, setupDone}};
}

// The application-wide controllers of one test, built on fakes and put in the run's place.
struct Rig
{
    explicit Rig(PreferenceStore &store, ManualScheduler &scheduler)
        : notifications(store, notifier, scheduler)
        , auth(repository, repository.client())
        , profile(repository, repository.client(), store)
        , language(localeFromLanguageCode(u"en"_s), repository, notifications)
    {
        // The interface locale is set once from the starting language and then after each state
        // change of the language controller. Without the connection, setLanguage() would change
        // the controller but leave the texts on screen as they were.
        AppRoot::current().get<L10n>().setLocale(language.locale());
        QObject::connect(&language, &BlocBase::stateChanged, &language,
                         [this] { AppRoot::current().get<L10n>().setLocale(language.locale()); });
        appRoot.use(auth);
        appRoot.use(profile);
        appRoot.use(language);
    }
    // The locale belongs to the run rather than to this Rig, so a test that ends in Spanish or
    // Ukrainian must not pass it on.
    ~Rig() { AppRoot::current().get<L10n>().setLocale(localeFromLanguageCode(u"en"_s)); }

    // The order of these members matters. The repository and notifier are built before the
    // controllers that take them, and the application root comes last, so it is destroyed first,
    // while the controllers registered with it still exist.
    FakeAppRepository repository;
    FakeLocalNotifier notifier;
    NotificationService notifications;
    AuthBloc auth;
    ProfileBloc profile;
    LanguageBloc language;
    AppRoot appRoot;
};

// QML types report class names with a generated suffix, so "LoginPage_QMLTYPE_7" becomes
// "LoginPage". A name without an underscore is returned whole, because left() treats the -1 from
// indexOf() as the full length.
QString pageType(QObject *page)
{
    if (!page)
        return u"<none>"_s;
    const QString name = QString::fromLatin1(page->metaObject()->className());
    return name.left(name.indexOf(u'_'));
}

} // namespace

// The first screens: where the splash goes, the setup gate, the main screen's content choice
// and the desktop screen's story selection.
class TestStartScreens : public QObject
{
    Q_OBJECT

    TempPreferences m_prefs; // one store and one clock for the run: run-wide services keep them
    VirtualTime m_time;
    std::unique_ptr<Rig> m_rig;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;

    QQuickItem *item(const QString &name) { return findItem(m_window.get(), name); }
    void click(const QString &name)
    {
        QQuickItem *target = item(name);
        QVERIFY2(target, qPrintable(name));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centreOf(target));
    }
    // One event can post another, so a single pass may not be enough. This is for checks that
    // something did not happen, where there is no condition to wait for.
    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // A window with a page stack registered with Navigator, showing the given page.
    void show(const QByteArray &page, const QByteArray &extra = {})
    {
        m_engine = makeEngine();
        AppRoot::current().get<L10n>().registerEngine(m_engine.get()); // as start-up does for the program's engine
        // The extra QML goes on the window itself, so the page can refer to names declared there,
        // such as fakeAuth. Navigator gets the stack before the first page is pushed, because a
        // page may navigate as soon as it is created.
        m_window.reset(qobject_cast<QQuickWindow *>(createFromSource(*m_engine, R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Tidelark
Window {
    width: 1300; height: 820; visible: true
    property alias stack: stack
    )" + extra + R"(
    StackView { id: stack; anchors.fill: parent }
    Component { id: first; )" + page + R"( }
    Component.onCompleted: { Navigator.stack = stack; stack.push(first); }
}
)")));
        QVERIFY(m_window);
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    QObject *currentPage()
    {
        return m_window->property("stack").value<QObject *>()->property("currentItem").value<QObject *>();
    }

private Q_SLOTS:
    void initTestCase() { setUpApplicationLook(); }
    void init()
    {
        AppRoot::current().get<SnackBar>().hide();
        // The store is shared by the run, so the flag is removed here. A test that doesn't set it
        // starts in the "missing" state.
        m_prefs.store().remove(u"onboarding_seen"_s);
        m_rig = std::make_unique<Rig>(m_prefs.store(), m_time.scheduler());
    }
    // The window goes before its engine, and both go before the controllers that their QML uses.
    void cleanup()
    {
        m_window.reset();
        m_engine.reset();
        m_rig.reset();
    }

    // The status comes from a stand-in shaped like AuthBloc, so any sequence can be played.
    void splashRouting_data()
    {
        QTest::addColumn<int>("startStatus");
        QTest::addColumn<QString>("flag"); // "true", "false" or "missing"
        QTest::addColumn<int>("waitMs");
        QTest::addColumn<int>("laterStatus"); // -1: none
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("checkAsked");

        const int initial = int(AuthBloc::Status::Initial), loading = int(AuthBloc::Status::Loading);
        const int in = int(AuthBloc::Status::Authenticated), out = int(AuthBloc::Status::Unauthenticated);
        const int error = int(AuthBloc::Status::Error);
        QTest::newRow("signed in") << in << u"missing"_s << 0 << -1 << u"MainScreen"_s << false;
        QTest::newRow("signed out, onboarding seen") << out << u"true"_s << 0 << -1 << u"LoginPage"_s << false;
        QTest::newRow("signed out, onboarding not seen")
            << out << u"false"_s << 0 << -1 << u"OnboardingPage"_s << false;
        QTest::newRow("signed out, flag missing") << out << u"missing"_s << 0 << -1 << u"OnboardingPage"_s << false;
        QTest::newRow("error routes like signed out") << error << u"true"_s << 0 << -1 << u"LoginPage"_s << false;
        QTest::newRow("check answers later") << initial << u"true"_s << 300 << in << u"MainScreen"_s << true;
        // This row and the next fix the limit to the millisecond: at 2499 ms the splash is still
        // there, at 2500 ms it has moved on.
        QTest::newRow("still initial just before the fail-safe")
            << initial << u"true"_s << 2499 << -1 << u"SplashScreen"_s << true;
        QTest::newRow("fail-safe after 2.5 s, later sign-in ignored")
            << initial << u"true"_s << 2500 << in << u"LoginPage"_s << true;
        QTest::newRow("fail-safe while loading, flag missing")
            << loading << u"missing"_s << 2500 << in << u"OnboardingPage"_s << true;
    }
    void splashRouting()
    {
        QFETCH(int, startStatus);
        QFETCH(QString, flag);
        QFETCH(int, waitMs);
        QFETCH(int, laterStatus);
        QFETCH(QString, expected);
        QFETCH(bool, checkAsked);

        // For "missing" nothing is written, which relies on init() having removed the flag.
        if (flag != u"missing"_s)
            m_prefs.store().setBool(u"onboarding_seen"_s, flag == u"true"_s);
        // checkSession() only counts its calls. The status therefore changes only when the test
        // sets it, and the count tells whether the splash asked.
        show("SplashScreen { auth: fakeAuth }",
             "property QtObject fakeAuth: QtObject { property int status: " + QByteArray::number(startStatus)
                 + "; property int checks: 0; function checkSession() { checks++ } }");
        QObject *fakeAuth = m_window->property("fakeAuth").value<QObject *>();
        // The bootstrap runs after the first frame.
        QTRY_VERIFY(fakeAuth->property("checks").toInt() > 0 || pageType(currentPage()) != u"SplashScreen"_s);

        m_time.advance(std::chrono::milliseconds(waitMs));
        if (laterStatus >= 0) {
            // Set after the clock has moved. In the 2500 ms rows the decision has already been
            // made by then, so a late sign-in must not change the page.
            fakeAuth->setProperty("status", laterStatus);
            settle();
        }
        QCOMPARE(fakeAuth->property("checks").toInt() > 0, checkAsked);
        QCOMPARE(pageType(currentPage()), expected);
        // The splash never stays underneath.
        QCOMPARE(m_window->property("stack").value<QObject *>()->property("depth").toInt(), 1);
    }

    // Start-up still restoring the session holds the decision, never the fail-safe.
    void splashWaitsForStartUp_data()
    {
        QTest::addColumn<int>("signedInAtMs"); // -1: the status stays initial
        QTest::addColumn<int>("releasedAtMs"); // -1: not within the test
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("checkAsked");
        // Traced through the loop: steps at 100, 200 and 300 ms with the sign-in at 200, then the
        // last step to 400 ms and the release. The splash must hold until then although the status
        // is final from 200 ms on.
        QTest::newRow("session restored, then start-up done") << 200 << 400 << u"MainScreen"_s << false;
        QTest::newRow("nothing restored: the check follows start-up") << -1 << 400 << u"SplashScreen"_s << true;
        QTest::newRow("start-up outlasts the fail-safe") << -1 << -1 << u"LoginPage"_s << false;
    }
    void splashWaitsForStartUp()
    {
        QFETCH(int, signedInAtMs);
        QFETCH(int, releasedAtMs);
        QFETCH(QString, expected);
        QFETCH(bool, checkAsked);

        m_prefs.store().setBool(u"onboarding_seen"_s, true);
        StartUpGate &gate = AppRoot::current().get<StartUpGate>();
        gate.hold();
        // The gate is shared by the run, and a failed check returns early from the test. The guard
        // releases it in that case too, so later splash tests are not held up.
        auto release = qScopeGuard([&gate] { gate.release(); });
        show("SplashScreen { auth: fakeAuth }",
             "property QtObject fakeAuth: QtObject { property int status: 0; property int checks: 0; "
             "function checkSession() { checks++ } }");
        QObject *fakeAuth = m_window->property("fakeAuth").value<QObject *>();
        QObject *splash = currentPage();
        // Waiting for the router to finish its bootstrap makes sure that the steps below count
        // from a splash that is already deciding.
        QTRY_VERIFY(splash->property("router").value<QObject *>()->property("bootstrapped").toBool());

        // Nothing moves before start-up is done, a final status included.
        const int until = releasedAtMs < 0 ? 2500 : releasedAtMs;
        for (int ms = 100; ms < until; ms += 100) {
            m_time.advance(100ms);
            if (ms == signedInAtMs)
                fakeAuth->setProperty("status", int(AuthBloc::Status::Authenticated));
            settle();
            QCOMPARE(pageType(currentPage()), u"SplashScreen"_s);
            QCOMPARE(fakeAuth->property("checks").toInt(), 0);
        }
        m_time.advance(100ms);
        if (releasedAtMs >= 0) {
            // The guard is dismissed first so that the gate is released once. In the row without a
            // release, the guard does it when the test ends.
            release.dismiss();
            gate.release();
        }
        settle();
        QCOMPARE(fakeAuth->property("checks").toInt() > 0, checkAsked);
        QCOMPARE(pageType(currentPage()), expected);
    }

    // The real controller: the splash asks it to check the session and follows its answer.
    void splashFollowsAuthBloc_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("expected");
        QTest::newRow("session stored") << true << u"MainScreen"_s;
        QTest::newRow("no session") << false << u"OnboardingPage"_s;
    }
    void splashFollowsAuthBloc()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, expected);
        // Without a session the repository keeps no user. The onboarding flag is missing as well,
        // so the splash leads to OnboardingPage.
        if (signedIn) {
            m_rig->repository.user = makeUser();
            m_rig->repository.profile = profileRow({u"Sports"_s, u"World News"_s, u"Good News"_s}, true);
        }
        show("SplashScreen {}");
        QTRY_COMPARE(pageType(currentPage()), expected);
    }

    // Three categories are the minimum, not a limit, so five give "(5/3 selected)". Clicking the
    // same category twice selects and deselects it, which brings the count back to two.
    void setupGate_data()
    {
        QTest::addColumn<QStringList>("categories");
        QTest::addColumn<QStringList>("add");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<bool>("finishes");
        const QStringList two{u"Sports"_s, u"Good News"_s};
        QTest::newRow("two categories: inert") << two << QStringList{} << u"(2/3 selected)"_s << false;
        QTest::newRow("third category: active")
            << two << QStringList{u"Science & Space"_s} << u"(3/3 selected)"_s << true;
        QTest::newRow("five selected: counter not capped")
            << two << QStringList{u"Science & Space"_s, u"World News"_s, u"Art & Culture"_s} << u"(5/3 selected)"_s
            << true;
        QTest::newRow("third removed again: inert")
            << two << QStringList{u"Science & Space"_s, u"Science & Space"_s} << u"(2/3 selected)"_s << false;
    }
    void setupGate()
    {
        QFETCH(QStringList, categories);
        QFETCH(QStringList, add);
        QFETCH(QString, counter);
        QFETCH(bool, finishes);

        m_rig->repository.user = makeUser();
        m_rig->repository.profile = profileRow(categories, false);
        m_rig->profile.add(LoadProfile{});
        QTRY_VERIFY(m_rig->profile.isProfileLoaded());
        // Checks the starting point: with setup already complete, the final comparison would prove
        // nothing.
        QVERIFY(!m_rig->profile.hasCompletedSetup());

        show("SetupRequiredPage {}");
        m_window->resize(1300, 1600); // the whole page without scrolling
        settle();
        for (const QString &category : add)
            click(u"setupCategory_"_s + category);
        // Only the end is compared, as the counter's text may have other words in front.
        QTRY_VERIFY(item(u"setupCounter"_s)->property("text").toString().endsWith(counter));
        QCOMPARE(item(u"setupContinue"_s)->opacity(), finishes ? 1.0 : 0.4);

        // Clicked in the inactive rows too, where the dimmed button must leave setup incomplete.
        // There is nothing to wait for in that case, so settle() gives a wrong change time to
        // appear.
        click(u"setupContinue"_s);
        if (finishes)
            QTRY_VERIFY(m_rig->profile.hasCompletedSetup());
        settle();
        QCOMPARE(m_rig->profile.hasCompletedSetup(), finishes);
    }

    // A click on a language row has three effects: the language controller changes, the button's
    // text follows through the Rig's connection, and the profile takes over the new language.
    void setupLanguageRowSwitchesInterface()
    {
        m_rig->repository.user = makeUser();
        m_rig->repository.profile = profileRow({u"Sports"_s}, false);
        m_rig->profile.add(LoadProfile{});
        QTRY_VERIFY(m_rig->profile.isProfileLoaded());
        show("SetupRequiredPage {}");
        QCOMPARE(item(u"setupContinue"_s)->property("text").toString(), u"Continue"_s);

        click(u"setupLanguage_es"_s);
        QTRY_COMPARE(m_rig->language.languageCode(), u"es"_s);
        QTRY_COMPARE(item(u"setupContinue"_s)->property("text").toString(), u"Continuar"_s);
        QCOMPARE(m_rig->profile.preferredLanguage(), u"es"_s);
    }

    void mainScreenContent_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("profileHeld");
        QTest::addColumn<bool>("setupDone");
        QTest::addColumn<QString>("content");
        // A guest has no profile to complete, so the shell appears without the setup step.
        QTest::newRow("guest") << false << false << false << u"shell"_s;
        QTest::newRow("signed in, profile not loaded") << true << true << false << u"loading"_s;
        QTest::newRow("signed in, setup incomplete") << true << false << false << u"setup"_s;
        QTest::newRow("signed in, setup complete") << true << false << true << u"shell"_s;
    }
    void mainScreenContent()
    {
        QFETCH(bool, signedIn);
        QFETCH(bool, profileHeld);
        QFETCH(bool, setupDone);
        QFETCH(QString, content);

        if (signedIn) {
            m_rig->repository.user = makeUser();
            // Three categories and a language count as complete even without the stored flag.
            m_rig->repository.profile = setupDone ? profileRow({u"Sports"_s, u"Good News"_s, u"World News"_s}, true)
                                                  : profileRow({u"Sports"_s, u"Good News"_s}, false);
            // While the gate holds, the profile request stays unanswered. That keeps the screen in
            // its loading state for as long as the checks need.
            m_rig->repository.gate.holding = profileHeld;
            // The profile first: the fake hands its profile row out once.
            m_rig->profile.add(LoadProfile{});
            if (!profileHeld)
                QTRY_VERIFY(m_rig->profile.isProfileLoaded());
            m_rig->auth.add(account::AuthCheckRequested{});
            // Sign-in must be complete before the screen is shown; otherwise the signed-in rows
            // could be judged as a guest.
            QTRY_COMPARE(m_rig->auth.status(), AuthBloc::Status::Authenticated);
        }
        show("MainScreen {}");
        QObject *screen = currentPage();
        QTRY_COMPARE(screen->property("content").toString(), content);
        QCOMPARE(item(u"desktopMainScreen"_s) != nullptr, content == u"shell"_s);
        QCOMPARE(item(u"setupRequiredPage"_s) != nullptr, content == u"setup"_s);
        QCOMPARE(item(u"mainLoading"_s)->isVisible(), content == u"loading"_s);
        m_rig->repository.gate.holding = false;
        // Releases requests until none is left, so no held profile call is still waiting when the
        // Rig is destroyed.
        while (m_rig->repository.gate.release(u"ensureProfile"_s)) {
        }
    }

    // A token refresh reloads the same user's profile: the desktop screen stays, with its
    // column choices, while the reload is under way and after it.
    void shellSurvivesATokenRefresh()
    {
        m_rig->repository.user = makeUser();
        m_rig->repository.profile = profileRow({u"Sports"_s, u"Good News"_s, u"World News"_s}, true);
        m_rig->profile.add(LoadProfile{});
        QTRY_VERIFY(m_rig->profile.isProfileLoaded());
        m_rig->auth.add(account::AuthCheckRequested{});
        QTRY_COMPARE(m_rig->auth.status(), AuthBloc::Status::Authenticated);
        show("MainScreen {}");
        QQuickItem *shell = nullptr;
        QTRY_VERIFY((shell = item(u"desktopMainScreen"_s)));
        // The first column has index 0, so 1 serves as a marker: a rebuilt shell would have lost
        // it.
        shell->setProperty("centerIndex", 1);

        // The gate is closed before the event is sent, which stops the reload halfway and makes
        // the state in between visible to the checks.
        m_rig->repository.gate.holding = true;
        m_rig->repository.client().emitEvent(AuthChangeEvent::TokenRefreshed, makeUser());
        settle();
        // Proves that the profile really is unloaded at this moment; without it, the shell staying
        // would say nothing about a reload.
        QVERIFY(!m_rig->profile.isProfileLoaded());
        QCOMPARE(currentPage()->property("content").toString(), u"shell"_s);
        // Comparing the pointers shows that it is the same item and not a new one that looks
        // alike.
        QCOMPARE(item(u"desktopMainScreen"_s), shell);
        QCOMPARE(shell->property("centerIndex").toInt(), 1);
        m_rig->repository.gate.holding = false;
        while (m_rig->repository.gate.release(u"ensureProfile"_s)) {
        }
        QTRY_VERIFY(m_rig->profile.isProfileLoaded());
        QCOMPARE(item(u"desktopMainScreen"_s), shell);
        QCOMPARE(shell->property("centerIndex").toInt(), 1);
    }

    // A profile language is applied once per arrival; a later interface change stays.
    void mainScreenLanguageSync()
    {
        m_rig->repository.user = makeUser();
        m_rig->repository.profile = profileRow({u"Sports"_s, u"Good News"_s, u"World News"_s}, true, u"uk"_s);
        m_rig->profile.add(LoadProfile{}); // first: the fake hands its profile row out once
        QTRY_VERIFY(m_rig->profile.isProfileLoaded());
        m_rig->auth.add(account::AuthCheckRequested{});

        show("MainScreen {}");
        QTRY_COMPARE(m_rig->language.languageCode(), u"uk"_s);

        m_rig->language.setLanguage(u"es"_s);
        QTRY_COMPARE(m_rig->language.languageCode(), u"es"_s);
        // The profile still arrived with Ukrainian, so applying its language on each state change
        // would undo the Spanish chosen above.
        m_rig->profile.toggleCategory(u"Sports"_s); // another profile state
        settle();
        QCOMPARE(m_rig->language.languageCode(), u"es"_s);
    }

    // Switching the language redraws the shell's texts in place: same controllers, same items.
    void languageSwitchRedrawsInPlace()
    {
        show("MainScreen {}");
        QQuickItem *shell = nullptr;
        QTRY_VERIFY((shell = item(u"desktopMainScreen"_s)));
        QObject *centerSwitch = item(u"centerSwitch"_s);
        // Confirms the English label first, so the Spanish one below can only come from the
        // switch.
        QCOMPARE(centerSwitch->property("labels").toStringList().value(0), u"News Feed"_s);

        m_rig->language.setLanguage(u"es"_s);
        QTRY_COMPARE(centerSwitch->property("labels").toStringList().value(0), u"Noticias"_s);
        QCOMPARE(item(u"desktopMainScreen"_s), shell);
        QCOMPARE(&AppRoot::current().auth(), &m_rig->auth);
    }

    // The screen is shown first so that it is there to receive the error. Once the snack bar has
    // displayed it, the profile's message becomes empty, so a later state doesn't bring the same
    // error up again.
    void profileErrorsShowOnce()
    {
        show("MainScreen {}");
        m_rig->repository.failures.insert(u"upsertProfile"_s, std::make_exception_ptr(std::runtime_error("disk full")));
        m_rig->repository.user = makeUser();
        m_rig->profile.toggleCategory(u"Sports"_s);
        QTRY_VERIFY(AppRoot::current().get<SnackBar>().property("showing").toBool());
        QTRY_VERIFY(m_rig->profile.errorMessage().isEmpty());
        QCOMPARE(AppRoot::current().get<SnackBar>().property("kind").toInt(), int(SnackBar::Kind::Error));
    }

    // The last column is about the final pick only. Picking "a" twice gives one notification and
    // keeps the reader; "a" then "b" gives two and a new reader.
    void selection_data()
    {
        QTest::addColumn<QStringList>("picks");
        QTest::addColumn<int>("notifications");
        QTest::addColumn<bool>("readerRebuilt");
        QTest::newRow("first story") << QStringList{u"a"_s} << 1 << true;
        QTest::newRow("same story again") << QStringList{u"a"_s, u"a"_s} << 1 << false;
        QTest::newRow("another story") << QStringList{u"a"_s, u"b"_s} << 2 << true;
    }
    void selection()
    {
        QFETCH(QStringList, picks);
        QFETCH(int, notifications);
        QFETCH(bool, readerRebuilt);

        show("DesktopMainScreen {}");
        QQuickItem *shell = item(u"desktopMainScreen"_s);
        QVERIFY(shell);
        QQuickItem *reader = item(u"readerLoader"_s);
        QVERIFY(item(u"readerEmpty"_s)->isVisible());
        int changes = 0;
        // The signal is declared in QML and has no C++ member to point to, so the connection is
        // made by name. The slot counts through m_changes, which is set before the first pick.
        connect(shell, SIGNAL(selectedIdChanged()), this, SLOT(countChange()));
        m_changes = &changes;

        QObject *page = nullptr;
        for (int i = 0; i < picks.size(); ++i) {
            // Remembers the reader as it was just before the last pick. For a single pick this is
            // null, so any reader afterwards counts as rebuilt.
            if (i == picks.size() - 1)
                page = reader->property("item").value<QObject *>();
            // A stand-in story: what the reader and the scope read of a FeedItem.
            QObject *story = createFromSource(*m_engine,
                                              "import QtQuick\nQtObject { property string id: \"" + picks.at(i).toUtf8()
                                                  + "\"; property bool isValid: true }",
                                              shell);
            // Arguments of a QML function without declared types are passed as QVariant, so the
            // story is wrapped in one.
            QVERIFY(QMetaObject::invokeMethod(shell, "select", Q_ARG(QVariant, QVariant::fromValue(story))));
            settle();
        }
        // The counter is a local variable, so the pointer is cleared once counting is over.
        m_changes = nullptr;
        QCOMPARE(changes, notifications);
        QCOMPARE(shell->property("selectedId").toString(), picks.constLast());
        QObject *now = reader->property("item").value<QObject *>();
        QVERIFY(now);
        QCOMPARE(now != page, readerRebuilt);
        QVERIFY(!item(u"readerEmpty"_s)->isVisible());
    }

    void feedRegions_data()
    {
        QTest::addColumn<QString>("preferred");
        QTest::addColumn<QStringList>("regions");
        QTest::newRow("no region") << QString() << QStringList{};
        QTest::newRow("blank") << u"  "_s << QStringList{};
        QTest::newRow("known, any case") << u"europe"_s << QStringList{u"Europe"_s};
    }
    // Blank input gives no region at all, and a known one comes back in its standard spelling:
    // "europe" becomes "Europe".
    void feedRegions()
    {
        QFETCH(QString, preferred);
        QFETCH(QStringList, regions);
        QCOMPARE(DesktopFeedInputs::regionsFor(preferred), regions);
    }

    // Ctrl+2 and Ctrl+1 switch the centre column by changing which page is visible; the index
    // counts from 0, so Ctrl+2 gives 1.
    void centreColumnKeys()
    {
        show("DesktopMainScreen {}");
        QQuickItem *shell = item(u"desktopMainScreen"_s);
        QQuickItem *feed = item(u"desktopFeedPage"_s);
        QQuickItem *originals = item(u"desktopOriginalsPage"_s);
        QVERIFY(feed->isVisible() && !originals->isVisible());
        QTest::keyClick(m_window.get(), Qt::Key_2, Qt::ControlModifier);
        QCOMPARE(shell->property("centerIndex").toInt(), 1);
        QVERIFY(!feed->isVisible() && originals->isVisible());
        QCOMPARE(item(u"desktopFeedPage"_s), feed); // kept alive
        QTest::keyClick(m_window.get(), Qt::Key_1, Qt::ControlModifier);
        QCOMPARE(shell->property("centerIndex").toInt(), 0);
    }

    // Showing the hint doesn't count as having seen it; only closing it writes the flag. That is
    // why the first row expects it again after the restart.
    void firstRunHint_data()
    {
        QTest::addColumn<bool>("seenBefore");
        QTest::addColumn<bool>("dismiss");
        QTest::addColumn<bool>("shownAfterRestart");
        QTest::newRow("new: shown, stays until closed") << false << false << true;
        QTest::newRow("closed: gone for good") << false << true << false;
        QTest::newRow("seen before: hidden, takes no space") << true << false << false;
    }
    void firstRunHint()
    {
        QFETCH(bool, seenBefore);
        QFETCH(bool, dismiss);
        QFETCH(bool, shownAfterRestart);
        const QString key = u"has_seen_digest_hint"_s;
        m_prefs.store().remove(key);
        if (seenBefore)
            m_prefs.store().setBool(key, true);
        const QByteArray page = "Column { width: 400; FirstRunHint { width: 400; key: \"has_seen_digest_hint\"; "
                                "text: \"Your personal newsroom.\" } }";

        show(page);
        QQuickItem *hint = item(u"firstRunHint"_s);
        QCOMPARE(hint->isVisible(), !seenBefore);
        // The height is checked along with the visibility, because a hidden hint must not leave a
        // gap in the column.
        QCOMPARE(hint->height() > 0, !seenBefore);
        if (dismiss) {
            click(u"firstRunHintClose"_s);
            QVERIFY(!hint->isVisible());
            QCOMPARE(hint->height(), 0.0);
            QCOMPARE(m_prefs.store().getBool(key).value_or(false), true);
        }

        // show() replaces the engine, so the old window has to go before the engine it runs on.
        // The preferences stay, which is what makes this like a restart.
        m_window.reset();
        show(page); // as after a restart
        QCOMPARE(item(u"firstRunHint"_s)->isVisible(), shownAfterRestart);
    }

public Q_SLOTS:
    // Kept out of the private slots because Qt Test runs those as test functions.
    void countChange()
    {
        if (m_changes)
            ++*m_changes;
    }

private:
    // Points to the local counter in selection() while stories are being picked; when it is null,
    // countChange() does nothing.
    int *m_changes = nullptr;
};

QTEST_MAIN(TestStartScreens)
#include "tst_startscreens.moc"
