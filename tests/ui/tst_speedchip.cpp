// The narration speed chip of the dock and the full player, the [ and ] keys, and the time
// labels, which show real (speed-adjusted) time while the timeline and seeking stay in story time.
#include "listeningrig.h"
#include "main/approot.h"
#include "testsupport.h"
#include "uitestsupport.h"

#include "core/preferencestore.h"
#include "data/storage/audiosettingsprefs.h"
#include "features/listening/playerrules.h"
#include "l10n/l10n.h"

#include <QDir>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

// Links in the plugin of the Tidelark module, which the scenes built by show() import.
Q_IMPORT_QML_PLUGIN(TidelarkPlugin)

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Each test calls playAt() first and show() second. The screens find the listening controller
// through the application root, so it has to be registered there before any QML is created. Checks
// then compare the rig's controller, player and preferences with what the screens display.
class TestSpeedChip : public QObject
{
    Q_OBJECT

    TempPreferences m_prefs; // the run's store for the whole test
    std::unique_ptr<PlaybackRig> m_rig;
    std::unique_ptr<AppRoot> m_appRoot;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QObject> m_root;

    // A 60 s story on fake players as the run's listening controller, 30 s in and paused, at speed.
    void playAt(double speed, const FeedItem &item = story(u"s1"_s))
    {
        m_rig = std::make_unique<PlaybackRig>();
        // make_unique would build the new root before the assignment destroyed the old one, so the
        // old one is dropped first and the two don't overlap.
        m_appRoot.reset();
        m_appRoot = std::make_unique<AppRoot>();
        m_appRoot->use(*m_rig->bloc);
        // Length and speed are set before the story is added, so playback starts with both.
        m_rig->voice->defaultLength = 60s;
        m_rig->bloc->setSpeed(speed);
        m_rig->add(playStory(item));
        // Three seconds of rig time let the narration get going. Pausing before the seek keeps the
        // position at exactly 30 s, and each 10 ms step gives the rig time to handle the event
        // just added.
        m_rig->advance(3s);
        m_rig->add(PausePlayback{});
        m_rig->advance(10ms);
        m_rig->add(SeekPlayback{30s});
        m_rig->advance(10ms);
    }
    // Wraps the body in a window of 1100 by 760. The result is null when the root is not a window,
    // so callers verify it.
    QQuickWindow *show(const QByteArray &body)
    {
        m_engine = makeEngine();
        m_root.reset(createFromSource(*m_engine, "import QtQuick\nimport Tidelark\nWindow { width: 1100; height: "
                                                 "760; visible: true\n"
                                                     + body + "\n}"));
        auto *window = qobject_cast<QQuickWindow *>(m_root.get());
        if (window) {
            // Key presses and active focus depend on an active window. A window that doesn't
            // become active in time is not reported here.
            window->requestActivate();
            (void)QTest::qWaitForWindowActive(window);
        }
        return window;
    }
    QQuickWindow *window() const { return qobject_cast<QQuickWindow *>(m_root.get()); }
    QQuickItem *item(const QString &name) const { return findItem(m_root.get(), name); }
    // A missing item gives a text such as "<no dockElapsed>", so the comparison fails with the
    // name in its message.
    QString text(const QString &name) const
    {
        QQuickItem *found = item(name);
        return found ? found->property("text").toString() : u"<no %1>"_s.arg(name);
    }
    void click(QQuickItem *target) { QTest::mouseClick(window(), Qt::LeftButton, {}, centreOf(target)); }

private Q_SLOTS:
    void initTestCase() { AppRoot::current().get<L10n>().setLocale(QLocale(u"en"_s)); }
    void cleanup()
    {
        m_root.reset(); // the screens go before the controller they use
        m_engine.reset();
        m_appRoot.reset();
        m_rig.reset();
        // The language test changes the locale, so English is put back for the tests that follow.
        AppRoot::current().get<L10n>().setLocale(QLocale(u"en"_s));
    }

    // The keys move in steps of 0.25 and stop at 0.75 and 2, unlike a click on the chip, which
    // wraps round. These speeds are exact in binary, so they can be compared directly.
    void keysStepTheSpeed_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("typing");
        QTest::addColumn<double>("to");
        QTest::newRow("] from 1x") << 1.0 << int(Qt::Key_BracketRight) << false << 1.25;
        QTest::newRow("[ from 1x") << 1.0 << int(Qt::Key_BracketLeft) << false << 0.75;
        QTest::newRow("] at 2x stays") << 2.0 << int(Qt::Key_BracketRight) << false << 2.0;
        QTest::newRow("[ at 0.75x stays") << 0.75 << int(Qt::Key_BracketLeft) << false << 0.75;
        QTest::newRow("[ from 1.75x") << 1.75 << int(Qt::Key_BracketLeft) << false << 1.5;
        QTest::newRow("] while typing") << 1.0 << int(Qt::Key_BracketRight) << true << 1.0;
    }
    void keysStepTheSpeed()
    {
        QFETCH(double, from);
        QFETCH(int, key);
        QFETCH(bool, typing);
        QFETCH(double, to);
        playAt(from);
        QVERIFY(show("Column { anchors.fill: parent\n"
                     "  TextInput { objectName: 'field'; width: 300; height: 24 }\n"
                     "  DesktopDock { width: parent.width; height: 88 } }"));
        // With the focus in a text field, the bracket is typed text and must leave the speed
        // alone.
        if (typing) {
            item(u"field"_s)->forceActiveFocus();
            QVERIFY(item(u"field"_s)->hasActiveFocus());
        }
        QTest::keyClick(window(), Qt::Key(key));
        // One key press has to reach four places: the controller, the voice player, the chip's
        // label and the store. A store without an entry counts as 1×.
        QCOMPARE(m_rig->bloc->speed(), to);
        QCOMPARE(m_rig->voice->playbackRate(), to);
        QCOMPARE(text(u"speedChipLabel"_s), PlayerRules::speedLabel(to));
        QCOMPARE(m_rig->prefs.store().getDouble(u"narration_speed"_s).value_or(1.0), to);
    }

    void chipCyclesAndTheMenuPicks()
    {
        playAt(1.0);
        QVERIFY(show("DesktopDock { width: parent.width; height: 88; anchors.bottom: parent.bottom }"));
        QQuickItem *cycle = item(u"speedChipCycle"_s);
        QVERIFY(cycle);
        QStringList seen;
        // There are six speeds, so six clicks from 1× pass through all of them, wrap from 2× to
        // 0.75× and end at the start.
        for (int i = 0; i < 6; ++i) {
            click(cycle);
            seen << text(u"speedChipLabel"_s);
        }
        QCOMPARE(seen, (QStringList{u"1.25×"_s, u"1.5×"_s, u"1.75×"_s, u"2×"_s, u"0.75×"_s, u"1×"_s}));

        click(item(u"speedChipMenu"_s));
        QObject *menu = m_root->findChild<QObject *>(u"speedMenu"_s);
        QVERIFY(menu);
        QTRY_VERIFY(menu->property("opened").toBool());
        // The pointer is guarded because the option is read again after the menu has closed, when
        // it might have been destroyed.
        QPointer<QQuickItem> option = item(u"speedOption1.5×"_s);
        QVERIFY(option);
        // An option without a width has no useful centre to click, so the layout is awaited too.
        QTRY_VERIFY(option->isVisible() && option->width() > 0);
        click(option);
        QCOMPARE(m_rig->bloc->speed(), 1.5);
        QCOMPARE(AudioSettingsPrefs(m_rig->prefs.store()).narrationSpeed(), 1.5);
        QTRY_VERIFY(!menu->property("opened").toBool());
        QVERIFY(option && option->property("checked").toBool()); // the list shows the choice
    }

    // 30 s into a 60 s story: the labels show how long that took and how long the rest takes.
    void labelsShowRealTime_data()
    {
        // Shown time is story time divided by speed. At 1.5× the 30 s played become 0:20 and the
        // 60 s length becomes 00:40; at 0.75× they become 0:40 and 01:20. The dock counts down
        // what remains, while the player shows the whole length and pads the minutes.
        QTest::addColumn<double>("speed");
        QTest::addColumn<QString>("elapsed");
        QTest::addColumn<QString>("remaining");
        QTest::addColumn<QString>("playerPosition");
        QTest::addColumn<QString>("playerDuration");
        QTest::newRow("1x") << 1.0 << u"0:30"_s << u"-0:30"_s << u"00:30"_s << u"01:00"_s;
        QTest::newRow("2x") << 2.0 << u"0:15"_s << u"-0:15"_s << u"00:15"_s << u"00:30"_s;
        QTest::newRow("1.5x") << 1.5 << u"0:20"_s << u"-0:20"_s << u"00:20"_s << u"00:40"_s;
        QTest::newRow("0.75x") << 0.75 << u"0:40"_s << u"-0:40"_s << u"00:40"_s << u"01:20"_s;
    }
    void labelsShowRealTime()
    {
        QFETCH(double, speed);
        QFETCH(QString, elapsed);
        QFETCH(QString, remaining);
        QFETCH(QString, playerPosition);
        QFETCH(QString, playerDuration);
        playAt(speed);
        // Confirms the story position is the same at each speed, so the labels can differ only
        // through the speed.
        QCOMPARE(m_rig->state().position, 30000ms);
        QVERIFY(show("Row { anchors.fill: parent\n"
                     "  DesktopDock { width: 1100; height: 88 }\n"
                     "  FullPlayerPage { width: 480; height: 760 } }"));
        QCOMPARE(text(u"dockElapsed"_s), elapsed);
        QCOMPARE(text(u"dockRemaining"_s), remaining);
        QCOMPARE(text(u"playerPosition"_s), playerPosition);
        QCOMPARE(text(u"playerDuration"_s), playerDuration);
        // The timeline stays in story time: halfway through the story.
        QCOMPARE(item(u"dockTimeline"_s)->property("value").toDouble(), 0.5);
        // Both the dock and the player contain a speedChipLabel, so the search is limited to the
        // player's chip.
        QCOMPARE(item(u"playerSpeed"_s)->findChild<QQuickItem *>(u"speedChipLabel"_s)->property("text").toString(),
                 PlayerRules::speedLabel(speed));
    }

    // With TIDELARK_SCREENSHOT_DIR set (under Xvfb): the full player above the dock at 1.5x,
    // the dock's speed menu open.
    void pictureOfTheChips()
    {
        // Without the directory the test still opens the menu and checks it; only the picture is
        // skipped.
        const QString dir = qEnvironmentVariable("TIDELARK_SCREENSHOT_DIR");
        QJsonObject row;
        row.insert(u"id"_s, u"harbour"_s);
        row.insert(u"title"_s, u"Harbour festival opens with record crowds on the coast"_s);
        row.insert(u"source_name"_s, u"Coastal Wire"_s);
        row.insert(u"audio_url_en"_s, narrationUrl(u"harbour"_s));
        playAt(1.5, FeedItem::fromArticle(Article::fromMap(row), u"en"_s));
        m_rig->add(ResumePlayback{});
        m_rig->advance(10ms);
        QVERIFY(show("Rectangle { anchors.fill: parent; color: Theme.pageBackground\n"
                     "  FullPlayerPage { width: parent.width; height: parent.height - 96 }\n"
                     "  DesktopDock { width: parent.width; height: 88; anchors.bottom: parent.bottom } }"));
        window()->resize(1300, 820);
        // Two chips are on screen here, so the lookup starts from the dock's own.
        click(findItem(item(u"dockSpeed"_s), u"speedChipMenu"_s));
        QObject *menu = item(u"dockSpeed"_s)->findChild<QObject *>(u"speedMenu"_s);
        QTRY_VERIFY(menu && menu->property("opened").toBool());
        if (dir.isEmpty())
            return;
        // This is real waiting time, not time on the rig's clock.
        QTest::qWait(600); // the menu's opening transition
        QDir().mkpath(dir);
        QVERIFY(window()->grabWindow().save(dir + u"/speed.png"_s));
    }

    // The cycle button's name includes the current speed, so the expected texts depend on the 1.5
    // given to playAt().
    void accessibleNamesInEveryLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("cycleName");
        QTest::addColumn<QString>("menuName");
        QTest::newRow("en") << u"en"_s << u"Narration speed 1.5×"_s << u"Choose narration speed"_s;
        QTest::newRow("es") << u"es"_s << u"Velocidad de narración 1.5×"_s << u"Elegir la velocidad de narración"_s;
        QTest::newRow("uk") << u"uk"_s << u"Швидкість озвучення 1.5×"_s << u"Вибрати швидкість озвучення"_s;
    }
    void accessibleNamesInEveryLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, cycleName);
        QFETCH(QString, menuName);
        playAt(1.5);
        // Set after playAt(), which makes a new application root, and before show(), so the dock
        // is built in this language.
        AppRoot::current().get<L10n>().setLocale(QLocale(language));
        QVERIFY(show("DesktopDock { width: parent.width; height: 88 }"));
        // Accessible.name is an attached property, which a plain property() call can't read.
        // QQmlProperty needs the item's QML context to resolve the Accessible type. A missing item
        // gives an empty string, which matches none of the expected names.
        const auto accessibleName = [this](const QString &name) {
            QQuickItem *target = item(name);
            return target ? QQmlProperty(target, u"Accessible.name"_s, qmlContext(target)).read().toString()
                          : QString();
        };
        QCOMPARE(accessibleName(u"speedChipCycle"_s), cycleName);
        QCOMPARE(accessibleName(u"speedChipMenu"_s), menuName);
    }
};

QTEST_MAIN(TestSpeedChip)
#include "tst_speedchip.moc"
