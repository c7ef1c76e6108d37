/*
 * Runs the profile page and the screens it opens in a real window, with the account, profile,
 * language and notification controllers built on fakes. init() builds a new Rig per test; a test
 * may then call signIn(), which fills the fake repository and sends the load events, and show()
 * creates the QML page that reads those controllers. Taps go through click(), and results are
 * checked both in the page's items and in the controllers or the fake's recorded calls. The
 * preference store and virtual clock are shared by the whole run, so saved values outlast a test.
 * cleanup() takes down window, engine and Rig in that order, because the page uses the other two.
 */
#include "data/storage/audiosettingsprefs.h"
#include "features/auth/accountservice.h"
#include "features/auth/authbloc.h"
#include "features/profile/languagebloc.h"
#include "features/profile/notificationservice.h"
#include "features/profile/profilebloc.h"
#include "features/profile/signinmethods.h"
#include "l10n/applocalizations.h"
#include "l10n/l10n.h"
#include "main/approot.h"
#include "main/appsetup.h"
#include "theme/snackbar.h"
#include "theme/themebloc.h"

#include "fakes/fakeapprepository.h"
#include "fakes/fakelocalnotifier.h"
#include "testsupport.h"
#include "uitestsupport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <utility>

// A statically linked QML module has to be imported by name in the executable, or the linker may
// drop it and `import Tidelark` fails at run time.
Q_IMPORT_QML_PLUGIN(TidelarkPlugin)

using namespace Qt::StringLiterals;

namespace {

// The address is the same as in methodsOf(), so the user and the sign-in methods describe one
// account.
User makeUser()
{
    User user;
    user.id = u"user-1234"_s;
    user.email = u"ann@example.com"_s;
    return user;
}

// identityCount is the number of flags set: (true, true) gives 2, and (false, true) gives 1, the
// state in which Google is the last method left.
AccountAuthMethods methodsOf(bool email, bool google)
{
    AccountAuthMethods m;
    m.hasEmail = email;
    m.hasGoogle = google;
    m.identityCount = int(email) + int(google);
    m.email = u"ann@example.com"_s;
    return m;
}

// The application-wide controllers of one test, on fakes, in the run's place.
struct Rig
{
    // Initialisation follows the declaration order of the members, not this list, so the fakes
    // exist before the controllers that take references to them.
    Rig(PreferenceStore &store, ManualScheduler &scheduler)
        : notifications(store, notifier, scheduler, [] { return "UTC"_ba; })
        , auth(repository, repository.client())
        , profile(repository, repository.client(), store)
        , language(localeFromLanguageCode(u"en"_s), repository, notifications)
        , accounts(&repository, nullptr, &store)
    {
        // The locale is set once by hand because stateChanged reports later changes but not the
        // state the controller starts in.
        AppRoot::current().get<L10n>().setLocale(language.locale());
        QObject::connect(&language, &BlocBase::stateChanged, &language,
                         [this] { AppRoot::current().get<L10n>().setLocale(language.locale()); });
        appRoot.use(auth);
        appRoot.use(profile);
        appRoot.use(language);
        appRoot.use(accounts);
        // The sign-in section is given its repository through this static hook instead of through
        // appRoot; the destructor has to clear it again.
        SignInMethods::useForNew(&repository, &repository.client());
    }
    ~Rig()
    {
        // This body runs before the members are destroyed, so the hook lets go of the repository
        // while that object still exists.
        SignInMethods::useForNew(nullptr, nullptr);
        // A test may end in another language, as the "EN to UK" row does, and later tests compare
        // English texts.
        AppRoot::current().get<L10n>().setLocale(localeFromLanguageCode(u"en"_s));
    }

    // The fake's answers are filled in before the two events are added, so the handlers find them
    // whenever they run. Sign-in and profile load may finish later: callers wait for auth.status()
    // or profile.isProfileLoaded() before they rely on either. The region is stored in lower case
    // on purpose, as the tile is expected to show "Latin America", and the three categories give
    // "(3 selected)".
    void signIn(const AccountAuthMethods &methods)
    {
        repository.user = makeUser();
        repository.methods = methods;
        repository.profile =
            QJsonObject{{u"full_name"_s, u"Ann Lee"_s},
                        {u"preferred_language"_s, u"en"_s},
                        {u"preferred_region"_s, u"latin america"_s},
                        {u"selected_categories"_s, QJsonArray{u"Sports"_s, u"World News"_s, u"Good News"_s}},
                        {u"has_completed_setup"_s, true}};
        profile.add(LoadProfile{});
        auth.add(account::AuthCheckRequested{});
    }

    // Keep the fakes first and appRoot last. Members are destroyed in reverse order, so appRoot
    // goes before the controllers registered with it, and those go before the repository and
    // notifier they refer to.
    FakeAppRepository repository;
    FakeLocalNotifier notifier;
    NotificationService notifications;
    AuthBloc auth;
    ProfileBloc profile;
    LanguageBloc language;
    AccountService accounts;
    AppRoot appRoot;
};

} // namespace

// The profile page and the screens it opens, as the settings dialog shows them.
class TestProfilePage : public QObject
{
    Q_OBJECT

    TempPreferences m_prefs; // one store and one clock for the run: run-wide services keep them
    VirtualTime m_time;
    std::unique_ptr<Rig> m_rig;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;

    // Gives null when no such item exists, which tests use to tell an absent item from one that is
    // merely hidden.
    QQuickItem *item(const QString &name) { return findItem(m_window.get(), name); }
    QObject *object(const QString &name) { return m_window->contentItem()->findChild<QObject *>(name); }
    // Waits for page and popup movement to end, scrolls the target into view and clicks its
    // centre. The check macros return from this helper alone, so after a failure here the calling
    // test still runs its next line.
    void click(const QString &name)
    {
        // Pages take no input while the dialog's stack still moves them in.
        if (QQuickItem *page = item(u"profilePage"_s))
            QTRY_VERIFY(!page->property("stack").value<QObject *>()->property("busy").toBool());
        // Nor while a dialog or sheet is still growing in.
        QTRY_VERIFY(!popupMoving(m_window.get()));
        // Looked up after the waits, so that an item created while a page or sheet was opening is
        // found.
        QQuickItem *target = item(name);
        QVERIFY2(target, qPrintable(name));
        QVERIFY2(target->isVisible(), qPrintable(name));
        scrollIntoView(item(u"profileScroller"_s), target);
        // On a loaded machine a sheet's content may still be settling: click once it stands still.
        QPoint last(-1, -1); // no position yet: the first look only takes one
        // Each poll stores the present centre and compares it with the one before. With the item
        // resting at (200, 300), the first poll compares (-1, -1) and fails, and the second
        // compares (200, 300) and passes.
        QTRY_VERIFY(std::exchange(last, centreOf(target)) == centreOf(target));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centreOf(target));
    }
    // A tile without a value item reads as an empty string, so a comparison with real text fails
    // with a message instead of dereferencing null.
    QString tileValue(const QString &tile)
    {
        QQuickItem *value = findItem(item(tile), u"tileValue"_s);
        return value ? value->property("text").toString() : QString();
    }
    // Handling an event can post further ones, so several rounds are run. No time is waited for;
    // use the QTRY macros for anything that needs some.
    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // The profile page in a window the size of the settings dialog, over a page stack.
    void show()
    {
        m_engine = makeEngine();
        AppRoot::current().get<L10n>().registerEngine(m_engine.get());
        // Stack and backdrop are assigned before the push, so ProfilePage finds both in place when
        // it is created. The alias on the window is what currentPage() reads from C++. If creation
        // fails or the root is no window, m_window is null and the next check stops here.
        m_window.reset(qobject_cast<QQuickWindow *>(createFromSource(*m_engine, R"(
import QtQuick
import QtQuick.Controls
import Tidelark
ApplicationWindow {
    width: 480; height: 760; visible: true
    property alias stack: stack
    StackView { id: stack; anchors.fill: parent }
    Component { id: first; ProfilePage {} }
    Component.onCompleted: { Navigator.stack = stack; Dialogs.backdrop = stack; stack.push(first); }
}
)")));
        QVERIFY(m_window);
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QTRY_VERIFY(item(u"profilePage"_s));
        settle();
    }
    // The top page of the window's own stack, whereas profileStack() reads the stack that the
    // profile page holds. Tests use the depth of the latter to see that a sub-page has closed: 1
    // means that none is left open.
    QObject *currentPage()
    {
        return m_window->property("stack").value<QObject *>()->property("currentItem").value<QObject *>();
    }
    QObject *profileStack() { return item(u"profilePage"_s)->property("stack").value<QObject *>(); }

private Q_SLOTS:
    void initTestCase() { setUpApplicationLook(); }
    void init()
    {
        m_rig = std::make_unique<Rig>(m_prefs.store(), m_time.scheduler());
        // A message left showing by an earlier test would satisfy the isShowing() check in
        // lastMethodCannotBeUnlinked().
        AppRoot::current().get<SnackBar>().hide();
    }
    void cleanup()
    {
        // The QML objects need their engine while they are destroyed, and their bindings refer to
        // the controllers in the Rig, hence window, engine, Rig.
        m_window.reset();
        m_engine.reset();
        m_rig.reset();
    }

    // One tap moves one step on. Together the rows cover the whole cycle: EN to UK, UK to ES, ES
    // to EN.
    void languageTile_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("ES to EN") << u"es"_s << u"en"_s;
        QTest::newRow("UK to ES") << u"uk"_s << u"es"_s;
        QTest::newRow("EN to UK") << u"en"_s << u"uk"_s;
    }
    void languageTile()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        m_rig->language.setLanguage(from);
        show();
        QCOMPARE(tileValue(u"languageTile"_s), from.toUpper());
        // Drops what choosing the starting language may have recorded, so the last check sees what
        // the tap saved.
        m_rig->repository.persistedLanguages.clear();
        click(u"languageTile"_s);
        QTRY_COMPARE(m_rig->language.languageCode(), to);
        // Compared without waiting: once the language controller has the new code, the profile
        // must have it too.
        QCOMPARE(m_rig->profile.preferredLanguage(), to);
        QTRY_COMPARE(tileValue(u"languageTile"_s), to.toUpper());
        QVERIFY(m_rig->repository.persistedLanguages.contains(to));
    }

    // Signed out: the guest text and the two buttons, no sign-in methods, no log-out.
    void guestPage()
    {
        show();
        QVERIFY(item(u"guestText"_s)->isVisible());
        QCOMPARE(item(u"guestText"_s)->property("text").toString(), u"You are browsing as a guest."_s);
        QVERIFY(item(u"guestLogin"_s)->isVisible());
        QVERIFY(item(u"guestCreateAccount"_s)->isVisible());
        QVERIFY(!item(u"logoutButton"_s)->isVisible());
        // The section must not exist at all for a guest, while the log-out button above exists and
        // is hidden.
        QVERIFY(!item(u"authorizationSection"_s));
        QCOMPARE(item(u"profileName"_s)->property("text").toString(), u"Guest"_s);

        click(u"guestCreateAccount"_s);
        QTRY_COMPARE(currentPage()->objectName(), u"registerPage"_s);
    }

    void signedInPage()
    {
        m_rig->signIn(methodsOf(true, true));
        QTRY_COMPARE(m_rig->auth.status(), AuthBloc::Status::Authenticated);
        show();
        QTRY_VERIFY(item(u"authorizationSection"_s));
        QVERIFY(!item(u"guestBlock"_s)->isVisible());
        QVERIFY(item(u"logoutButton"_s)->isVisible());
        QCOMPARE(item(u"profileName"_s)->property("text").toString(), u"Ann Lee"_s);
        QCOMPARE(tileValue(u"regionTile"_s), u"Latin America"_s);
        QCOMPARE(tileValue(u"categoriesTile"_s), u"(3 selected)"_s);
        QTRY_COMPARE(tileValue(u"emailRow"_s), u"ann@example.com"_s);
        // With two methods linked, the Google row offers unlinking; Apple is not linked, so its
        // row offers to connect.
        QVERIFY(findItem(item(u"googleRow"_s), u"googleUnlinkMark"_s)->isVisible());
        QVERIFY(findItem(item(u"appleRow"_s), u"appleConnect"_s)->isVisible());

        click(u"logoutButton"_s);
        QTRY_VERIFY(m_rig->repository.calls.contains(u"signOut()"_s));
    }

    // The only sign-in method: its row has no close mark, and a tap explains instead of asking.
    void lastMethodCannotBeUnlinked()
    {
        m_rig->signIn(methodsOf(false, true));
        QTRY_COMPARE(m_rig->auth.status(), AuthBloc::Status::Authenticated);
        show();
        // The row may not have been created yet, so the null test has to come before its child is
        // looked up.
        QTRY_VERIFY(item(u"googleRow"_s) && findItem(item(u"googleRow"_s), u"googleConnected"_s)->isVisible());
        QVERIFY(!findItem(item(u"googleRow"_s), u"googleUnlinkMark"_s)->isVisible());
        QCOMPARE(item(u"passwordRow"_s)->property("title").toString(), u"Set Account Password"_s);
        click(u"googleRow"_s);
        // Gives a question or a repository call the chance to appear; without it the two negative
        // checks below could pass too early.
        settle();
        QVERIFY(AppRoot::current().get<SnackBar>().isShowing());
        QCOMPARE(AppRoot::current().get<SnackBar>().message(),
                 u"Add another sign-in method before unlinking this one."_s);
        QVERIFY(!item(u"unlinkQuestion"_s));
        QVERIFY(!m_rig->repository.calls.contains(u"unlinkOAuthProvider(google)"_s));
    }

    void unlinkAsksFirst()
    {
        m_rig->signIn(methodsOf(true, true));
        QTRY_COMPARE(m_rig->auth.status(), AuthBloc::Status::Authenticated);
        show();
        QTRY_VERIFY(item(u"googleRow"_s) && findItem(item(u"googleRow"_s), u"googleUnlinkMark"_s)->isVisible());
        // The tap alone must open the question. The repository call is expected after
        // unlinkConfirm, and then the row has to change from the unlink mark to the connect
        // button.
        click(u"googleRow"_s);
        QTRY_VERIFY(item(u"unlinkQuestion"_s));
        click(u"unlinkConfirm"_s);
        QTRY_VERIFY(m_rig->repository.calls.contains(u"unlinkOAuthProvider(google)"_s));
        QTRY_COMPARE(AppRoot::current().get<SnackBar>().message(), u"Google unlinked"_s);
        QTRY_VERIFY(findItem(item(u"googleRow"_s), u"googleConnect"_s)->isVisible());
    }

    // The slider never leaves 10-20 %, whatever the keys ask; the tile follows.
    void musicSheet()
    {
        show();
        // The starting 15% holds as long as no earlier test saved another music volume, since the
        // store is shared by the run.
        QCOMPARE(tileValue(u"musicTile"_s), u"15%"_s);
        click(u"musicTile"_s);
        QQuickItem *slider = nullptr;
        QTRY_VERIFY((slider = item(u"musicSlider"_s)) && slider->isVisible());
        slider->forceActiveFocus();
        // The presses go on after the end is reached, to show that the value stays there. The 1e-9
        // allows for rounding when steps are added up.
        for (int i = 0; i < 30; ++i) {
            QTest::keyClick(m_window.get(), Qt::Key_Right);
            QVERIFY(slider->property("value").toDouble() <= 0.2 + 1e-9);
        }
        QTRY_COMPARE(tileValue(u"musicTile"_s), u"20%"_s);
        // Read back through a new AudioSettingsPrefs, so this checks the stored value and not what
        // the sheet holds.
        QCOMPARE(AudioSettingsPrefs(m_prefs.store()).backgroundMusicVolume(), 0.2);
        for (int i = 0; i < 30; ++i) {
            QTest::keyClick(m_window.get(), Qt::Key_Left);
            QVERIFY(slider->property("value").toDouble() >= 0.1 - 1e-9);
        }
        QTRY_COMPARE(tileValue(u"musicTile"_s), u"10%"_s);
        QCOMPARE(item(u"musicVolumeLine"_s)->property("text").toString(), u"Volume 10%"_s);

        click(u"musicSwitch"_s);
        QTRY_COMPARE(tileValue(u"musicTile"_s), u"Off"_s);
        QVERIFY(!slider->isEnabled());
        QCOMPARE(AudioSettingsPrefs(m_prefs.store()).isBackgroundMusicEnabled(), false);
    }

    // Initials take one letter per word, also where words are two blanks apart; Save shows
    // only while something changed and writes the name both loads read.
    void editPage()
    {
        m_rig->signIn(methodsOf(true, false));
        QTRY_COMPARE(m_rig->auth.status(), AuthBloc::Status::Authenticated);
        QTRY_VERIFY(m_rig->profile.isProfileLoaded());
        show();
        click(u"profileEditButton"_s);
        QTRY_VERIFY(item(u"editProfilePage"_s));
        QQuickItem *initials = item(u"avatarInitials"_s);
        QCOMPARE(initials->property("text").toString(), u"AL"_s);
        QVERIFY(!item(u"subPageAction"_s)->isVisible());
        QQuickItem *name = findItem(item(u"editName"_s), QString());
        // Setting the inner field's text directly replaces the whole name at once, without key
        // events.
        QObject *field = item(u"editName"_s)->property("field").value<QObject *>();
        QVERIFY(field);
        Q_UNUSED(name);
        // Splitting at single blanks would yield empty words between the names; the expected "MJW"
        // also shows that initials are put in upper case.
        field->setProperty("text", u"mary  jane  watson"_s);
        QCOMPARE(initials->property("text").toString(), u"MJW"_s);
        QVERIFY(item(u"subPageAction"_s)->isVisible());
        field->setProperty("text", QString());
        QCOMPARE(initials->property("text").toString(), u"?"_s);
        field->setProperty("text", u"Mary Jane"_s);
        click(u"subPageAction"_s);
        QTRY_COMPARE(m_rig->profile.userName(), u"Mary Jane"_s);
        QTRY_VERIFY(!m_rig->repository.upserts.isEmpty());
        QCOMPARE(m_rig->repository.upserts.last(),
                 (QJsonObject{{u"name"_s, u"Mary Jane"_s}, {u"full_name"_s, u"Mary Jane"_s}}));
        // Saving closes the edit page by itself, so the depth falls back to 1 without a tap on the
        // back button.
        QTRY_COMPARE(profileStack()->property("depth").toInt(), 1);
    }

    void categoryAndRegionPages()
    {
        m_rig->signIn(methodsOf(true, false));
        QTRY_VERIFY(m_rig->profile.isProfileLoaded());
        show();
        click(u"categoriesTile"_s);
        QTRY_VERIFY(item(u"category:Sports"_s));
        QVERIFY(item(u"category:Sports"_s)->property("chosen").toBool());
        // Switching Sports off and on may move it to another place in the list, so the result is
        // compared with this copy as a set.
        const QStringList before = m_rig->profile.selectedCategories();
        click(u"category:Sports"_s);
        QTRY_VERIFY(!item(u"category:Sports"_s)->property("chosen").toBool());
        click(u"category:Sports"_s);
        QTRY_VERIFY(item(u"category:Sports"_s)->property("chosen").toBool());
        QCOMPARE(
            QSet<QString>(m_rig->profile.selectedCategories().cbegin(), m_rig->profile.selectedCategories().cend()),
            QSet<QString>(before.cbegin(), before.cend()));
        click(u"subPageBack"_s);
        QTRY_COMPARE(profileStack()->property("depth").toInt(), 1);

        click(u"regionTile"_s);
        QTRY_VERIFY(item(u"region:Latin America"_s));
        QVERIFY(item(u"region:Latin America"_s)->property("chosen").toBool());
        QVERIFY(!item(u"region:Europe"_s)->property("chosen").toBool());
        // Choosing a region closes its page, unlike the category page, which stays open for more
        // choices until the back button is tapped.
        click(u"region:Europe"_s);
        QTRY_COMPARE(m_rig->profile.preferredRegion(), u"Europe"_s);
        QTRY_COMPARE(profileStack()->property("depth").toInt(), 1);
        QTRY_COMPARE(tileValue(u"regionTile"_s), u"Europe"_s);
    }

    void notificationsSheet()
    {
        NotificationService &service = AppRoot::current().get<NotificationService>(); // the run's, as the tile's
        service.initialize();
        // Sets a known start, whatever the run's store holds. Below, switching off hides the rows
        // but keeps the items, so they can still be asked for isVisible().
        service.setMasterEnabled(true);
        show();
        QTRY_COMPARE(tileValue(u"notificationsTile"_s), u"On"_s);
        click(u"notificationsTile"_s);
        QTRY_VERIFY(item(u"notificationsSheet"_s));
        QTRY_VERIFY(item(u"notifDaily"_s)->isVisible());
        click(u"notifMasterSwitch"_s);
        QTRY_VERIFY(!service.masterEnabled());
        QTRY_VERIFY(!item(u"notifDaily"_s)->isVisible());
        QTRY_COMPARE(tileValue(u"notificationsTile"_s), u"Off"_s);
        click(u"notifMasterSwitch"_s);
        QTRY_VERIFY(item(u"notifHot"_s)->isVisible());
    }

    void appearanceTile()
    {
        show();
        const bool dark = AppRoot::current().theme().isDark();
        // The theme belongs to the run, so it is put back even when a check below fails and
        // returns early.
        const auto restore = qScopeGuard([dark] {
            if (AppRoot::current().theme().isDark() != dark)
                AppRoot::current().theme().toggle();
        });
        click(u"appearanceTile"_s);
        QTRY_COMPARE(AppRoot::current().theme().isDark(), !dark);
        // The tile names the theme now in use: starting from dark, the tap turns it light and the
        // tile reads "Light".
        QTRY_COMPARE(tileValue(u"appearanceTile"_s), dark ? u"Light"_s : u"Dark"_s);
    }
};

QTEST_MAIN(TestProfilePage)
#include "tst_profilepage.moc"
