#include "core/preferencestore.h"
#include "data/backend/blockingwait.h"
#include "data/backend/secretstore.h"
#include "data/backend/supabaseclient.h"
#include "data/storage/onboardingprefs.h"
#include "l10n/l10n.h"
#include "main/approot.h"
#include "main/appsetup.h"
#include "testsupport.h"
#include "uitestsupport.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(TidelarkPlugin)

using namespace Qt::StringLiterals;

// A listener's first roads through the program, in the real window against the local backend
// (scripts/backend start; source var/backend/env): first start as a guest, then signing in.
class TestJourney : public QObject
{
    Q_OBJECT

    TempPreferences m_prefs; // the run's store for every run-wide service
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;

    QQuickItem *item(const QString &name) { return findItem(m_window.get(), name); }
    QString pageName()
    {
        QObject *stack = m_window->property("navigator").value<QObject *>();
        QObject *page = stack ? stack->property("currentItem").value<QObject *>() : nullptr;
        return page ? page->objectName() : QString();
    }
    bool clickable(const QString &name)
    {
        QQuickItem *target = item(name);
        return target && target->isVisible() && target->isEnabled() && target->opacity() > 0.99;
    }
    void click(const QString &name)
    {
        // Pages take no input while the stack is still moving them in.
        QObject *stack = m_window->property("navigator").value<QObject *>();
        QTRY_VERIFY(stack && !stack->property("busy").toBool());
        QTRY_VERIFY2(clickable(name), qPrintable(name));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centreOf(item(name)));
    }
    void openWindow()
    {
        m_engine = makeEngine();
        AppRoot::current().get<L10n>().registerEngine(m_engine.get());
        QQmlComponent component(m_engine.get(), QUrl(u"qrc:/qt/qml/Tidelark/main/Main.qml"_s));
        m_window.reset(qobject_cast<QQuickWindow *>(component.create()));
        QVERIFY2(m_window, qPrintable(component.errorString()));
        m_window->resize(1300, 1100); // every chip of the first-run pages without scrolling
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

private Q_SLOTS:
    void initTestCase()
    {
        setUpApplicationLook();
        if (qEnvironmentVariableIsEmpty("TIDELARK_BACKEND_URL"))
            QFAIL("no local backend: scripts/backend start, then source var/backend/env");
        QVERIFY(startLocalBackendClient());
    }
    // Each journey starts from a first start: no stored answers, no session. The store itself
    // stays, since the run-wide services hold on to it.
    void init()
    {
        PreferenceStore &store = m_prefs.store();
        for (const QString &key : store.keys())
            store.remove(key);
        SupabaseClient &client = AppRoot::current().get<SupabaseClient>();
        if (client.currentSession()) {
            blockingWait(client.signOut());
            QVERIFY(!client.currentSession());
        }
    }
    void cleanup()
    {
        m_window.reset();
        m_engine.reset();
    }

    // First start: the splash opens the onboarding, which ends on the login page; from there
    // the listener goes on as a guest.
    void firstStartAsGuest()
    {
        openWindow();
        QTRY_COMPARE(pageName(), u"onboardingPage"_s);
        click(u"onboardingSkip"_s);
        QTRY_COMPARE(pageName(), u"loginPage"_s);

        // As a guest: region, Spanish (every text switches at once), three categories, then
        // the desktop screen.
        click(u"exploreWithoutAccount"_s);
        QTRY_COMPARE(pageName(), u"welcomePage"_s);
        click(u"welcomeRegion_Europe"_s);
        QCOMPARE(item(u"welcomeContinue"_s)->property("text").toString(), u"Continue"_s);
        click(u"welcomeLanguage_es"_s);
        QTRY_COMPARE(AppRoot::current().get<L10n>().language(), u"es"_s);
        QCOMPARE(item(u"welcomeContinue"_s)->property("text").toString(), u"Continuar"_s);
        click(u"welcomeContinue"_s);
        for (const QString &category : {u"Science & Space"_s, u"Sports"_s, u"World News"_s})
            click(u"welcomeCategory_"_s + category);
        click(u"welcomeContinue"_s);
        QTRY_VERIFY_WITH_TIMEOUT(pageName() == u"mainScreen"_s, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(item(u"desktopMainScreen"_s), 20000);
    }

    void signInWithTheDemoAccount()
    {
        const QString email = qEnvironmentVariable("TIDELARK_DEMO_EMAIL", u"demo@tidelark.local"_s);
        const QString password = qEnvironmentVariable("TIDELARK_DEMO_PASSWORD", u"tidelark-demo-2026"_s);
        OnboardingPrefs(m_prefs.store()).markSeen(); // a listener who went through the first start before
        openWindow();
        QTRY_COMPARE(pageName(), u"loginPage"_s);
        item(u"loginEmail"_s)->setProperty("text", email);
        item(u"loginPassword"_s)->setProperty("text", password);
        click(u"loginSubmit"_s);
        QTRY_VERIFY_WITH_TIMEOUT(pageName() == u"mainScreen"_s, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(item(u"desktopMainScreen"_s), 20000);
    }
};

QTEST_MAIN(TestJourney)
#include "tst_journey.moc"
