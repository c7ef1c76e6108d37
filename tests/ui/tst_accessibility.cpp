// Every screen and dialog in the real window, as a screen reader and a keyboard meet them: each
// element a listener acts on has a role and a name, nothing takes only mouse clicks, Tab and
// Shift+Tab reach every control with a visible focus ring. The checks walk whatever each screen
// holds (accessibilityaudit.h); this test only brings the screens up, as a guest and as the demo
// account, against the local backend.
#include "accessibilityaudit.h"
#include "main/approot.h"
#include "mainwindowdriver.h"
#include "testsupport.h"
#include "uitestsupport.h"

#include "core/preferencestore.h"
#include "data/backend/supabaseclient.h"
#include "data/storage/onboardingprefs.h"
#include "features/feed/feedbloc.h"
#include "features/listening/playbackbloc.h"
#include "features/originals/originalsbloc.h"
#include "features/saved/savedbloc.h"
#include "features/segments/segmentsbloc.h"
#include "main/appsetup.h"
#include "theme/snackbar.h"
#include "theme/themebloc.h"

#include <QAccessible>
#include <QCoro/QCoroTask>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(TidelarkPlugin)

using namespace Qt::StringLiterals;

namespace {

// What a screen reader is told without moving its focus: the live announcer's name changes.
QStringList &spoken()
{
    static QStringList said;
    return said;
}

void listen(QAccessibleEvent *event)
{
    if (event->type() != QAccessible::NameChanged || !event->object()
        || event->object()->objectName() != u"liveAnnouncer"_s)
        return;
    if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(event->object()))
        spoken() << iface->text(QAccessible::Name);
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

    TempPreferences m_prefs;
    std::unique_ptr<MainWindowDriver> m_app;
    QStringList m_findings;
    QStringList m_screens;
    bool m_startedDark = true;

    QQuickItem *item(const QString &name) { return m_app->item(name); }
    QQuickWindow *window() { return m_app->window(); }
    bool popupOpen() { return AccessibilityAudit::reachableRoot(window()) != window()->contentItem(); }
    void check(const QString &screen)
    {
        m_app->settle();
        m_screens << screen;
        m_findings << AccessibilityAudit::audit(window(), screen);
    }
    void report()
    {
        for (const QString &line : std::as_const(m_findings))
            qWarning().noquote() << line;
        QVERIFY2(m_findings.isEmpty(),
                 qPrintable(u"\n"_s + m_findings.join(u'\n') + u"\n(screens: "_s + m_screens.join(u", "_s) + u')'));
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString failed = MainWindowDriver::startRun();
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        m_startedDark = AppRoot::current().theme().isDark();
    }
    void init()
    {
        m_findings.clear();
        m_screens.clear();
        m_app = std::make_unique<MainWindowDriver>();
    }
    void cleanup()
    {
        AppRoot::current().playback().cutPlaybackImmediate();
        m_app.reset();
        if (AppRoot::current().theme().isDark() != m_startedDark)
            AppRoot::current().theme().toggle();
        try {
            SupabaseClient &client = AppRoot::current().get<SupabaseClient>();
            if (client.currentSession())
                QCoro::waitFor(client.signOut());
        } catch (const std::exception &) {
            // Signed out either way.
        }
    }

    // The checks themselves: each fault of a small window is found, and a sound control passes.
    void auditFindsFaults_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("finding");
        QTest::newRow("sound button") << QByteArray("Button { text: 'Play'; FocusRing {} }") << QString();
        QTest::newRow("icon button without a name")
            << QByteArray("AbstractButton { width: 40; height: 40; FocusRing {} }") << u"no name"_s;
        QTest::newRow("mouse area alone")
            << QByteArray("Rectangle { width: 40; height: 40; MouseArea { anchors.fill: parent } }") << u"mouse only"_s;
        QTest::newRow("button Tab skips")
            << QByteArray("Button { text: 'Play'; focusPolicy: Qt.NoFocus }") << u"not reached by Tab"_s;
        QTest::newRow("focus without a ring") << QByteArray("Button { text: 'Play' }") << u"no focus ring"_s;
        // Qt 6.4 withholds every name of a password field from screen readers; not the app's doing.
        QTest::newRow("password field") << QByteArray(
            "TextField { echoMode: TextInput.Password; Accessible.name: 'Password' }")
                                        << QString();
        // Qt's own Tab order leaves a list after the entries built so far; ViewTabOrder
        // walks all of them in order.
        const QByteArray list =
            "ListView { id: list; width: 200; height: 120; model: 40; reuseItems: true; cacheBuffer: 0;"
            " delegate: Button { text: 'Story ' + index; FocusRing {} }";
        QTest::newRow("list left half-way") << list + " }" << u"Tab left"_s;
        QTest::newRow("list in order")
            << list
                   + " Shortcut { sequences: ViewTabOrder.forwardKeys; enabled: list.activeFocus;"
                     " onActivated: ViewTabOrder.step(list, true) }"
                     " Shortcut { sequences: ViewTabOrder.backwardKeys; enabled: list.activeFocus;"
                     " onActivated: ViewTabOrder.step(list, false) } }"
                     " Button { text: 'After'; FocusRing {} }"
            << QString();
        QTest::newRow("hidden faults do not count")
            << QByteArray("AbstractButton { visible: false; width: 40; height: 40 }") << QString();
    }
    void auditFindsFaults()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, finding);
        auto engine = makeEngine();
        std::unique_ptr<QObject> root(createFromSource(
            *engine,
            "import QtQuick\nimport QtQuick.Controls\nimport Tidelark\nWindow { width: 300; height: 200;"
            " visible: true\n Column { x: 20; y: 20; spacing: 10\n TextField { text: 'x'; Accessible.name: 'Name' }\n "
                + body + " } }"));
        auto *win = qobject_cast<QQuickWindow *>(root.get());
        QVERIFY(win);
        win->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(win));
        const QStringList found = AccessibilityAudit::audit(win, u"probe"_s);
        if (finding.isEmpty())
            QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
        else
            QVERIFY2(found.filter(finding).size() == 1, qPrintable(found.join(u'\n')));
    }

    // Enter presses the focused button as Space does, once; not with a modifier, not a
    // disabled one.
    void enterPressesButtons_data()
    {
        QTest::addColumn<QByteArray>("control");
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("clicks");
        const Qt::KeyboardModifiers none;
        QTest::newRow("button, Return") << QByteArray("Button {") << int(Qt::Key_Return) << none << 1;
        QTest::newRow("button, keypad Enter")
            << QByteArray("Button {") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 1;
        QTest::newRow("button, Space") << QByteArray("Button {") << int(Qt::Key_Space) << none << 1;
        QTest::newRow("button, Ctrl+Return")
            << QByteArray("Button {") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier) << 0;
        QTest::newRow("check box, Return") << QByteArray("CheckBox {") << int(Qt::Key_Return) << none << 1;
        QTest::newRow("disabled button, Return")
            << QByteArray("Button { enabled: false;") << int(Qt::Key_Return) << none << 0;
    }
    void enterPressesButtons()
    {
        QFETCH(QByteArray, control);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, clicks);
        auto engine = makeEngine();
        std::unique_ptr<QObject> root(createFromSource(
            *engine, "import QtQuick\nimport QtQuick.Controls\nWindow { id: window; property int clicks: 0;"
                     " width: 300; height: 200; visible: true\n "
                         + control + " text: 'Go'; focus: true; onClicked: window.clicks++ } }"));
        auto *win = qobject_cast<QQuickWindow *>(root.get());
        QVERIFY(win);
        win->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(win));
        QTest::keyClick(win, Qt::Key(key), modifiers);
        QCOMPARE(win->property("clicks").toInt(), clicks);
    }

    // Tab from before a list lands on its first entry, Shift+Tab from after it on its last, not on
    // whichever entry the list built first or last.
    void tabEntersListsInOrder_data()
    {
        QTest::addColumn<int>("scrolledTo");
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("lands");
        const Qt::KeyboardModifiers none;
        QTest::newRow("Tab, at the top") << 0 << u"before"_s << int(Qt::Key_Tab) << none << u"story_0"_s;
        QTest::newRow("Tab, scrolled") << 20 << u"before"_s << int(Qt::Key_Tab) << none << u"story_0"_s;
        QTest::newRow("Shift+Tab, at the top") << 0 << u"after"_s << int(Qt::Key_Backtab) << none << u"story_39"_s;
        QTest::newRow("Shift+Tab, scrolled")
            << 20 << u"after"_s << int(Qt::Key_Backtab) << Qt::KeyboardModifiers(Qt::ShiftModifier) << u"story_39"_s;
        QTest::newRow("Shift with Tab, scrolled")
            << 30 << u"after"_s << int(Qt::Key_Tab) << Qt::KeyboardModifiers(Qt::ShiftModifier) << u"story_39"_s;
    }
    void tabEntersListsInOrder()
    {
        QFETCH(int, scrolledTo);
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, lands);
        auto engine = makeEngine();
        std::unique_ptr<QObject> root(createFromSource(
            *engine, "import QtQuick\nimport QtQuick.Controls\nimport Tidelark\nWindow { width: 300; height: 300;"
                     " visible: true\n Column { x: 20; y: 20\n Button { objectName: 'before'; text: 'Before' }\n"
                     " ListView { id: list; objectName: 'list'; width: 200; height: 120; model: 40; reuseItems: true;"
                     " cacheBuffer: 0; delegate: Button { objectName: 'story_' + index; text: 'Story ' + index;"
                     " height: 30 }\n Shortcut { sequences: ViewTabOrder.forwardKeys; enabled: list.activeFocus;"
                     " onActivated: ViewTabOrder.step(list, true) }\n Shortcut { sequences: ViewTabOrder.backwardKeys;"
                     " enabled: list.activeFocus; onActivated: ViewTabOrder.step(list, false) }\n"
                     " function enterByTab(forward) { return ViewTabOrder.enter(list, forward); } }\n"
                     " Button { objectName: 'after'; text: 'After' } } }"));
        auto *win = qobject_cast<QQuickWindow *>(root.get());
        QVERIFY(win);
        win->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(win));
        auto *list = win->findChild<QQuickItem *>(u"list"_s);
        QVERIFY(list);
        // Down and back, so the list reuses its entries out of order.
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, scrolledTo), Q_ARG(int, 0 /* Beginning */));
        QTRY_COMPARE(list->property("contentY").toReal(), 30.0 * scrolledTo);
        win->findChild<QQuickItem *>(from)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(win, Qt::Key(key), modifiers);
        QQuickItem *focus = win->activeFocusItem();
        QVERIFY(focus);
        QCOMPARE(focus->objectName(), lands);
        // Scrolled into view.
        const QRectF shown = focus->mapRectToItem(list, QRectF(0, 0, focus->width(), focus->height()));
        QVERIFY2(shown.top() >= 0 && shown.bottom() <= list->height(), qPrintable(QDebug::toString(shown)));
    }

    // First start: the pages before the feed and their dialogs, then the desktop screen and
    // the profile as a guest.
    void guestScreens()
    {
        QVERIFY(m_app->open());
        QVERIFY(m_app->enterAsGuest([this](const QString &page) {
            check(page);
            if (page == u"sign-in"_s) {
                m_app->click(u"loginForgot"_s);
                QTRY_VERIFY(popupOpen());
                check(u"forgotten password dialog"_s);
                m_app->key(Qt::Key_Escape);
                QTRY_VERIFY(!popupOpen());
                m_app->click(u"loginSignUp"_s);
                QTRY_COMPARE(m_app->pageName(), u"registerPage"_s);
                check(u"registration"_s);
                m_app->back();
                QTRY_COMPARE(m_app->pageName(), u"loginPage"_s);
            }
        }));
        check(u"desktop screen, guest"_s);
        QVERIFY(m_app->click(u"dockSettings"_s));
        QTRY_VERIFY(item(u"profilePage"_s));
        check(u"profile, guest"_s);
        report();
    }

    // The demo account's screens: the feed with a story in the reader and playing, the
    // originals, the full player, the profile, its sheets and pages, in both themes. Only looks:
    // nothing of the account is changed.
    void signedInScreens()
    {
        OnboardingPrefs(AppRoot::current().get<PreferenceStore>()).markSeen();
        QVERIFY(m_app->open());
        QTRY_VERIFY_WITH_TIMEOUT(m_app->pageName() == u"loginPage"_s || item(u"desktopMainScreen"_s), 20000);
        if (m_app->pageName() != u"loginPage"_s) {
            QVERIFY(m_app->click(u"dockSettings"_s));
            QVERIFY(m_app->click(u"guestLogin"_s));
            QTRY_COMPARE(m_app->pageName(), u"loginPage"_s);
        }
        const QString email = qEnvironmentVariable("TIDELARK_DEMO_EMAIL", u"demo@tidelark.local"_s);
        const QString password = qEnvironmentVariable("TIDELARK_DEMO_PASSWORD", u"tidelark-demo-2026"_s);
        item(u"loginEmail"_s)->setProperty("text", email);
        item(u"loginPassword"_s)->setProperty("text", password);
        QVERIFY(m_app->click(u"loginSubmit"_s));
        QTRY_VERIFY_WITH_TIMEOUT(item(u"desktopMainScreen"_s) && m_app->pageName() != u"loginPage"_s, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(m_app->feed() && m_app->feed()->status() == FeedBloc::Status::Loaded, 20000);
        // The desktop screen with the day's digest filled (the demo's saves are dated to the
        // day the backend serves).
        QQuickItem *digest = item(u"digestColumn"_s);
        QVERIFY(digest);
        QObject *digestView = digest->property("controller").value<QObject *>();
        QTRY_VERIFY2_WITH_TIMEOUT(digest->property("status").toInt() == int(SavedBloc::Status::Loaded)
                                      && digestView->property("count").toInt() > 0,
                                  "the demo account's digest of the day never filled", 20000);
        check(u"desktop screen, signed in"_s);

        // The segments column, from the keyboard.
        QVERIFY(m_app->press(u"leftSwitch_1"_s));
        QTRY_VERIFY_WITH_TIMEOUT(item(u"segmentsPage"_s)
                                     && item(u"segmentsPage"_s)->property("status").toInt()
                                            == int(SegmentsBloc::Status::Loaded),
                                 20000);
        check(u"segments column"_s);
        QVERIFY(m_app->press(u"leftSwitch_0"_s));

        // The originals column in place of the feed.
        QVERIFY(m_app->press(u"centerSwitch_1"_s));
        const auto originals = [this] {
            QQuickItem *loader = item(u"desktopOriginalsPage"_s);
            return loader ? loader->property("item").value<QQuickItem *>() : nullptr;
        };
        QTRY_VERIFY_WITH_TIMEOUT(
            originals() && originals()->property("status").toInt() == int(OriginalsBloc::Status::Loaded), 20000);
        check(u"originals column"_s);
        QVERIFY(m_app->press(u"centerSwitch_0"_s));

        // The digest's calendar; Escape closes it.
        QVERIFY(m_app->click(u"datePill"_s));
        QTRY_VERIFY(item(u"digestCalendar"_s) && popupOpen());
        check(u"digest calendar"_s);
        m_app->key(Qt::Key_Escape);
        QTRY_VERIFY(!popupOpen());

        // A saved story's share sheet; Escape closes it, and the screens after it still work.
        QVERIFY(m_app->click(u"savedShare"_s));
        QTRY_VERIFY(item(u"shareCopyLink"_s) && popupOpen());
        check(u"share sheet"_s);
        m_app->key(Qt::Key_Escape);
        QTRY_VERIFY(!popupOpen());

        // A story in the reader, playing; the screen reader is told, as it is of a pause and
        // of a message bar.
        spoken().clear();
        const QAccessible::UpdateHandler before = QAccessible::installUpdateHandler(listen);
        const auto restoreHandler = qScopeGuard([before] { QAccessible::installUpdateHandler(before); });
        QVERIFY(m_app->listenToFirstStory());
        PlaybackBloc &playback = AppRoot::current().playback();
        QTRY_VERIFY(spoken().contains(u"Playing: "_s + playback.state().title));
        playback.togglePlayPause();
        QTRY_COMPARE(spoken().last(), u"Paused"_s);
        playback.togglePlayPause();
        QTRY_COMPARE(spoken().last(), u"Playing: "_s + playback.state().title);
        AppRoot::current().get<SnackBar>().showError(u"Could not load the feed"_s);
        QTRY_COMPARE(spoken().last(), u"Could not load the feed"_s);
        AppRoot::current().get<SnackBar>().hide();
        m_app->key(Qt::Key_P, Qt::ControlModifier);
        QTRY_VERIFY(item(u"closePlayer"_s));
        check(u"full player"_s);
        m_app->key(Qt::Key_Escape);
        QTRY_VERIFY(!item(u"closePlayer"_s));

        // The profile and its sheets; Escape closes each.
        QVERIFY(m_app->click(u"dockSettings"_s));
        QTRY_VERIFY_WITH_TIMEOUT(item(u"authorizationSection"_s), 10000);
        check(u"profile"_s);
        saveScreenshot(window(), u"focus-ring-dark.png"_s); // with TIDELARK_SCREENSHOT_DIR set
        for (const QString &tile : {u"notificationsTile"_s, u"musicTile"_s}) {
            QQuickItem *profile = AccessibilityAudit::reachableRoot(window());
            scrollIntoView(item(u"profileScroller"_s), item(tile));
            QVERIFY(m_app->click(tile));
            QTRY_VERIFY(AccessibilityAudit::reachableRoot(window()) != profile);
            check(tile);
            m_app->key(Qt::Key_Escape);
            QTRY_COMPARE(AccessibilityAudit::reachableRoot(window()), profile);
        }
        // Its pages: the listener's card, favourite categories, region.
        for (const QString &opener : {u"profileEditButton"_s, u"categoriesTile"_s, u"regionTile"_s}) {
            scrollIntoView(item(u"profileScroller"_s), item(opener));
            QVERIFY(m_app->click(opener));
            QObject *stack = item(u"profilePage"_s)->property("stack").value<QObject *>();
            QTRY_COMPARE(stack->property("depth").toInt(), 2);
            QTRY_VERIFY(!stack->property("busy").toBool());
            check(opener);
            QVERIFY(m_app->click(u"subPageBack"_s));
            QTRY_COMPARE(stack->property("depth").toInt(), 1);
            QTRY_VERIFY(!stack->property("busy").toBool());
        }
        // The other theme.
        AppRoot::current().theme().toggle();
        check(u"profile, light theme"_s);
        saveScreenshot(window(), u"focus-ring-light.png"_s);
        report();
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
