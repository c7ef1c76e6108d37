/*
 * Checks the playback, feed, originals and reader screens, together with the plain rules behind
 * them. The rule tests call PlayerRules and StoryActions directly with table rows; the screen
 * tests place a QML snippet in a window through show(), on playback or feed controllers that run
 * on fakes and virtual time. Time moves when a test advances it, so limits of ten or fifteen
 * seconds are checked exactly and without waiting. One preference file serves the whole run, hence
 * init() removes the saved volumes and tests that need a fresh story use ids of their own.
 * Controllers local to a test must outlive the page, so some tests call cleanup() from a scope
 * guard before those controllers go.
 */
#include "listeningrig.h"
#include "main/approot.h"
#include "playingrig.h"
#include "testsupport.h"
#include "uitestsupport.h"

#include "core/preferencestore.h"
#include "data/models/article.h"
#include "data/storage/articlereadtracker.h"
#include "fakes/fakecontentrepository.h"
#include "features/feed/feedbloc.h"
#include "features/feed/feedpagecontroller.h"
#include "features/feed/storyactions.h"
#include "features/listening/dockcontroller.h"
#include "features/listening/playerrules.h"
#include "features/listening/sleeptimer.h"
#include "features/originals/originalsbloc.h"
#include "features/profile/languagebloc.h"
#include "l10n/l10n.h"
#include "platform/linkopener.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

// Pulls the statically linked QML module into this executable; without it the linker may drop the
// module and the snippets could not import Tidelark.
Q_IMPORT_QML_PLUGIN(TidelarkPlugin)

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The body lands inside the Window element, so it may hold child items as well as properties,
// functions and handlers of the window. Types from modules other than QtQuick and Tidelark need an
// import of their own.
QByteArray windowWith(const QByteArray &body)
{
    return "import QtQuick\nimport Tidelark\nWindow { width: 900; height: 700; visible: true\n" + body + "\n}";
}

} // namespace

// Each test builds its own playback or content fakes, while the preferences and the services
// reached through AppRoot may carry state from one test to the next. Tests that change the
// language or the sleep timer therefore put them back.
class TestScreens : public QObject
{
    Q_OBJECT

    // The run's preference file for the whole test: the read tracker and the language
    // controller keep the store they first see.
    TempPreferences m_prefs;
    std::unique_ptr<QQmlEngine> m_engine;
    // Declared after the engine and so destroyed before it, as the QML objects need their engine
    // to the end.
    std::unique_ptr<QObject> m_root;

    // Call it with no window left from before: the engine is replaced first, and an old root would
    // then outlive its engine. Gives null when the snippet fails to load or its root is no window,
    // so callers wrap it in QVERIFY or check the pointer.
    QQuickWindow *show(const QByteArray &body)
    {
        m_engine = makeEngine();
        m_root.reset(createFromSource(*m_engine, windowWith(body)));
        auto *window = qobject_cast<QQuickWindow *>(m_root.get());
        if (window)
            (void)QTest::qWaitForWindowExposed(window);
        return window;
    }
    QQuickItem *item(const QString &name) { return findItem(m_root.get(), name); }
    // Clicks at once, without waiting for movement or scrolling; the target has to be in place and
    // inside the window already.
    void click(const QString &name)
    {
        QQuickItem *target = item(name);
        QVERIFY2(target, qPrintable(name));
        QTest::mouseClick(qobject_cast<QQuickWindow *>(m_root.get()), Qt::LeftButton, {}, centreOf(target));
    }

private Q_SLOTS:
    // refreshIndicator() builds its listening progress and its feed controller on s_shared, so it
    // has to point to this store before the tests start.
    void initTestCase() { s_shared = &m_prefs.store(); }
    // restoredVolumes() and muteAndUnmute() write to the shared store. Removing both keys makes
    // "nothing saved" true again, whichever test ran before.
    void init()
    {
        m_prefs.store().remove(QString::fromLatin1(DockController::kMasterVolumeKey));
        m_prefs.store().remove(u"bgm_volume"_s);
    }
    // Root before engine. Some tests also run this early from a scope guard; the later call by the
    // test framework then finds empty pointers and does nothing.
    void cleanup()
    {
        m_root.reset();
        m_engine.reset();
    }

    // The dock time puts hours in front when there are some, while the player time drops them:
    // 3725000 ms are 3725 s, shown as 1:02:05 and as 02:05. Parts of a second are cut off, not
    // rounded, so 59999 ms read 0:59, and a negative time reads as zero.
    void dockTimeFormat_data()
    {
        QTest::addColumn<double>("ms");
        QTest::addColumn<QString>("dock");
        QTest::addColumn<QString>("player");
        QTest::newRow("hour and five seconds") << 3605000.0 << u"1:00:05"_s << u"00:05"_s;
        QTest::newRow("65 seconds") << 65000.0 << u"1:05"_s << u"01:05"_s;
        QTest::newRow("1 h 2 min 5 s") << 3725000.0 << u"1:02:05"_s << u"02:05"_s;
        QTest::newRow("7 min 5 s") << 425000.0 << u"7:05"_s << u"07:05"_s;
        QTest::newRow("negative") << -4000.0 << u"0:00"_s << u"00:00"_s;
        QTest::newRow("just under a minute") << 59999.0 << u"0:59"_s << u"00:59"_s;
    }
    void dockTimeFormat()
    {
        QFETCH(double, ms);
        QFETCH(QString, dock);
        QFETCH(QString, player);
        QCOMPARE(PlayerRules::dockTime(ms), dock);
        QCOMPARE(PlayerRules::playerTime(ms), player);
    }

    // The fraction is kept within 0 and 1, but the elapsed time may run past the end: 70000 of
    // 60000 ms gives 1.0 and 1:10, with nothing remaining. A duration of zero gives the fraction 0
    // instead of a division by zero, and seeking is off.
    void timeline_data()
    {
        QTest::addColumn<double>("position");
        QTest::addColumn<double>("duration");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("elapsed");
        QTest::addColumn<QString>("remaining");
        QTest::addColumn<bool>("seekable");
        QTest::newRow("half way") << 30000.0 << 60000.0 << 0.5 << u"0:30"_s << u"-0:30"_s << true;
        QTest::newRow("past the end") << 70000.0 << 60000.0 << 1.0 << u"1:10"_s << u"-0:00"_s << true;
        QTest::newRow("no duration") << 5000.0 << 0.0 << 0.0 << u"0:05"_s << u"-0:00"_s << false;
        QTest::newRow("before the start") << -300.0 << 60000.0 << 0.0 << u"0:00"_s << u"-1:00"_s << true;
    }
    void timeline()
    {
        QFETCH(double, position);
        QFETCH(double, duration);
        QFETCH(double, fraction);
        QFETCH(QString, elapsed);
        QFETCH(QString, remaining);
        QFETCH(bool, seekable);
        QCOMPARE(PlayerRules::timelineFraction(position, duration), fraction);
        QCOMPARE(PlayerRules::dockTime(position), elapsed);
        // The minus sign is added here, not by dockTime(), which turns negative values into 0:00.
        // remainingMs() therefore has to return a positive amount, 30000 for the half-way row.
        QCOMPARE(u"-"_s + PlayerRules::dockTime(PlayerRules::remainingMs(position, duration)), remaining);
        QCOMPARE(PlayerRules::canSeek(true, duration), seekable);
        // The first argument can forbid seeking by itself, even where the duration would allow it.
        QVERIFY(!PlayerRules::canSeek(false, duration));
    }

    // The target is rounded to whole milliseconds: 0.33333 of 1000 is 333.33 and becomes 333, and
    // 0.6667 of 1000 is 666.7 and becomes 667. The full fraction has to land on the duration
    // itself.
    void seekRounding_data()
    {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<double>("duration");
        QTest::addColumn<double>("target");
        QTest::newRow("rounds down") << 0.33333 << 1000.0 << 333.0;
        QTest::newRow("rounds up") << 0.6667 << 1000.0 << 667.0;
        QTest::newRow("end") << 1.0 << 61234.0 << 61234.0;
    }
    void seekRounding()
    {
        QFETCH(double, fraction);
        QFETCH(double, duration);
        QFETCH(double, target);
        QCOMPARE(PlayerRules::seekTarget(fraction, duration), target);
    }

    // Positions count from 0 and the counter from 1, so position 1 of 3 reads "2 / 3". Lengths 0
    // and 1 have no counter and neither button. The bar's form is tighter and ends in a bullet and
    // a blank, ready for text to follow it.
    void transportRules_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("previous");
        QTest::addColumn<bool>("next");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<QString>("barCounter");
        QTest::newRow("single story") << 0 << 0 << false << false << QString() << QString();
        QTest::newRow("single-item queue") << 0 << 1 << false << false << QString() << QString();
        QTest::newRow("first of three") << 0 << 3 << false << true << u"1 / 3"_s << u"1/3 • "_s;
        QTest::newRow("middle of three") << 1 << 3 << true << true << u"2 / 3"_s << u"2/3 • "_s;
        QTest::newRow("last of three") << 2 << 3 << true << false << u"3 / 3"_s << u"3/3 • "_s;
    }
    void transportRules()
    {
        QFETCH(int, position);
        QFETCH(int, length);
        QFETCH(bool, previous);
        QFETCH(bool, next);
        QFETCH(QString, counter);
        QFETCH(QString, barCounter);
        QCOMPARE(PlayerRules::previousEnabled(position, length), previous);
        QCOMPARE(PlayerRules::nextEnabled(position, length), next);
        QCOMPARE(PlayerRules::queueCounter(position, length, false), counter);
        QCOMPARE(PlayerRules::queueCounter(position, length, true), barCounter);
    }

    // The dock on a single playing story: transport on, queue buttons off, title shown.
    void dockFollowsPlayback()
    {
        // The rig comes up with one story already playing, which is why the queue buttons are
        // expected to be off.
        PlayingRig playing;
        QVERIFY(show("DesktopDock { anchors.fill: parent }"));
        QCOMPARE(playing.state().status, PlaybackStatus::Playing);
        QVERIFY(item(u"dockPlayPause"_s)->isEnabled());
        QVERIFY(item(u"dockBack"_s)->isEnabled());
        QVERIFY(!item(u"dockPrevious"_s)->isEnabled());
        QVERIFY(!item(u"dockNext"_s)->isEnabled());
        QCOMPARE(item(u"dockTitle"_s)->property("text").toString(), playing.state().title);

        click(u"dockPlayPause"_s);
        // The click sends a request to the playback controller; the new status is read after
        // virtual time has moved on.
        playing.rig.advance(100ms);
        QCOMPARE(playing.state().status, PlaybackStatus::Paused);

        playing.rig.add(HardStopPlayback{});
        // After a hard stop there is no story, so the title falls back to the application's name,
        // and play/pause and the timeline are switched off.
        playing.rig.advance(500ms);
        QCOMPARE(item(u"dockTitle"_s)->property("text").toString(), u"Tidelark"_s);
        QVERIFY(!item(u"dockPlayPause"_s)->isEnabled());
        QVERIFY(!item(u"dockTimeline"_s)->isEnabled());
    }

    // Static, so that its address is a plain function pointer that QScopeGuard can call without an
    // object.
    static void restoreSleepTimerAndLanguage()
    {
        AppRoot::current().get<SleepTimer>().cancel();
        AppRoot::current().get<L10n>().setLocale(QLocale(u"en"_s));
    }
    void sleepTimerChipInEachLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("endOfStory");
        QTest::newRow("en") << u"en"_s << u"End of story"_s;
        QTest::newRow("es") << u"es"_s << u"Fin de historia"_s;
        QTest::newRow("uk") << u"uk"_s
                            << u"\u041a\u0456\u043d\u0435\u0446\u044c \u0456\u0441\u0442\u043e\u0440\u0456\u0457"_s;
    }
    void sleepTimerChipInEachLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, endOfStory);
        PlayingRig playing;
        // The locale is chosen before the window is made, so the chip is built in the language
        // under test.
        AppRoot::current().get<L10n>().setLocale(QLocale(language));
        // Declared after `playing`, so it runs before that rig is taken down, and it also runs
        // when a check fails and returns early.
        const QScopeGuard restore(&TestScreens::restoreSleepTimerAndLanguage);
        QVERIFY(show("DesktopDock { anchors.fill: parent }"));
        QQuickItem *chip = item(u"sleepTimerChip"_s);
        // Without a timer the chip is there but its label is hidden; choosing one brings the label
        // out.
        QVERIFY(chip && chip->isVisible());
        QVERIFY(!item(u"sleepTimerLabel"_s)->isVisible());

        AppRoot::current().get<SleepTimer>().choose(SleepTimer::kEndOfStory);
        QTRY_VERIFY(item(u"sleepTimerLabel"_s)->isVisible());
        QCOMPARE(item(u"sleepTimerLabel"_s)->property("text").toString(), endOfStory);
        // The chip grows with its text and keeps it whole.
        QTRY_VERIFY(chip->width() >= item(u"sleepTimerLabel"_s)->implicitWidth() + 16);

        // The number is taken as minutes: 45 reads "45:00", the same digits in all three
        // languages, and replaces the end-of-story choice.
        AppRoot::current().get<SleepTimer>().choose(45);
        QTRY_COMPARE(item(u"sleepTimerLabel"_s)->property("text").toString(), u"45:00"_s);
    }

    // An invalid QVariant stands for a key that was not saved, which gives the defaults 1.0 and
    // 0.15. Saved values are brought into range, 0 to 1 for the master and 0.1 to 0.2 for the
    // music: 1.7 becomes 1.0, 0.5 becomes 0.2, and 0.01 becomes 0.1.
    void restoredVolumes_data()
    {
        QTest::addColumn<QVariant>("savedMaster");
        QTest::addColumn<QVariant>("savedMusic");
        QTest::addColumn<double>("master");
        QTest::addColumn<double>("music");
        QTest::newRow("nothing saved") << QVariant() << QVariant() << 1.0 << 0.15;
        QTest::newRow("too loud") << QVariant(1.7) << QVariant(0.5) << 1.0 << 0.2;
        QTest::newRow("below range") << QVariant(-0.4) << QVariant(0.01) << 0.0 << 0.1;
        QTest::newRow("in range") << QVariant(0.6) << QVariant(0.12) << 0.6 << 0.12;
    }
    void restoredVolumes()
    {
        QFETCH(QVariant, savedMaster);
        QFETCH(QVariant, savedMusic);
        QFETCH(double, master);
        QFETCH(double, music);
        PlayingRig playing;
        if (savedMaster.isValid())
            m_prefs.store().setDouble(QString::fromLatin1(DockController::kMasterVolumeKey), savedMaster.toDouble());
        if (savedMusic.isValid())
            m_prefs.store().setDouble(u"bgm_volume"_s, savedMusic.toDouble());
        // Created after the rig and the saved values, and destroyed before the rig. Both ready
        // flags stay false until restore() has run, so a reader can tell a starting value from a
        // restored one.
        DockController dock;
        QVERIFY(!dock.volumeReady());
        QVERIFY(!dock.bgmReady());
        dock.restore();
        QVERIFY(dock.volumeReady());
        QVERIFY(dock.bgmReady());
        QCOMPARE(dock.volume(), master);
        // Restoring must also hand the master volume to the playback controller, not merely show
        // it in the dock.
        QCOMPARE(playing.rig.bloc->masterVolume(), master);
        QCOMPARE(dock.bgmVolume(), music);
    }

    // Unmuting returns to the last volume above zero. With 0.8 saved and drags to 0.4 and then
    // 0.0, it gives 0.4 and not 0.8. Where there was no such volume, as with 0.0 saved, it gives
    // full volume.
    void muteAndUnmute_data()
    {
        QTest::addColumn<QVariant>("saved");
        QTest::addColumn<QList<double>>("dragged");
        QTest::addColumn<double>("afterUnmute");
        QTest::newRow("mute at 0.6") << QVariant(0.6) << QList<double>{} << 0.6;
        QTest::newRow("dragged to zero") << QVariant(0.8) << QList<double>{0.4, 0.0} << 0.4;
        QTest::newRow("never audible") << QVariant(0.0) << QList<double>{} << 1.0;
    }
    void muteAndUnmute()
    {
        QFETCH(QVariant, saved);
        QFETCH(QList<double>, dragged);
        QFETCH(double, afterUnmute);
        PlayingRig playing;
        m_prefs.store().setDouble(QString::fromLatin1(DockController::kMasterVolumeKey), saved.toDouble());
        DockController dock;
        dock.restore();
        for (double v : dragged)
            dock.setVolume(v);
        // A drag to zero or a saved 0.0 counts as muted already; toggling here would then unmute,
        // and the toggle below would mute again.
        if (!dock.isMuted()) {
            dock.toggleMute();
            QCOMPARE(dock.volume(), 0.0);
            QVERIFY(dock.isMuted());
        }
        dock.toggleMute();
        QCOMPARE(dock.volume(), afterUnmute);
        QCOMPARE(playing.rig.bloc->masterVolume(), afterUnmute);
        // Written through, so the next dock starts here.
        QCOMPARE(m_prefs.store().getDouble(QString::fromLatin1(DockController::kMasterVolumeKey)),
                 std::optional<double>(afterUnmute));
    }

    // Tapping the chip of the current language must leave playback alone, while changing to
    // another language ends the playing state.
    void languageChip_data()
    {
        QTest::addColumn<QString>("chip");
        QTest::addColumn<bool>("keepsPlaying");
        // English first: the run's language controller starts there.
        QTest::newRow("current language") << u"EN"_s << true;
        QTest::newRow("another language") << u"ES"_s << false;
    }
    void languageChip()
    {
        QFETCH(QString, chip);
        QFETCH(bool, keepsPlaying);
        PlayingRig playing;
        DockController dock;
        QCOMPARE(playing.state().status, PlaybackStatus::Playing);
        dock.chooseLanguage(chip);
        playing.rig.advance(100ms);
        QCOMPARE(playing.state().status == PlaybackStatus::Playing, keepsPlaying);
        // Chips carry upper-case codes and the L10n service lower-case ones. The change may arrive
        // later, so it is waited for.
        QTRY_COMPARE(AppRoot::current().get<L10n>().language(), chip.toLower());
        // Back to English for the tests that follow.
        AppRoot::current().language().setLanguage(u"en"_s);
        QTRY_COMPARE(AppRoot::current().get<L10n>().language(), u"en"_s);
    }

    // The dock's window keys on fake playback: a single one-minute story for play/pause and
    // seeking, a three-story digest queue for previous/next. Typing in a text field keeps them.
    void playbackKeys_data()
    {
        QTest::addColumn<int>("queueAt"); // -1: a single story; else the queue item to start from
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("typing");
        QTest::addColumn<bool>("paused"); // paused before the key
        QTest::addColumn<PlaybackStatus>("status");
        QTest::addColumn<int>("shiftMs");    // position change the key makes (single story)
        QTest::addColumn<int>("queueAfter"); // queue item afterwards (queue rows)
        const int none = Qt::NoModifier;
        const int ctrl = Qt::ControlModifier;
        const auto playing = PlaybackStatus::Playing;
        QTest::newRow("Space pauses") << -1 << int(Qt::Key_Space) << none << false << false << PlaybackStatus::Paused
                                      << 0 << -1;
        QTest::newRow("Space resumes") << -1 << int(Qt::Key_Space) << none << false << true << playing << 0 << -1;
        QTest::newRow("Space while typing") << -1 << int(Qt::Key_Space) << none << true << false << playing << 0 << -1;
        QTest::newRow("Right: +10 s") << -1 << int(Qt::Key_Right) << none << false << false << playing << 10000 << -1;
        QTest::newRow("Left: -10 s") << -1 << int(Qt::Key_Left) << none << false << false << playing << -10000 << -1;
        QTest::newRow("Left while typing") << -1 << int(Qt::Key_Left) << none << true << false << playing << 0 << -1;
        QTest::newRow("Ctrl+Right: next") << 0 << int(Qt::Key_Right) << ctrl << false << false << playing << 0 << 1;
        QTest::newRow("Ctrl+Left: previous") << 1 << int(Qt::Key_Left) << ctrl << false << false << playing << 0 << 0;
        QTest::newRow("Ctrl+Left on the first item")
            << 0 << int(Qt::Key_Left) << ctrl << false << false << playing << 0 << 0;
        QTest::newRow("Ctrl+Right on the last item")
            << 2 << int(Qt::Key_Right) << ctrl << false << false << playing << 0 << 2;
        QTest::newRow("Ctrl+Right while typing")
            << 0 << int(Qt::Key_Right) << ctrl << true << false << playing << 0 << 0;
    }
    void playbackKeys()
    {
        QFETCH(int, queueAt);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, typing);
        QFETCH(bool, paused);
        QFETCH(PlaybackStatus, status);
        QFETCH(int, shiftMs);
        QFETCH(int, queueAfter);
        // Set up by hand instead of with PlayingRig, as half of the rows need a queue and the
        // story length has to be set before anything plays.
        PlaybackRig rig;
        AppRoot appRoot;
        appRoot.use(*rig.bloc);
        auto restore = qScopeGuard([this] { cleanup(); }); // the dock goes before the controller it uses
        // One minute leaves room on both sides: from 25 s, ten seconds either way end at 35 s or
        // 15 s, away from the ends, where a seek could be cut short.
        rig.voice->defaultLength = 60000ms;
        if (queueAt < 0) {
            rig.add(playStory(story(u"k1"_s)));
            rig.advance(2000ms + 25000ms); // past the jingle, 25 s into the story
        } else {
            rig.add(PlaySavedQueue{{story(u"q0"_s), story(u"q1"_s), story(u"q2"_s)}, u"en"_s});
            rig.advance(5000ms);
            // Starting from item 2 takes two PlayNext events, each followed by time for the item
            // to begin. Even then far less than a minute has passed, so no item ends by itself and
            // moves the queue.
            for (int i = 0; i < queueAt; ++i) {
                rig.add(PlayNext{});
                rig.advance(3000ms);
            }
            QCOMPARE(rig.state().queuePosition, std::optional<int>(queueAt));
        }
        QCOMPARE(rig.state().status, PlaybackStatus::Playing);
        if (paused) {
            rig.add(PausePlayback{});
            rig.advance(10ms);
            QCOMPARE(rig.state().status, PlaybackStatus::Paused);
        }

        auto *window = show("Column { anchors.fill: parent\n"
                            "  TextInput { objectName: 'field'; width: 300; height: 24 }\n"
                            "  DesktopDock { width: parent.width; height: 88 } }");
        QVERIFY(window);
        // Key presses go to the active window, so activation has to be confirmed before a key is
        // sent.
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QQuickItem *field = item(u"field"_s);
        if (typing) {
            // With the focus in the text field, the field must get the key and the dock's
            // shortcuts must leave it alone.
            field->forceActiveFocus();
            QVERIFY(field->hasActiveFocus());
        }
        const qint64 before = rig.state().position.count();
        QTest::keyClick(window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // A seek shows after a few milliseconds, whereas a change of queue item needs longer
        // before the next one plays.
        rig.advance(queueAt < 0 ? 10ms : 3000ms);
        QCOMPARE(rig.state().status, status);
        // Playback runs on during the 10 ms above, so an exact match cannot be asked for: from
        // 25000 ms, Right should give about 35010, within the 50 ms allowed.
        if (queueAt < 0)
            QVERIFY2(qAbs(rig.state().position.count() - (before + shiftMs)) <= 50,
                     qPrintable(u"%1 ms from %2 ms"_s.arg(rig.state().position.count()).arg(before)));
        else
            QCOMPARE(rig.state().queuePosition, std::optional<int>(queueAfter));
        // The blank in the field proves that the key was typed there and not merely ignored by the
        // dock.
        if (typing && key == Qt::Key_Space)
            QCOMPARE(field->property("text").toString(), u" "_s);
    }

    // The reader as a page of its own: the story's texts, the read marker after 10 s on
    // virtual time, and the back button closing it.
    void standaloneReader_data()
    {
        QTest::addColumn<bool>("original");
        QTest::addColumn<int>("openMs");
        QTest::addColumn<bool>("read");
        QTest::newRow("story, back after 9 s") << false << 9000 << false;
        QTest::newRow("original, open for 10 s") << true << 10000 << true;
    }
    void standaloneReader()
    {
        QFETCH(bool, original);
        QFETCH(int, openMs);
        QFETCH(bool, read);
        PlayingRig playing; // virtual time; something plays, so the mini player shows
        VirtualAnimationTime animations;
        // The tracker keeps its marks for the run, so each row has its own id, such as wire-9000
        // or orig-10000, and cannot find a mark made by another.
        const QString id = (original ? u"orig-"_s : u"wire-"_s) + QString::number(openMs);
        QJsonObject row{{u"id"_s, id},
                        {u"title"_s, u"Tide tables"_s},
                        {u"summary"_s, u"Short"_s},
                        {u"full_article"_s, u"The whole text."_s},
                        {u"source_name"_s, u"Harbour Wire"_s},
                        {u"source_url"_s, u"https://harbour.test/a"_s},
                        {u"categories"_s, u"Science & Space"_s},
                        {u"audio_url_en"_s, narrationUrl(id)}};
        // This tag is what makes the story an original. The page then names "Tidelark Original" in
        // place of the row's source and shows the sources section instead of the link to the full
        // text.
        if (original)
            row.insert(u"tags"_s, QJsonArray{u"original"_s});
        const FeedItem item0 = FeedItem::fromArticle(Article::fromMap(row), u"en"_s);

        // The story is passed as a property and the page is opened by a separate call, because
        // `item: story` reads the property at the moment of the push. It has to be set before
        // open() is invoked.
        auto *window =
            show("property var story\n"
                 "AppStackView { id: stack; objectName: 'stack'; anchors.fill: parent\n"
                 "  initialItem: Item { objectName: 'under' } }\n"
                 "Component.onCompleted: Navigator.stack = stack\n"
                 "function open() { Navigator.push('qrc:/qt/qml/Tidelark/features/feed/qml/FeedDetailsPage.qml',"
                 " { objectName: 'reader', item: story }) }");
        QVERIFY(window);
        m_root->setProperty("story", QVariant::fromValue(item0));
        QVERIFY(QMetaObject::invokeMethod(m_root.get(), "open"));
        // Moves the push transition to its end on virtual animation time; the click on the back
        // button later needs a page that stands still.
        animations.advance(400);
        QQuickItem *stack = item(u"stack"_s);
        // The plain item at the bottom counts as 1 and the reader as 2, so closing the reader has
        // to bring the depth back to 1.
        QCOMPARE(stack->property("depth").toInt(), 2);
        QVERIFY(item(u"reader"_s));

        // The title may hold non-breaking blanks where the row has plain ones, so they are
        // replaced before comparing.
        QCOMPARE(item(u"detailsTitle"_s)->property("text").toString().replace(QChar(0xA0), u' '), u"Tide tables"_s);
        QCOMPARE(item(u"detailsBody"_s)->property("text").toString(), u"The whole text."_s);
        QCOMPARE(item(u"detailsSource"_s)->property("text").toString(),
                 original ? u"Tidelark Original"_s : u"Harbour Wire"_s);
        QCOMPARE(item(u"readFullLink"_s)->isVisible(), !original);
        QCOMPARE(item(u"sourcesSection"_s)->isVisible(), original);
        QVERIFY(item(u"backButton"_s)->isVisible());
        QCOMPARE(item(u"miniTitle"_s)->property("text").toString(), playing.state().title);

        playing.rig.advance(std::chrono::milliseconds(openMs));
        click(u"backButton"_s);
        animations.advance(400);
        QCOMPARE(stack->property("depth").toInt(), 1);
        QTRY_VERIFY(!item(u"reader"_s)); // the popped page is destroyed
        // Had the marker gone on counting after the page closed, the 9 s row would now reach 14 s
        // and be marked as read.
        playing.rig.advance(5000ms);
        QCOMPARE(AppRoot::current().get<ArticleReadTracker>().isRead(id), read);
    }

    // The card's listen button: pause the current story, resume it, or start another.
    void cardListenButton_data()
    {
        QTest::addColumn<QString>("cardId");
        QTest::addColumn<bool>("pausedFirst");
        QTest::addColumn<PlaybackStatus>("status");
        QTest::addColumn<QString>("title");
        QTest::newRow("playing story pauses") << u"a1"_s << false << PlaybackStatus::Paused << u"Story a1"_s;
        QTest::newRow("paused story resumes") << u"a1"_s << true << PlaybackStatus::Playing << u"Story a1"_s;
        QTest::newRow("another story starts") << u"b2"_s << false << PlaybackStatus::Playing << u"Story b2"_s;
    }
    void cardListenButton()
    {
        QFETCH(QString, cardId);
        QFETCH(bool, pausedFirst);
        QFETCH(PlaybackStatus, status);
        QFETCH(QString, title);
        PlayingRig playing;
        if (pausedFirst) {
            playing.rig.add(PausePlayback{});
            playing.rig.advance(100ms);
        }
        QVERIFY(show("property var story\nFeedCard { objectName: 'card'; width: 420; item: story }"));
        // The card is created before it has a story and must fill itself in when the property is
        // set.
        m_root->setProperty("story", QVariant::fromValue(story(cardId)));
        // The label follows the player and not just the story: a card for a1 reads "Playing" while
        // a1 sounds, and "Listen" once it is paused.
        QCOMPARE(item(u"listenButton"_s)->property("text").toString(),
                 cardId == u"a1"_s && !pausedFirst ? u"Playing"_s : u"Listen"_s);
        click(u"listenButton"_s);
        playing.settle();
        QCOMPARE(playing.state().status, status);
        QCOMPARE(playing.state().title, title);
        QCOMPARE(item(u"listenButton"_s)->property("text").toString(),
                 status == PlaybackStatus::Playing ? u"Playing"_s : u"Listen"_s);
    }

    void readMarker_data()
    {
        QTest::addColumn<int>("openMs");
        QTest::addColumn<bool>("read");
        QTest::newRow("closed after 9 s") << 9000 << false;
        QTest::newRow("open for 10 s") << 10000 << true;
    }
    // The same ten-second limit as in the reader, but on the bare marker, without a page or a
    // stack around it.
    void readMarker()
    {
        QFETCH(int, openMs);
        QFETCH(bool, read);
        PlayingRig playing; // virtual time and a private preference file
        const QString id = u"read-"_s + QString::number(openMs);
        QVERIFY(show("ReadMarker { objectName: 'marker'; articleId: '" + id.toUtf8() + "' }"));
        playing.rig.advance(std::chrono::milliseconds(openMs));
        // Destroying the window takes the marker with it, which has to end its count; the five
        // seconds that follow would show one still running.
        m_root.reset(); // leaving the page
        playing.rig.advance(5000ms);
        QCOMPARE(AppRoot::current().get<ArticleReadTracker>().isRead(id), read);
    }

    // The slider works in seconds and the seek in milliseconds. Parts of a second are cut off, so
    // letting go at 42.9 seeks to 42000 ms and not to 43000.
    void playerSliderRelease_data()
    {
        QTest::addColumn<double>("released");
        QTest::addColumn<qint64>("seekMs");
        QTest::newRow("42.9 s") << 42.9 << qint64(42000);
        QTest::newRow("whole second") << 7.0 << qint64(7000);
    }
    void playerSliderRelease()
    {
        QFETCH(double, released);
        QFETCH(qint64, seekMs);
        PlayingRig playing;
        // Set before the story is added, so that both targets, 7 s and 42 s, lie inside its one
        // minute.
        playing.rig.voice->defaultLength = 60000ms;
        playing.rig.add(playStory(story(u"long"_s)));
        playing.settle();
        QVERIFY(show("FullPlayerPage { objectName: 'player'; anchors.fill: parent }"));
        QObject *page = item(u"player"_s);
        QMetaObject::invokeMethod(page, "releaseSlider", Q_ARG(QVariant, released));
        playing.rig.advance(10ms);
        QCOMPARE(playing.state().position.count(), seekMs);
        // Letting go must put draggedSeconds back to -1, or the drag would seem to continue after
        // the seek.
        QCOMPARE(page->property("draggedSeconds").toDouble(), -1.0);
    }

    // The drags add up, and the sum is kept between 0 and 420: 300 and 300 give 420, and -80 gives
    // 0. A sum of 130 closes the player even without speed; a sum of 100 closes it when flung at
    // 1200 but not when let go at 200.
    void swipeToDismiss_data()
    {
        QTest::addColumn<QList<double>>("drags");
        QTest::addColumn<double>("velocity");
        QTest::addColumn<bool>("stops");
        QTest::addColumn<double>("offsetBeforeRelease");
        QTest::newRow("100 px slowly") << QList<double>{60, 40} << 200.0 << false << 100.0;
        QTest::newRow("100 px flung") << QList<double>{60, 40} << 1200.0 << true << 100.0;
        QTest::newRow("past 120 px") << QList<double>{90, 40} << 0.0 << true << 130.0;
        QTest::newRow("upward at the top") << QList<double>{-80} << 0.0 << false << 0.0;
        QTest::newRow("clamped at 420") << QList<double>{300, 300} << 0.0 << true << 420.0;
    }
    void swipeToDismiss()
    {
        QFETCH(QList<double>, drags);
        QFETCH(double, velocity);
        QFETCH(bool, stops);
        QFETCH(double, offsetBeforeRelease);
        PlayingRig playing;
        QVERIFY(show("FullPlayerPage { objectName: 'player'; anchors.fill: parent }"));
        QObject *page = item(u"player"_s);
        for (double d : drags)
            QMetaObject::invokeMethod(page, "dragBy", Q_ARG(QVariant, d));
        QCOMPARE(page->property("dragOffset").toDouble(), offsetBeforeRelease);
        // The sheet fades as it is pulled, by the same rule that PlayerRules offers to other
        // callers.
        QCOMPARE(item(u"fullPlayerSheet"_s)->opacity(), PlayerRules::dragOpacity(offsetBeforeRelease));
        QVERIFY(QMetaObject::invokeMethod(page, "release", Q_ARG(QVariant, velocity)));
        playing.rig.advance(5000ms); // the bed fades out before the stop is published
        QCOMPARE(playing.state().status != PlaybackStatus::Playing, stops);
        // A drag that does not close the player must bring the sheet back to its resting place.
        if (!stops)
            QCOMPARE(page->property("dragOffset").toDouble(), 0.0);
    }

    // Pull-to-refresh stops when the feed answers, or after fifteen seconds without one.
    void refreshIndicator_data()
    {
        QTest::addColumn<int>("answerAfterMs");
        QTest::addColumn<int>("stopsAtMs");
        QTest::newRow("answered after 3 s") << 3000 << 3000;
        QTest::newRow("no answer") << -1 << 15000;
    }
    void refreshIndicator()
    {
        QFETCH(int, answerAfterMs);
        QFETCH(int, stopsAtMs);
        // The declaration order matters: the page points to the feed controller, which uses the
        // repository, the progress store and the clock, so they are destroyed from the last to the
        // first.
        VirtualTime time;
        ArticleListenProgress listened(*s_shared);
        FakeContentRepository repo;
        FeedBloc bloc(repo, listened, *s_shared, time.scheduler());
        bloc.add(LoadFeed{u"en"_s, QStringList{}, QStringList{}});
        // The first load is answered with an empty list, so that the refresh later starts from a
        // loaded feed and has a state to keep.
        repo.userFeedCalls.last()->succeed({});
        QCOMPARE(bloc.status(), FeedBloc::Status::Loaded);

        FeedPageController page;
        page.setFeedBloc(&bloc);
        // Called by hand, since the controller is created in C++; in QML the engine makes this
        // call once the properties are set.
        page.componentComplete();
        page.refresh();
        QVERIFY(page.refreshing());
        int elapsed = 0;
        // Time goes on in steps of 100 ms. An answer at 3000 ends the loop with elapsed at 3000,
        // and without one it ends at 15000. The limit of 20000 keeps an indicator that does not
        // stop from hanging the test, and the comparison then fails.
        while (page.refreshing() && elapsed < 20000) {
            time.advance(std::chrono::milliseconds(100));
            elapsed += 100;
            if (elapsed == answerAfterMs)
                repo.userFeedCalls.last()->succeed({});
        }
        QCOMPARE(elapsed, stopsAtMs);
        QCOMPARE(bloc.status(), FeedBloc::Status::Loaded); // the list stays
    }

    // The originals column's pull: the list's indicator spins until the originals answer (a new
    // list, the same list, a failure with the list kept) or for fifteen seconds at most.
    void originalsRefreshIndicator_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("stopsAtMs");
        QTest::newRow("new list after 3 s") << u"new"_s << 3000;
        QTest::newRow("same list after 2 s") << u"same"_s << 2000;
        QTest::newRow("failure after 1 s") << u"fail"_s << 1000;
        QTest::newRow("no answer") << QString() << 15000;
    }
    void originalsRefreshIndicator()
    {
        QFETCH(QString, answer);
        QFETCH(int, stopsAtMs);
        PlayingRig playing; // virtual time; the cards' playback
        FakeContentRepository repo;
        OriginalsBloc bloc(repo);
        playing.appRoot.use(bloc);
        auto restore = qScopeGuard([this] { cleanup(); }); // the page goes before the controller it uses
        // Builds an article that carries the tag for originals and has an English narration
        // address; the id serves as its title too.
        const auto original = [](const QString &id) {
            QJsonObject row{{u"id"_s, id},
                            {u"title"_s, id},
                            {u"tags"_s, QJsonArray{u"original"_s}},
                            {u"audio_url_en"_s, narrationUrl(id)}};
            return Article::fromMap(row);
        };
        bloc.load(u"en"_s);
        repo.originalsCalls.last()->succeed({original(u"o1"_s)});
        QVERIFY(bloc.hasVisibleOriginals());

        // Opening the page with originals already shown refreshes them.
        QVERIFY(show("OriginalsPage { anchors.fill: parent }"));
        QQuickItem *list = item(u"originalsList"_s);
        QQuickItem *indicator = item(u"refreshIndicator"_s);
        QVERIFY(list->isVisible());
        QCOMPARE(repo.originalsCalls.size(), 2);
        QVERIFY(indicator->isVisible());
        // Ends the refresh made by opening the page, so that the pull below starts with the
        // indicator at rest.
        repo.originalsCalls.last()->succeed({original(u"o1"_s)});
        playing.rig.advance(100ms);
        QVERIFY(!indicator->isVisible());

        QVERIFY(QMetaObject::invokeMethod(list, "refreshRequested")); // as a pull past the threshold
        QVERIFY(list->property("refreshing").toBool());
        QVERIFY(indicator->isVisible());
        QCOMPARE(repo.originalsCalls.size(), 3);

        int elapsed = 0;
        // An empty answer matches none of the three branches, so the list has to stop by itself;
        // the bound of 20000 ends the loop if it does not.
        while (list->property("refreshing").toBool() && elapsed < 20000) {
            playing.rig.advance(100ms);
            elapsed += 100;
            if (elapsed == stopsAtMs && answer == u"new")
                repo.originalsCalls.last()->succeed({original(u"o2"_s), original(u"o1"_s)});
            else if (elapsed == stopsAtMs && answer == u"same")
                repo.originalsCalls.last()->succeed({original(u"o1"_s)});
            else if (elapsed == stopsAtMs && answer == u"fail")
                repo.originalsCalls.last()->fail(u"offline"_s);
        }
        QCOMPARE(elapsed, stopsAtMs);
        QVERIFY(!indicator->isVisible());
        // Just the new list changes the content, from one row to two. The same list, a failure and
        // silence all leave o1 in place.
        QCOMPARE(bloc.items()->rowCount(), answer == u"new" ? 2 : 1); // the list stays
    }

    // No originals: the message sits in the list, which can still be pulled to look again.
    void emptyOriginalsCanBePulled()
    {
        PlayingRig playing;
        FakeContentRepository repo;
        OriginalsBloc bloc(repo);
        playing.appRoot.use(bloc);
        auto restore = qScopeGuard([this] { cleanup(); });
        QVERIFY(show("OriginalsPage { anchors.fill: parent }"));
        QCOMPARE(repo.originalsCalls.size(), 1); // nothing shown yet: a load
        repo.originalsCalls.last()->succeed({});
        // The message item may not exist at first, so it is tested for null before its visibility
        // is asked.
        QTRY_VERIFY(item(u"originalsEmpty"_s) && item(u"originalsEmpty"_s)->isVisible());
        QQuickItem *list = item(u"originalsList"_s);
        // The list has to stay visible without any stories, since it is what takes the pull.
        QVERIFY(list->isVisible());
        QVERIFY(QMetaObject::invokeMethod(list, "refreshRequested"));
        QCOMPARE(repo.originalsCalls.size(), 2);
        QJsonObject row{{u"id"_s, u"o1"_s},
                        {u"title"_s, u"o1"_s},
                        {u"tags"_s, QJsonArray{u"original"_s}},
                        {u"audio_url_en"_s, narrationUrl(u"o1"_s)}};
        repo.originalsCalls.last()->succeed({Article::fromMap(row)});
        QTRY_VERIFY(item(u"card_o1"_s));
        // Once a story has arrived, the message may be either destroyed or hidden; both count as
        // gone.
        QTRY_VERIFY(!item(u"originalsEmpty"_s) || !item(u"originalsEmpty"_s)->isVisible());
    }

    // Names are trimmed and compared without regard to case. "sports" is dropped as a repeat of
    // "Sports", whose spelling came first, and the followed " world news" moves "World News" to
    // the front in the story's own spelling.
    void storyCategories_data()
    {
        QTest::addColumn<QStringList>("categories");
        QTest::addColumn<QStringList>("subscribed");
        QTest::addColumn<QStringList>("chips");
        QTest::newRow("case repeats dropped, followed first")
            << QStringList{u"Sports"_s, u"sports"_s, u"World News"_s} << QStringList{u" world news"_s}
            << QStringList{u"World News"_s, u"Sports"_s};
        QTest::newRow("blanks dropped, order kept") << QStringList{u" Sports "_s, u" "_s, u"Good News"_s}
                                                    << QStringList{} << QStringList{u"Sports"_s, u"Good News"_s};
        QTest::newRow("none") << QStringList{} << QStringList{} << QStringList{};
    }
    void storyCategories()
    {
        QFETCH(QStringList, categories);
        QFETCH(QStringList, subscribed);
        QFETCH(QStringList, chips);
        FeedItem::Fields fields;
        fields.id = u"s1"_s;
        fields.categories = categories;
        QCOMPARE(StoryActions::orderedCategories(FeedItem(fields), subscribed), chips);
    }

    // The trimmed title and the address stand on two lines. A title of blanks alone leaves just
    // the address, with no empty line before it.
    void copyLinkText_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("title") << u"  Moon plan  "_s << u"Moon plan\nhttps://tidelark.test"_s;
        QTest::newRow("blank title") << u"   "_s << u"https://tidelark.test"_s;
    }
    void copyLinkText()
    {
        QFETCH(QString, title);
        QFETCH(QString, text);
        FeedItem::Fields fields;
        fields.id = u"s1"_s;
        fields.title = title;
        QCOMPARE(StoryActions::copyLinkText(FeedItem(fields), u"https://tidelark.test"_s), text);
    }

    // Source links come from the stories' rows: only web pages reach the system's opener.
    void openAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<StoryActions::OpenResult>("result");
        QTest::addColumn<QString>("opened");
        QTest::newRow("https") << u" https://news.test/a?b=1 "_s << StoryActions::OpenResult::Opened
                               << u"https://news.test/a?b=1"_s;
        QTest::newRow("http, upper-case scheme")
            << u"HTTP://news.test/"_s << StoryActions::OpenResult::Opened << u"http://news.test/"_s;
        QTest::newRow("blank") << u"  "_s << StoryActions::OpenResult::Empty << QString();
        QTest::newRow("no scheme") << u"news.test/a"_s << StoryActions::OpenResult::Invalid << QString();
        QTest::newRow("local file") << u"file:///etc/passwd"_s << StoryActions::OpenResult::Refused << QString();
        QTest::newRow("script") << u"javascript:alert(1)"_s << StoryActions::OpenResult::Refused << QString();
        QTest::newRow("own scheme") << u"tidelark://login-callback?code=x"_s << StoryActions::OpenResult::Refused
                                    << QString();
        QTest::newRow("ftp") << u"ftp://news.test/a"_s << StoryActions::OpenResult::Refused << QString();
        QTest::newRow("web scheme without host")
            << u"https:relative"_s << StoryActions::OpenResult::Refused << QString();
    }
    void openAddress()
    {
        QFETCH(QString, address);
        QFETCH(StoryActions::OpenResult, result);
        QFETCH(QString, opened);
        // Takes the place of the system's opener: it notes the address and reports success, so no
        // browser starts while the test runs.
        struct Recorder final : LinkOpener
        {
            QList<QUrl> urls;
            bool openExternal(const QUrl &url) override
            {
                urls.append(url);
                return true;
            }
        } opener;
        QCOMPARE(StoryActions::openAddress(address, opener), result);
        // Counting the calls also catches an address that is reported as refused but handed over
        // all the same.
        QCOMPARE(opener.urls.size(), opened.isEmpty() ? 0 : 1);
        if (!opened.isEmpty())
            QCOMPARE(opener.urls.first().toString(), opened);
    }

    // At time 0 the first bar stands at 0.4 of its base, 10 * 0.4 = 4. The second row expects 20 *
    // (0.4 + 0.9 * 0.13), which is 20 * 0.517 = 10.34.
    void equaliserBars_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("height");
        QTest::newRow("first bar at rest") << 0 << 0.0 << 4.0;
        QTest::newRow("second bar wraps") << 1 << 0.8 << 20 * (0.4 + 0.9 * 0.13);
    }
    void equaliserBars()
    {
        QFETCH(int, index);
        QFETCH(double, t);
        QFETCH(double, height);
        const double base[] = {10, 20, 14};
        // The heights come out of floating-point sums, so they are compared with a tiny tolerance
        // instead of exactly.
        QVERIFY(qAbs(PlayerRules::equaliserBar(base[index], index, t) - height) < 1e-9);
    }
};

QTEST_MAIN(TestScreens)
#include "tst_screens.moc"
