// The listening and reading screens in the real window against the local backend, with real
// audio: a guest who chose Spanish and three topics sees the demo stories in Spanish on the
// desktop screen, opens one in the reader, listens to it (jingle, then narration), drives it
// with the window's keys, opens the full player from the mini player, and a story heard past
// 80 % sinks to the bottom of the feed; a story left part-way shows its progress on its card and
// resumes 2 s before that place; the dock's sleep timer counts down. With TIDELARK_SCREENSHOT_DIR set it also saves
// pictures of the screens along the way.
#include "main/approot.h"
#include "testsupport.h"
#include "uitestsupport.h"

#include "core/logging.h"
#include "core/preferencestore.h"
#include "data/backend/secretstore.h"
#include "data/backend/supabaseclient.h"
#include "data/storage/articlelistenprogress.h"
#include "features/feed/feedbloc.h"
#include "features/listening/listenresume.h"
#include "features/listening/playbackbloc.h"
#include "features/listening/radiobedservice.h"
#include "features/listening/sleeptimer.h"
#include "l10n/l10n.h"
#include "main/appsetup.h"
#include "platform/audioplayer.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QWheelEvent>
#include <QtQml/QQmlExtensionPlugin>

#include <utility>

Q_IMPORT_QML_PLUGIN(TidelarkPlugin)

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

class TestScreensJourney : public QObject
{
    Q_OBJECT

    TempPreferences m_prefs; // the run's store for every run-wide service
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QObject> m_pages; // pushes and pops pages on the window's navigator

    QQuickItem *item(const QString &name) { return findItem(m_window.get(), name); }
    QQuickItem *inCard(const QString &id, const QString &name)
    {
        QQuickItem *card = item(u"card_"_s + id);
        return card ? findItem(card, name) : nullptr;
    }
    QObject *navigator() { return m_window->property("navigator").value<QObject *>(); }
    QString pageName()
    {
        QObject *stack = navigator();
        QObject *page = stack ? stack->property("currentItem").value<QObject *>() : nullptr;
        return page ? page->objectName() : QString();
    }
    bool clickable(QQuickItem *target)
    {
        return target && target->isVisible() && target->isEnabled() && target->opacity() > 0.99;
    }
    void click(const QString &name)
    {
        // Pages take no input while the stack is still moving them in.
        QTRY_VERIFY(navigator() && !navigator()->property("busy").toBool());
        QTRY_VERIFY2(clickable(item(name)), qPrintable(name));
        // QTest stamps each click past the double-click interval after the one before, so
        // quick clicks on nearby spots stay single clicks without waiting.
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centreOf(item(name)));
        QTest::mouseMove(m_window.get(), QPoint(2, 2));
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(m_window.get(), k, modifiers);
    }
    void shoot(const QString &file)
    {
        const QString dir = qEnvironmentVariable("TIDELARK_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        QTest::qWait(800); // let pictures and fades land
        QDir().mkpath(dir);
        QVERIFY(m_window->grabWindow().save(dir + u'/' + file));
    }
    FeedBloc *feed()
    {
        QQuickItem *page = item(u"desktopFeedPage"_s);
        return page ? qvariant_cast<FeedBloc *>(page->property("bloc")) : nullptr;
    }
    static QString plain(QString text) { return text.replace(QChar(0xA0), u' '); }
    static qint64 positionMs() { return AppRoot::current().playback().state().position.count(); }
    static qint64 narrationPlayerMs()
    {
        const auto at = QCoro::waitFor(AppRoot::current().playback().narrationPlayer().getCurrentPosition());
        return at ? at->count() : -1;
    }

    // The program's window, walked through the first start as a guest (Europe, Spanish, three
    // topics) to the desktop screen. Each journey below can start from here on its own.
    void openAsGuest()
    {
        m_engine = makeEngine();
        AppRoot::current().get<L10n>().registerEngine(m_engine.get());
        QQmlComponent component(m_engine.get(), QUrl(u"qrc:/qt/qml/Tidelark/main/Main.qml"_s));
        m_window.reset(qobject_cast<QQuickWindow *>(component.create()));
        QVERIFY2(m_window, qPrintable(component.errorString()));
        m_window->resize(1300, 1100); // every chip of the first-run pages without scrolling
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_pages.reset(createFromSource(*m_engine, R"(
import QtQuick
import Tidelark
QtObject {
    function openReader(story) {
        return Navigator.push("qrc:/qt/qml/Tidelark/features/feed/qml/FeedDetailsPage.qml", { item: story })
    }
    function back() { Navigator.pop() }
})"));
        QVERIFY(m_pages);

        // First start as a guest: Europe, Spanish, three topics.
        QTRY_COMPARE(pageName(), u"onboardingPage"_s);
        click(u"onboardingSkip"_s);
        QTRY_COMPARE(pageName(), u"loginPage"_s);
        click(u"exploreWithoutAccount"_s);
        QTRY_COMPARE(pageName(), u"welcomePage"_s);
        click(u"welcomeRegion_Europe"_s);
        click(u"welcomeLanguage_es"_s);
        QTRY_COMPARE(AppRoot::current().get<L10n>().language(), u"es"_s);
        click(u"welcomeContinue"_s);
        for (const QString &category : {u"World News"_s, u"Technology & AI"_s, u"Science & Space"_s})
            click(u"welcomeCategory_"_s + category);
        click(u"welcomeContinue"_s);
        QTRY_VERIFY_WITH_TIMEOUT(item(u"desktopMainScreen"_s), 20000);
        m_window->resize(1300, 820); // the size of the pictures
        m_window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }

private Q_SLOTS:
    void initTestCase()
    {
        setUpApplicationLook();
        if (qEnvironmentVariableIsEmpty("TIDELARK_BACKEND_URL"))
            QFAIL("no local backend: scripts/backend start, then source var/backend/env");
        QVERIFY(startLocalBackendClient());
    }

    void guestListensOnTheDesktopScreen()
    {
        openAsGuest();
        if (QTest::currentTestFailed())
            return;

        // The desktop screen's feed: the demo stories, titled in Spanish.
        const QString language = u"es"_s;
        QTRY_VERIFY_WITH_TIMEOUT(feed() && feed()->status() == FeedBloc::Status::Loaded, 20000);
        const QList<FeedItem> stories = feed()->items()->itemList();
        QVERIFY(stories.size() >= 2);
        const FeedItem first = stories.first();
        QVERIFY(first.titleFor(language) != first.titleFor(u"en"_s));
        QTRY_VERIFY(inCard(first.id(), u"cardTitle"_s));
        QCOMPARE(plain(inCard(first.id(), u"cardTitle"_s)->property("text").toString()),
                 first.titleFor(language).trimmed());

        // Selecting the card opens it in the reader column.
        QVERIFY(item(u"readerEmpty"_s)->isVisible());
        // The card takes the click once it has faded in and the page stack stands still.
        QTRY_VERIFY(!navigator()->property("busy").toBool());
        QTRY_VERIFY(clickable(inCard(first.id(), u"cardTitle"_s)));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centreOf(inCard(first.id(), u"cardTitle"_s)));
        QTRY_VERIFY(item(u"readerColumn"_s) && findItem(item(u"readerColumn"_s), u"detailsTitle"_s));
        QCOMPARE(plain(findItem(item(u"readerColumn"_s), u"detailsTitle"_s)->property("text").toString()),
                 first.titleFor(language).trimmed());
        QVERIFY(!item(u"readerEmpty"_s)->isVisible());

        // Listen: the jingle plays first, then the narration moves.
        PlaybackBloc &playback = AppRoot::current().playback();
        AudioPlayer &jingle = AppRoot::current().get<RadioBedService>().introPlayer();
        bool jinglePlayed = false;
        bool narrationStarted = false;
        bool narrationAfterJingle = false;
        qint64 furthest = 0;
        QObject watch; // ends the watches below before the values they write go
        connect(&jingle, &AudioPlayer::playerStateChanged, &watch, [&](PlayerState state) {
            if (state == PlayerState::Playing)
                jinglePlayed = true;
        });
        connect(&playback, &PlaybackBloc::positionChanged, &watch, [&] {
            furthest = std::max(furthest, positionMs());
            if (positionMs() > 0 && !narrationStarted) {
                narrationStarted = true;
                narrationAfterJingle = jinglePlayed;
            }
        });
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centreOf(inCard(first.id(), u"listenButton"_s)));
        QTRY_VERIFY_WITH_TIMEOUT(jinglePlayed, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(playback.state().status, PlaybackStatus::Playing, 15000);
        QCOMPARE(playback.state().title, first.titleFor(language));
        QTRY_VERIFY_WITH_TIMEOUT(positionMs() > 0, 20000);
        QVERIFY(narrationAfterJingle);
        QTRY_VERIFY_WITH_TIMEOUT(playback.state().duration.count() > 0, 20000);
        QCOMPARE(item(u"dockTitle"_s)->property("text").toString(), first.titleFor(language));
        const QString elapsed = item(u"dockElapsed"_s)->property("text").toString();
        QTRY_VERIFY_WITH_TIMEOUT(item(u"dockElapsed"_s)->property("text").toString() != elapsed, 8000);
        QCOMPARE(inCard(first.id(), u"listenButton"_s)->property("text").toString(), u"Reproduciendo"_s);
        shoot(u"playing.png"_s);

        // The window's keys: Space pauses, Left seeks 10 s back (to the start of the short demo
        // narration).
        const qint64 duration = playback.state().duration.count();
        key(Qt::Key_Space);
        QTRY_COMPARE(playback.state().status, PlaybackStatus::Paused);
        // The player's last position report has reached the controller.
        QTRY_COMPARE(positionMs(), narrationPlayerMs());
        const qint64 held = positionMs();
        key(Qt::Key_Left);
        QTRY_VERIFY2_WITH_TIMEOUT(qAbs(positionMs() - std::max<qint64>(0, held - 10000)) < 400,
                                  qPrintable(u"%1 ms from %2 ms"_s.arg(positionMs()).arg(held)), 5000);
        QCOMPARE(playback.state().status, PlaybackStatus::Paused);

        // Ctrl+2 shows the originals column, Ctrl+1 the feed again.
        key(Qt::Key_2, Qt::ControlModifier);
        QTRY_VERIFY(item(u"desktopOriginalsPage"_s)->isVisible());
        QVERIFY(!item(u"desktopFeedPage"_s)->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(item(u"originalsList"_s)->isVisible(), 20000);
        shoot(u"originals.png"_s);
        key(Qt::Key_1, Qt::ControlModifier);
        QTRY_VERIFY(item(u"desktopFeedPage"_s)->isVisible());
        QVERIFY(!item(u"desktopOriginalsPage"_s)->isVisible());

        // The desktop reader shows the text only; the story as a page of its own carries the
        // mini player, whose title opens the full player.
        QVariant opened;
        QVERIFY(QMetaObject::invokeMethod(m_pages.get(), "openReader", Q_RETURN_ARG(QVariant, opened),
                                          Q_ARG(QVariant, QVariant::fromValue(first))));
        QTRY_VERIFY(!navigator()->property("busy").toBool());
        QQuickItem *reader = navigator()->property("currentItem").value<QQuickItem *>();
        QVERIFY(reader && findItem(reader, u"miniTitle"_s));
        QTRY_VERIFY(clickable(findItem(reader, u"miniTitle"_s)));
        QCOMPARE(findItem(reader, u"miniTitle"_s)->property("text").toString(), first.titleFor(language));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centreOf(findItem(reader, u"miniTitle"_s)));
        QTRY_COMPARE(navigator()->property("depth").toInt(), 3);
        QTRY_VERIFY(!navigator()->property("busy").toBool());
        QQuickItem *player = navigator()->property("currentItem").value<QQuickItem *>();
        QVERIFY(player && findItem(player, u"fullPlayerSheet"_s));
        QTRY_VERIFY(clickable(findItem(player, u"playerPlayPause"_s)));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centreOf(findItem(player, u"playerPlayPause"_s)));
        QTRY_COMPARE(playback.state().status, PlaybackStatus::Playing);
        QTRY_VERIFY_WITH_TIMEOUT(positionMs() > 1500, 8000);
        shoot(u"fullplayer.png"_s);
        // The chevron closes the player and playback goes on; then back to the desktop screen.
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centreOf(findItem(player, u"closePlayer"_s)));
        QTRY_COMPARE(navigator()->property("depth").toInt(), 2);
        QTRY_VERIFY(!navigator()->property("busy").toBool());
        QMetaObject::invokeMethod(m_pages.get(), "back");
        QTRY_COMPARE(navigator()->property("depth").toInt(), 1);
        QTRY_COMPARE(pageName(), u"mainScreen"_s);
        QCOMPARE(playback.state().status, PlaybackStatus::Playing);

        // Right seeks 10 s on: past 80 % of the short narration, so the story counts as heard
        // and its card sinks to the bottom of the feed.
        QVERIFY(!AppRoot::current().get<ArticleListenProgress>().isListened(first.id()));
        const qint64 from = positionMs();
        furthest = from;
        key(Qt::Key_Right);
        QTRY_VERIFY2_WITH_TIMEOUT(furthest >= std::min(from + 10000, duration) - 1000,
                                  qPrintable(u"%1 ms from %2 ms"_s.arg(furthest).arg(from)), 8000);
        if (from + 10000 < duration * 0.8) // a longer narration: play on past 80 %
            playback.seek(double(duration) * 0.9);
        QTRY_VERIFY_WITH_TIMEOUT(AppRoot::current().get<ArticleListenProgress>().isListened(first.id()), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(feed()->items()->itemList().last().id(), first.id(), 10000);
        playback.cutPlaybackImmediate();
        QTRY_COMPARE(playback.state().status, PlaybackStatus::Stopped);

        // A story left part-way: its card shows how much was heard, and playing it again
        // starts 2 s before where it was left.
        // The desktop screen once the reader's page has left it.
        QTRY_VERIFY(!navigator()->property("busy").toBool());
        QTRY_COMPARE(pageName(), u"mainScreen"_s);
        // The story now at the top of the feed, with the one heard at the bottom.
        const FeedItem second = feed()->items()->itemList().first();
        QVERIFY(second.id() != first.id());
        QTRY_VERIFY(clickable(inCard(second.id(), u"listenButton"_s)));
        QTRY_VERIFY2(centreOf(inCard(second.id(), u"listenButton"_s)).y() < m_window->height() - 120,
                     qPrintable(QString::number(centreOf(inCard(second.id(), u"listenButton"_s)).y())));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centreOf(inCard(second.id(), u"listenButton"_s)));
        const auto onSecond = [&] {
            return playback.state().feedItem && playback.state().feedItem->id() == second.id();
        };
        QTRY_VERIFY_WITH_TIMEOUT(onSecond() && positionMs() > 3500, 30000);
        key(Qt::Key_Space);
        QTRY_COMPARE(playback.state().status, PlaybackStatus::Paused);
        QTRY_COMPARE(positionMs(), narrationPlayerMs());
        const qint64 left = positionMs();
        playback.stop();
        QTRY_COMPARE(playback.state().status, PlaybackStatus::Stopped);
        const double heard = AppRoot::current().get<ListenResume>().heardFraction(second.id(), language);
        QVERIFY2(heard > 0 && heard < 0.95, qPrintable(QString::number(heard)));
        QTRY_VERIFY(inCard(second.id(), u"heardProgress"_s) && inCard(second.id(), u"heardProgress"_s)->isVisible());
        QVERIFY(!inCard(feed()->items()->itemList().at(1).id(), u"heardProgress"_s)->isVisible());
        shoot(u"resume-card.png"_s);
        {
            LogCapture logs;
            QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centreOf(inCard(second.id(), u"listenButton"_s)));
            QTRY_VERIFY_WITH_TIMEOUT(!logs.matching(u"[Playback] resuming at "_s).isEmpty(), 30000);
            QCOMPARE(logs.matching(u"[Playback] resuming at "_s),
                     QStringList{u"[Playback] resuming at %1 ms"_s.arg(left - 2000)});
            QTRY_VERIFY_WITH_TIMEOUT(onSecond() && narrationPlayerMs() >= left - 2000, 5000);
        }

        // The sleep timer: its menu in the dock, then the countdown chip.
        click(u"sleepTimerChip"_s);
        QTRY_VERIFY(item(u"sleepChoice30"_s) && item(u"sleepChoice30"_s)->isVisible());
        QTest::qWait(300); // the menu's opening transition
        click(u"sleepChoice30"_s);
        QTRY_COMPARE(AppRoot::current().get<SleepTimer>().choice(), 30);
        QTRY_VERIFY(item(u"sleepTimerLabel"_s)->property("text").toString().startsWith(u"29:5"_s)
                    || item(u"sleepTimerLabel"_s)->property("text").toString() == u"30:00"_s);
        shoot(u"sleep-timer.png"_s);
        AppRoot::current().get<SleepTimer>().cancel();
        QTRY_VERIFY(!item(u"sleepTimerLabel"_s)->isVisible());
        playback.cutPlaybackImmediate();
    }

    // In Ukrainian at the three window sizes while a story read in the reader plays from the
    // reader's own Listen button; then the full player opened from the dock's title.
    void ukrainianAtEverySize()
    {
        if (!m_window)
            openAsGuest();
        QVERIFY(m_window && !QTest::currentTestFailed());
        click(u"languageChipUK"_s);
        QTRY_COMPARE(AppRoot::current().get<L10n>().language(), u"uk"_s);
        QTRY_VERIFY_WITH_TIMEOUT(feed() && feed()->status() == FeedBloc::Status::Loaded, 20000);
        const QString language = u"uk"_s;
        FeedItem chosen;
        for (const FeedItem &story : feed()->items()->itemList()) {
            if (story.hasAudio(language) && !story.isOriginal()) {
                chosen = story;
                break;
            }
        }
        QVERIFY(chosen.isValid());
        QTRY_VERIFY(!navigator()->property("busy").toBool());
        // The list may still be moving after the reload: click the card once it stands still.
        QPoint last;
        const auto standsStill = [&] {
            QQuickItem *title = inCard(chosen.id(), u"cardTitle"_s);
            return clickable(title) && std::exchange(last, centreOf(title)) == centreOf(title);
        };
        QTRY_VERIFY(standsStill());
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centreOf(inCard(chosen.id(), u"cardTitle"_s)));
        QTRY_VERIFY(findItem(item(u"readerColumn"_s), u"readerListen"_s));
        // The reader shows the story clicked (its headline keeps the last two words together).
        QTRY_COMPARE(findItem(item(u"readerColumn"_s), u"detailsTitle"_s)
                         ->property("text")
                         .toString()
                         .replace(QChar::Nbsp, u' '),
                     chosen.titleFor(language));
        QQuickItem *listen = findItem(item(u"readerColumn"_s), u"readerListen"_s);
        QTRY_VERIFY(clickable(listen));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centreOf(listen));
        PlaybackBloc &playback = AppRoot::current().playback();
        QTRY_COMPARE_WITH_TIMEOUT(playback.state().status, PlaybackStatus::Playing, 15000);
        QCOMPARE(playback.state().title, chosen.titleFor(language));
        QTRY_VERIFY_WITH_TIMEOUT(positionMs() > 0, 20000);
        QCOMPARE(listen->property("text").toString(), u"Грає"_s);

        for (const QSize size : {QSize(1150, 720), QSize(1300, 820), QSize(1920, 1080)}) {
            m_window->resize(size);
            QTRY_COMPARE(item(u"desktopMainScreen"_s)->width(), qreal(size.width()));
            shoot(u"main-uk-%1x%2.png"_s.arg(size.width()).arg(size.height()));
        }

        m_window->resize(1300, 820);
        QTRY_COMPARE(item(u"desktopMainScreen"_s)->width(), 1300.0);
        click(u"dockTitleArea"_s);
        QTRY_COMPARE(navigator()->property("depth").toInt(), 2);
        QTRY_VERIFY(!navigator()->property("busy").toBool());
        QQuickItem *player = navigator()->property("currentItem").value<QQuickItem *>();
        QVERIFY(player && player->property("isFullPlayer").toBool());
        shoot(u"fullplayer-dock.png"_s);
        key(Qt::Key_Escape);
        QTRY_COMPARE(navigator()->property("depth").toInt(), 1);
        QCOMPARE(playback.state().status, PlaybackStatus::Playing);
        playback.cutPlaybackImmediate();
    }

    // Goes on from the journey above, on the same desktop screen. The column switch still
    // follows Ctrl+1 and Ctrl+2 after a click on it; the feed scrolled down keeps its place
    // and its cards while a story is heard past 80 % and sinks to the bottom.
    void feedKeepsItsPlaceWhileAStoryIsHeard()
    {
        if (!m_window)
            openAsGuest();
        QVERIFY(m_window && !QTest::currentTestFailed() && item(u"desktopMainScreen"_s));
        QQuickItem *centerSwitch = item(u"centerSwitch"_s);
        click(u"centerSwitch_1"_s);
        QTRY_VERIFY(item(u"desktopOriginalsPage"_s)->isVisible());
        QCOMPARE(centerSwitch->property("currentIndex").toInt(), 1);
        key(Qt::Key_1, Qt::ControlModifier);
        QTRY_VERIFY(item(u"desktopFeedPage"_s)->isVisible());
        QCOMPARE(centerSwitch->property("currentIndex").toInt(), 0);
        key(Qt::Key_2, Qt::ControlModifier);
        QTRY_VERIFY(item(u"desktopOriginalsPage"_s)->isVisible());
        QCOMPARE(centerSwitch->property("currentIndex").toInt(), 1);
        click(u"centerSwitch_0"_s);
        QTRY_VERIFY(item(u"desktopFeedPage"_s)->isVisible());
        QCOMPARE(centerSwitch->property("currentIndex").toInt(), 0);

        // The list or grid the feed shows at this width.
        QQuickItem *storyList = item(u"feedList"_s);
        QVERIFY(storyList);
        auto *list = qobject_cast<QQuickItem *>(storyList->property("view").value<QObject *>());
        QVERIFY(list);
        const auto contentY = [list] { return list->property("contentY").toReal(); };
        const auto still = [list] {
            return !list->property("moving").toBool() && !list->property("flicking").toBool();
        };
        // Content starts above zero when the list has a header.
        const qreal startY = contentY();
        // Scrolled down some way, where a listener's wheel or drag would leave it (wheel
        // notches sent back to back barely move a grid, so the place is set directly).
        list->setProperty("contentY", startY + 400);
        QTRY_VERIFY(still());
        const qreal scrolled = contentY();
        QVERIFY2(scrolled - startY > 100, qPrintable(u"contentY %1 from %2 of %3"_s.arg(scrolled).arg(startY).arg(
                                              list->property("contentHeight").toReal())));

        // The card at the top of the view, and the one below it, which the listener finishes.
        int top = -1;
        QVERIFY(QMetaObject::invokeMethod(list, "indexAt", Q_RETURN_ARG(int, top), Q_ARG(qreal, 10.0),
                                          Q_ARG(qreal, scrolled + 10)));
        const QList<FeedItem> before = feed()->items()->itemList();
        QVERIFY2(top >= 0 && top + 2 < before.size(), qPrintable(u"top %1 of %2"_s.arg(top).arg(before.size())));
        const QString kept = before.at(top).id();
        const QString heard = before.at(top + 1).id();
        const QPointer<QQuickItem> keptCard = item(u"card_"_s + kept);
        const QPointer<QQuickItem> laterCard = item(u"card_"_s + before.at(top + 2).id());
        QVERIFY(keptCard && laterCard);
        const qreal keptAt = keptCard->mapToItem(list, QPointF(0, 0)).y();
        QVERIFY(!AppRoot::current().get<ArticleListenProgress>().isListened(heard));

        PlaybackBloc &playback = AppRoot::current().playback();
        QTRY_VERIFY(clickable(inCard(heard, u"listenButton"_s)));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centreOf(inCard(heard, u"listenButton"_s)));
        QTRY_COMPARE_WITH_TIMEOUT(playback.state().status, PlaybackStatus::Playing, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(playback.state().duration.count() > 0 && positionMs() > 0, 20000);
        playback.seek(double(playback.state().duration.count()) * 0.9);
        QTRY_VERIFY_WITH_TIMEOUT(AppRoot::current().get<ArticleListenProgress>().isListened(heard), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(feed()->items()->itemList().last().id(), heard, 10000);
        playback.cutPlaybackImmediate();

        // Same place, same cards: the story left from under the top card, the rest moved up.
        QTRY_VERIFY(still());
        QCOMPARE(contentY(), scrolled);
        QVERIFY2(keptCard && laterCard, "cards were rebuilt");
        QCOMPARE(keptCard->mapToItem(list, QPointF(0, 0)).y(), keptAt);
        QCOMPARE(item(u"card_"_s + kept), keptCard.data());
    }

    void cleanupTestCase()
    {
        AppRoot::current().get<SleepTimer>().cancel();
        m_pages.reset();
        m_window.reset();
        m_engine.reset();
    }
};

QTEST_MAIN(TestScreensJourney)
#include "tst_screensjourney.moc"
