/*
 * Drives one instance of the Main.qml window from a test through named items, mouse clicks and
 * keys. startRun() prepares the process once, then open() builds the engine, the window and a
 * small QML helper, and the other calls need that window. Clicks and presses first wait in
 * settle(), then poll for their target by objectName. enterAsGuest() chains such clicks up to a
 * loaded feed, which listenToFirstStory() then reads to find its card.
 */
#include "mainwindowdriver.h"
#include "main/approot.h"

#include "accessibilityaudit.h"
#include "uitestsupport.h"

#include "features/feed/feedbloc.h"
#include "features/feed/feedlistmodel.h"
#include "features/listening/playbackbloc.h"
#include "l10n/l10n.h"
#include "main/appsetup.h"
#include "main/startup.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace Qt::StringLiterals;

QString MainWindowDriver::startRun()
{
    // Controls describe themselves only while an assistive technology listens.
    if (const QString bus = AccessibilityAudit::joinAccessibilityBus(); !bus.isEmpty())
        return bus;
    setUpApplicationLook();
    // True for a variable that is unset as well as for one set to nothing.
    if (qEnvironmentVariableIsEmpty("TIDELARK_BACKEND_URL"))
        return u"no local backend: scripts/backend start, then source var/backend/env"_s;
    if (!startLocalBackendClient())
        return u"the backend client did not start"_s;
    return {};
}

// Constructor and destructor are defined here because the header only forward-declares the types
// its unique_ptr members delete.
MainWindowDriver::MainWindowDriver() = default;

MainWindowDriver::~MainWindowDriver()
{
    // The window's items go before the engine that made them.
    m_pages.reset();
    // Null when open() was never called or could not create the window.
    if (m_window)
        releaseFocus(*m_window); // as the program does when it quits
    m_window.reset();
    m_engine.reset();
}

bool MainWindowDriver::open()
{
    m_engine = makeEngine();
    AppRoot::current().get<L10n>().registerEngine(m_engine.get());
    QQmlComponent component(m_engine.get(), QUrl(u"qrc:/qt/qml/Tidelark/main/Main.qml"_s));
    m_window.reset(qobject_cast<QQuickWindow *>(component.create()));
    // QVERIFY2 returns without a value on failure, which a bool function cannot do, so it sits in
    // a lambda. That return leaves only the lambda, hence the second check below.
    [&] { QVERIFY2(m_window, qPrintable(component.errorString())); }();
    if (!m_window)
        return false;
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        return false;
    m_window->requestActivate();
    if (!QTest::qWaitForWindowActive(m_window.get()))
        return false;
    // Gives C++ a way to call the QML Navigator: back() invokes this object's function by name.
    m_pages.reset(createFromSource(*m_engine, "import QtQuick\nimport Tidelark\n"
                                              "QtObject { function back() { Navigator.pop() } }"));
    return m_pages != nullptr;
}

QQuickItem *MainWindowDriver::item(const QString &objectName) const
{
    return findItem(m_window.get(), objectName);
}

// Empty while there is no window, navigator or current page, so it can be polled during startup.
QString MainWindowDriver::pageName() const
{
    QObject *stack = m_window ? m_window->property("navigator").value<QObject *>() : nullptr;
    QObject *page = stack ? stack->property("currentItem").value<QObject *>() : nullptr;
    return page ? page->objectName() : QString();
}

// Looked up afresh on each call and null until the feed page exists; callers must check it.
FeedBloc *MainWindowDriver::feed() const
{
    QQuickItem *page = item(u"desktopFeedPage"_s);
    return page ? qvariant_cast<FeedBloc *>(page->property("bloc")) : nullptr;
}

// Needs an opened window. Returns false if the stack or a popup still moves when qWaitFor's
// default 5 seconds end; the mouse is moved either way.
bool MainWindowDriver::settle()
{
    QObject *stack = m_window->property("navigator").value<QObject *>();
    const bool still =
        QTest::qWaitFor([&] { return stack && !stack->property("busy").toBool() && !popupMoving(m_window.get()); });
    QTest::mouseMove(m_window.get(), QPoint(m_window->width() / 2, 1));
    return still;
}

bool MainWindowDriver::click(const QString &objectName)
{
    settle();
    // Finds the item again on every poll, so one created or replaced meanwhile is picked up. An
    // item still fading in at opacity 0.5 keeps the wait going; only its own opacity counts, not
    // its parents'.
    const auto ready = [&] {
        QQuickItem *target = item(objectName);
        return target && target->isVisible() && target->isEnabled() && target->opacity() > 0.99;
    };
    if (!QTest::qWaitFor(ready, 5000)) {
        [&] { QVERIFY2(false, qPrintable(u"not clickable: "_s + objectName)); }();
        return false;
    }
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centreOf(item(objectName)));
    QTest::mouseMove(m_window.get(), QPoint(m_window->width() / 2, 1));
    return true;
}

// Sends the key at once, without settle(), to whatever holds the focus.
void MainWindowDriver::key(int key, int modifiers)
{
    QTest::keyClick(m_window.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
}

bool MainWindowDriver::press(const QString &objectName)
{
    settle();
    const auto ready = [&] {
        QQuickItem *target = item(objectName);
        return target && target->isVisible() && target->isEnabled();
    };
    if (!QTest::qWaitFor(ready, 5000)) {
        [&] { QVERIFY2(false, qPrintable(u"cannot be pressed: "_s + objectName)); }();
        return false;
    }
    // The Tab reason makes Qt Quick Controls treat this as keyboard focus, so visualFocus is set
    // as after a real Tab.
    item(objectName)->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(m_window.get(), Qt::Key_Space);
    return true;
}

void MainWindowDriver::back()
{
    QMetaObject::invokeMethod(m_pages.get(), "back");
}

// visit runs while its page is still up and must come back to that page before returning, because
// the next click looks for a control there.
bool MainWindowDriver::enterAsGuest(const std::function<void(const QString &)> &visit)
{
    const auto reach = [&](const QString &page, int ms = 10000) {
        if (QTest::qWaitFor([&] { return pageName() == page; }, ms))
            return true;
        // Names both the page awaited and the one on top when time ran out.
        [&] { QVERIFY2(false, qPrintable(u"never reached "_s + page + u", on "_s + pageName())); }();
        return false;
    };
    const auto show = [&](const QString &page) {
        if (visit)
            visit(page);
    };
    if (!reach(u"onboardingPage"_s, 20000))
        return false;
    show(u"onboarding"_s);
    if (!click(u"onboardingSkip"_s) || !reach(u"loginPage"_s))
        return false;
    show(u"sign-in"_s);
    if (!click(u"exploreWithoutAccount"_s) || !reach(u"welcomePage"_s))
        return false;
    show(u"welcome: region and language"_s);
    if (!click(u"welcomeRegion_Europe"_s) || !click(u"welcomeContinue"_s))
        return false;
    for (const QString &category : {u"World News"_s, u"Technology & AI"_s, u"Science & Space"_s})
        if (!click(u"welcomeCategory_"_s + category))
            return false;
    show(u"welcome: topics"_s);
    if (!click(u"welcomeContinue"_s))
        return false;
    // The order of the tests matters: feed() is null until its page is built.
    const bool loaded = QTest::qWaitFor(
        [&] { return item(u"desktopMainScreen"_s) && feed() && feed()->status() == FeedBloc::Status::Loaded; }, 20000);
    [&] { QVERIFY2(loaded, "the desktop screen's feed never loaded"); }();
    return loaded;
}

bool MainWindowDriver::listenToFirstStory()
{
    FeedBloc *bloc = feed();
    const QList<FeedItem> stories = bloc ? bloc->items()->itemList() : QList<FeedItem>();
    if (stories.isEmpty()) {
        [&] { QVERIFY2(false, "the feed has no story to listen to"); }();
        return false;
    }
    // A first story with id "a1" gives "card_a1".
    const QString card = u"card_"_s + stories.first().id();
    // Searches inside that card only, so another card's listenButton cannot match.
    const auto button = [&] {
        QQuickItem *at = item(card);
        return at ? findItem(at, u"listenButton"_s) : nullptr;
    };
    settle();
    if (!QTest::qWaitFor([&] { return button() && button()->isVisible() && button()->opacity() > 0.99; }, 10000)) {
        [&] { QVERIFY2(false, qPrintable(u"no Listen button on "_s + card)); }();
        return false;
    }
    // From the keyboard, as the button may be scrolled out of view: its focus brings it back.
    button()->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(m_window.get(), Qt::Key_Space);
    // The key click does not wait for playback, so the state is polled for up to 20 seconds.
    const bool playing =
        QTest::qWaitFor([] { return AppRoot::current().playback().state().status == PlaybackStatus::Playing; }, 20000);
    [&] { QVERIFY2(playing, "the story never started"); }();
    return playing;
}
