#include "main/approot.h"
#include "testsupport.h"
#include "uitestsupport.h"

#include "core/preferencestore.h"
#include "data/backend/supabaseclient.h"
#include "features/feed/feedbloc.h"
#include "features/feed/feedlistmodel.h"
#include "features/listening/playbackbloc.h"
#include "features/profile/languagebloc.h"
#include "features/saved/savedbloc.h"
#include "features/saved/savedpagecontroller.h"
#include "l10n/l10n.h"
#include "main/appsetup.h"
#include "theme/themebloc.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(TidelarkPlugin)

using namespace Qt::StringLiterals;

// The digest end to end in the real window, on real Qt Multimedia players, against the local
// backend (scripts/backend start; source var/backend/env): a guest is sent to sign in by
// "+Digest", signs in as the demo account, plays the day's digest, reorders it while it plays,
// and starts the instant radio from the feed.
class TestDigestJourney : public QObject
{
    Q_OBJECT

    TempPreferences m_prefs;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QStringList m_savedHere;    // what this test saved, taken out again at the end
    QStringList m_demoSegments; // titles of the demo account's segments saved today

    QQuickItem *item(const QString &name) { return findItem(m_window.get(), name); }
    QObject *navigator() { return m_window->property("navigator").value<QObject *>(); }
    QString pageName()
    {
        QObject *stack = navigator();
        QObject *page = stack ? stack->property("currentItem").value<QObject *>() : nullptr;
        return page ? page->objectName() : QString();
    }
    static bool clickable(QQuickItem *target)
    {
        return target && target->isVisible() && target->isEnabled() && target->opacity() > 0.99;
    }
    void click(QQuickItem *target, const char *what)
    {
        QTRY_VERIFY(navigator() && !navigator()->property("busy").toBool());
        QTRY_VERIFY2(clickable(target), what);
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centreOf(target));
        QTest::mouseMove(m_window.get(), QPoint(2, 2)); // the next click is not a double-click
    }
    void click(const QString &name)
    {
        QTRY_VERIFY2(item(name), qPrintable(name));
        click(item(name), qPrintable(name));
    }
    void shoot(const QString &file) { QVERIFY(saveScreenshot(m_window.get(), file)); }
    FeedBloc *feed()
    {
        QQuickItem *page = item(u"desktopFeedPage"_s);
        return page ? qvariant_cast<FeedBloc *>(page->property("bloc")) : nullptr;
    }
    SavedPageController *digest()
    {
        QQuickItem *page = item(u"digestColumn"_s);
        return page ? page->property("controller").value<SavedPageController *>() : nullptr;
    }
    // No picture of the window is still loading.
    bool picturesLanded()
    {
        QList<QQuickItem *> pending{m_window->contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem *node = pending.takeLast();
            // Loading, or a story picture loaded but still fading in.
            if (node->isVisible() && node->inherits("QQuickImage")
                && (node->property("status").toInt() == 2
                    || (node->objectName() == u"picture"_s && node->property("status").toInt() == 1
                        && node->opacity() < 0.99)))
                return false;
            pending.append(node->childItems());
        }
        return true;
    }
    // The first feed card's pictures have arrived (or failed), not merely started loading.
    bool firstCardPictured()
    {
        if (!feed() || feed()->status() != FeedBloc::Status::Loaded || feed()->items()->rowCount() == 0)
            return false;
        QQuickItem *card = item(u"card_"_s + feed()->items()->itemAt(0).id());
        if (!card)
            return false;
        QList<QQuickItem *> pending{card};
        while (!pending.isEmpty()) {
            QQuickItem *node = pending.takeLast();
            if (node->isVisible() && node->inherits("QQuickImage") && !node->property("source").toUrl().isEmpty()
                && node->property("status").toInt() != 1 && node->property("status").toInt() != 3)
                return false;
            pending.append(node->childItems());
        }
        return true;
    }
    static const PlaybackState &playback() { return AppRoot::current().playback().state(); }
    QString dockTitle() { return item(u"dockTitle"_s)->property("text").toString(); }
    QString dockCounter()
    {
        QQuickItem *counter = item(u"dockQueueCounter"_s);
        return counter && counter->isVisible() ? counter->property("text").toString() : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        setUpApplicationLook();
        if (qEnvironmentVariableIsEmpty("TIDELARK_BACKEND_URL"))
            QFAIL("no local backend: scripts/backend start, then source var/backend/env");
#ifdef TIDELARK_DEMO_SEGMENTS_TOOL
        // The demo's saved segments reach this profile as scripts/run hands them over; before
        // anything reads the preference file, which is opened again afterwards.
        QProcess handOver;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"TIDELARK_PREFERENCES_FILE"_s, m_prefs.store().filePath());
        handOver.setProcessEnvironment(env);
        handOver.start(u"bash"_s, {u"-c"_s, u"set -o pipefail; \"$1\" demo-saved-segments | \"$2\""_s, u"hand-over"_s,
                                   qEnvironmentVariable("TIDELARK_SOURCE_DIR") + u"/scripts/backend"_s,
                                   QStringLiteral(TIDELARK_DEMO_SEGMENTS_TOOL)});
        QVERIFY(handOver.waitForFinished(60000));
        QVERIFY2(handOver.exitCode() == 0, handOver.readAllStandardError().constData());
        m_prefs.reopen();
        const QStringList keys = m_prefs.store().keys();
        for (const QString &key : keys) {
            if (!key.startsWith(u"saved_daily_segments_"_s))
                continue;
            for (const QString &entry : m_prefs.store().getStringList(key).value_or(QStringList())) {
                const QJsonObject saved = QJsonDocument::fromJson(entry.toUtf8()).object();
                if (QDateTime::fromString(saved.value(u"saved_at"_s).toString(), Qt::ISODate).toLocalTime().date()
                    == QDate::currentDate())
                    m_demoSegments.append(saved.value(u"title"_s).toString());
            }
        }
        QVERIFY2(!m_demoSegments.isEmpty(), "the demo account has no segment saved today");
#endif
        QVERIFY(startLocalBackendClient());
    }
    void cleanupTestCase()
    {
        if (!m_window)
            return; // nothing ran
        // Saves this test made are taken out again; the demo account keeps its own.
        if (AppRoot::current().saved().status() == SavedBloc::Status::Loaded) {
            const auto *loaded = std::get_if<SavedLoaded>(&AppRoot::current().saved().state());
            const QList<FeedItem> items = loaded->savedItems;
            for (const FeedItem &saved : items) {
                if (m_savedHere.contains(saved.id()))
                    AppRoot::current().saved().toggleSaved(saved);
            }
            // A fresh load shows what the backend kept.
            const auto gone = [this] {
                for (const QString &id : std::as_const(m_savedHere)) {
                    if (AppRoot::current().saved().isSaved(id))
                        return false;
                }
                return true;
            };
            QTRY_VERIFY_WITH_TIMEOUT(gone(), 10000);
            AppRoot::current().saved().load(u"en"_s);
            QTRY_VERIFY_WITH_TIMEOUT(gone(), 10000);
        }
        AppRoot::current().playback().cutPlaybackImmediate();
        m_window.reset();
        m_engine.reset();
    }

    void digestFromGuestToRadio()
    {
        m_engine = makeEngine();
        AppRoot::current().get<L10n>().registerEngine(m_engine.get());
        QQmlComponent component(m_engine.get(), QUrl(u"qrc:/qt/qml/Tidelark/main/Main.qml"_s));
        m_window.reset(qobject_cast<QQuickWindow *>(component.create()));
        QVERIFY2(m_window, qPrintable(component.errorString()));
        m_window->resize(1300, 1100);
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

        // A guest on the desktop screen: the digest asks to log in.
        QTRY_COMPARE_WITH_TIMEOUT(pageName(), u"onboardingPage"_s, 10000);
        click(u"onboardingSkip"_s);
        QTRY_COMPARE(pageName(), u"loginPage"_s);
        click(u"exploreWithoutAccount"_s);
        QTRY_COMPARE(pageName(), u"welcomePage"_s);
        click(u"welcomeRegion_Europe"_s);
        click(u"welcomeContinue"_s);
        for (const QString &category : {u"World News"_s, u"Technology & AI"_s, u"Science & Space"_s})
            click(u"welcomeCategory_"_s + category);
        click(u"welcomeContinue"_s);
        QTRY_VERIFY_WITH_TIMEOUT(item(u"desktopMainScreen"_s), 20000);
        m_window->resize(1300, 820);
        QTRY_VERIFY_WITH_TIMEOUT(feed() && feed()->status() == FeedBloc::Status::Loaded, 20000);
        const auto loginAsked = [this] {
            QQuickItem *view = findItem(item(u"digestColumn"_s), u"loginRequiredView"_s);
            return view && view->isVisible();
        };
        QTRY_VERIFY_WITH_TIMEOUT(loginAsked(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(picturesLanded(), 10000);
        shoot(u"digest-guest.png"_s);

        // "+Digest" as a guest saves nothing and opens the sign-in page.
        const FeedItem first = feed()->items()->itemAt(0);
        QQuickItem *card = item(u"card_"_s + first.id());
        QVERIFY(card);
        click(findItem(card, u"digestButton"_s), "digestButton");
        QTRY_COMPARE(pageName(), u"loginPage"_s);
        QVERIFY(!AppRoot::current().saved().isSaved(first.id()));

        // Signing in as the demo account.
        item(u"loginEmail"_s)
            ->setProperty("text", qEnvironmentVariable("TIDELARK_DEMO_EMAIL", u"demo@tidelark.local"_s));
        item(u"loginPassword"_s)
            ->setProperty("text", qEnvironmentVariable("TIDELARK_DEMO_PASSWORD", u"tidelark-demo-2026"_s));
        click(u"loginSubmit"_s);
        QTRY_VERIFY_WITH_TIMEOUT(pageName() == u"mainScreen"_s, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(item(u"desktopMainScreen"_s) && digest(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(digest()->status(), int(SavedBloc::Status::Loaded), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(feed() && feed()->status() == FeedBloc::Status::Loaded, 20000);
        // Today's digest holds the segments the demo account saved beside its stories.
        const auto missingSegments = [this] {
            QStringList missing = m_demoSegments;
            for (const FeedItem &row : digest()->items()->itemList()) {
                if (row.isSegment())
                    missing.removeAll(row.titleFor(u"en"_s));
            }
            return missing;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(missingSegments().isEmpty(), qPrintable(missingSegments().join(u", "_s)), 20000);

        // Today's digest holds at least three narrated stories (one still plays while the queue is
        // reordered); what is missing is saved from the feed.
        const QList<FeedItem> stories = feed()->items()->itemList();
        for (const FeedItem &story : stories) {
            if (digest()->count() >= 3)
                break;
            if (AppRoot::current().saved().isSaved(story.id()) || !story.hasAudio(u"en"_s))
                continue;
            AppRoot::current().saved().toggleSaved(story);
            m_savedHere.append(story.id());
            QTRY_VERIFY_WITH_TIMEOUT(AppRoot::current().saved().isSaved(story.id()), 20000);
        }
        // A save reloads the digest; the list is read again until its first row is on screen.
        const auto firstRowShown = [this] {
            if (digest()->count() < 3)
                return false;
            const QList<FeedItem> rows = digest()->items()->itemList();
            return !rows.isEmpty() && item(u"saved_"_s + rows.at(0).id()) != nullptr;
        };
        QTRY_VERIFY_WITH_TIMEOUT(firstRowShown(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(picturesLanded(), 10000);
        shoot(u"digest-signed-in.png"_s);
        if (!qEnvironmentVariableIsEmpty("TIDELARK_SCREENSHOT_DIR")) {
            AppRoot::current().theme().toggle();
            QTRY_VERIFY_WITH_TIMEOUT(picturesLanded(), 10000);
            shoot(u"digest-light.png"_s);
            AppRoot::current().theme().toggle();
            const QString language = AppRoot::current().get<L10n>().language();
            AppRoot::current().language().setLanguage(u"uk"_s);
            QTRY_COMPARE(AppRoot::current().get<L10n>().language(), u"uk"_s);
            QTRY_VERIFY_WITH_TIMEOUT(firstRowShown() && digest()->status() == int(SavedBloc::Status::Loaded), 20000);
            QTRY_VERIFY_WITH_TIMEOUT(firstCardPictured() && picturesLanded(), 10000);
            shoot(u"digest-uk.png"_s);
            AppRoot::current().language().setLanguage(language);
            QTRY_COMPARE(AppRoot::current().get<L10n>().language(), language);
            QTRY_VERIFY_WITH_TIMEOUT(firstRowShown() && digest()->status() == int(SavedBloc::Status::Loaded), 20000);
        }

        // Play All: the station opener, then item 1, then item 2, each in the dock with the
        // counter. What the dock showed is recorded at every change of story.
        struct Shown
        {
            QString title;
            QString counter;
            qint64 furthestMs = 0;
        };
        QList<Shown> dock;
        // The recorders die with this function, also when a check below ends it early.
        QObject recording;
        connect(&AppRoot::current().playback(), &PlaybackBloc::trackChanged, &recording, [&] {
            dock.append({dockTitle(), dockCounter(), 0});
        });
        // The queue's place is announced after the story, so the counter is read again then.
        connect(&AppRoot::current().playback(), &PlaybackBloc::queueChanged, &recording, [&] {
            if (!dock.isEmpty())
                dock.last().counter = dockCounter();
        });
        connect(&AppRoot::current().playback(), &PlaybackBloc::positionChanged, &recording, [&] {
            if (dock.isEmpty())
                return;
            // Between two stories the dock may still show its idle title; the story's own title
            // is the one it shows once the story sounds.
            if (dock.last().furthestMs == 0 && playback().position.count() > 0) {
                dock.last().title = dockTitle();
                dock.last().counter = dockCounter();
            }
            if (dock.last().title == dockTitle())
                dock.last().furthestMs = std::max(dock.last().furthestMs, qint64(playback().position.count()));
        });
        const auto described = [&dock] {
            QStringList lines;
            for (const Shown &shown : std::as_const(dock))
                lines.append(u"%1 [%2] %3 ms"_s.arg(shown.title, shown.counter).arg(shown.furthestMs));
            return lines.join(u"; "_s);
        };
        const auto shownIndex = [&dock](const QString &title, int from = 0) {
            for (int i = from; i < dock.size(); ++i) {
                if (dock.at(i).title == title && dock.at(i).furthestMs > 0)
                    return i;
            }
            return -1;
        };
        const int length = digest()->playAllCount();
        click(u"playAllArea"_s);
        QTRY_VERIFY_WITH_TIMEOUT(playback().isDigestQueueActive && AppRoot::current().playback().queue().size() >= 3,
                                 10000);
        QCOMPARE(playback().queueLength, std::optional<int>(length));
        const QString title1 = AppRoot::current().playback().queue().at(0).titleFor(u"en"_s);
        const QString title2 = AppRoot::current().playback().queue().at(1).titleFor(u"en"_s);
        QTRY_VERIFY(item(u"playAllBanner"_s)->property("playing").toBool());
        // Item 1 ran to its end, item 2 sounds.
        QTRY_VERIFY2_WITH_TIMEOUT(shownIndex(title2) >= 0, qPrintable(described()), 60000);
        QVERIFY(!dock.isEmpty());
        QCOMPARE(dock.first().title, u"My Digest Radio"_s);
        QVERIFY(shownIndex(title1) > 0);
        QVERIFY(shownIndex(title1) < shownIndex(title2));
        QCOMPARE(dock.at(shownIndex(title1)).counter, u"1 / %1"_s.arg(length));
        QCOMPARE(dock.at(shownIndex(title2)).counter, u"2 / %1"_s.arg(length));
        shoot(u"digest-playing.png"_s);

        // A reorder while it plays: the story goes on, the counter follows it.
        QCOMPARE(dockTitle(), title2);
        click(u"mixChip2"_s);
        QTRY_COMPARE(digest()->mixMode(), 2);
        const QList<FeedItem> order = digest()->items()->itemList();
        int playingRow = -1;
        for (int row = 0; row < order.size(); ++row) {
            if (order.at(row).id() == playback().feedItem->id())
                playingRow = row;
        }
        QVERIFY(playingRow >= 0);
        const int target = playingRow == 0 ? int(order.size()) - 1 : 0;
        const auto before = playback().position;
        const int tracks = int(dock.size());
        digest()->moveItem(playingRow, target);
        QTRY_COMPARE(dockCounter(), u"%1 / %2"_s.arg(target + 1).arg(order.size()));
        QCOMPARE(dockTitle(), title2);
        QCOMPARE(int(dock.size()), tracks); // the story was not restarted
        QTRY_VERIFY_WITH_TIMEOUT(playback().position > before, 10000);
        QCOMPARE(dockTitle(), title2);

        // The instant radio plays the feed; its card then offers Stop.
        const int radioFrom = int(dock.size());
        click(u"instantRadioButton"_s);
        QTRY_VERIFY_WITH_TIMEOUT(playback().isFeedRadioActive, 10000);
        QTRY_COMPARE(item(u"instantRadioButton"_s)->property("text").toString(), u"Stop"_s);
        // A story of the feed sounds after the session's title.
        QStringList radioTitles;
        for (const FeedItem &story : AppRoot::current().playback().queue())
            radioTitles.append(story.titleFor(u"en"_s));
        const auto radioSounds = [&] {
            for (int i = radioFrom + 1; i < dock.size(); ++i) {
                if (radioTitles.contains(dock.at(i).title) && dock.at(i).furthestMs > 0)
                    return true;
            }
            return false;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(radioSounds(), qPrintable(described()), 30000);
        QCOMPARE(dock.at(radioFrom).title, u"Feed Radio"_s);
        QObject::disconnect(&AppRoot::current().playback(), nullptr, &recording, nullptr);
        click(u"instantRadioButton"_s); // Stop pauses it
        QTRY_COMPARE(playback().status, PlaybackStatus::Paused);
        QTRY_COMPARE(item(u"instantRadioButton"_s)->property("text").toString(), u"Start Radio Stream"_s);
    }
};

QTEST_MAIN(TestDigestJourney)
#include "tst_digestjourney.moc"
