/*
 * Runs the digest page's QML in a real window against fakes and checks what a user would see: the
 * sign-in prompt, the calendar, the play order, Play All, reordering, the instant radio and
 * keyboard use. A DigestRig registers fake-backed controllers with an AppRoot, the page is then
 * created from inline QML, and the test answers the page's load call by hand. Clicks and keys go
 * in through the window, while results are read from item properties, the page's controller and
 * the rig's controllers. Playback runs on a manual clock, so a test must advance the rig before it
 * expects sound or progress. The preference store and the set of listened stories are shared by
 * all tests of the run.
 */
#include "listeningrig.h"
#include "main/approot.h"
#include "testsupport.h"
#include "uitestsupport.h"

#include "data/repositories/savedsegmentsstore.h"
#include "data/storage/articlelistenprogress.h"
#include "fakes/fakeapprepository.h"
#include "fakes/fakecontentrepository.h"
#include "features/auth/authbloc.h"
#include "features/saved/savedbloc.h"
#include "features/saved/savedpagecontroller.h"
#include "l10n/l10n.h"
#include "theme/snackbar.h"
#include "theme/themebloc.h"

#include <QAccessible>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

// References the plugin by name so that a static build links and registers it; without that, the
// "import Tidelark" in showPage could not be resolved.
Q_IMPORT_QML_PLUGIN(TidelarkPlugin)

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Points at the test object's preference store. It is set in initTestCase, which QTest runs before
// the first test, because each DigestRig dereferences it while it is being built.
PreferenceStore *s_shared = nullptr;

// The digest page's controllers on fakes, put in the run's place: a listening controller on
// fake players in virtual time (sharing the run's listened set), a digest over a fake gateway
// and an authentication controller signed in or not.
struct DigestRig
{
    // Declared first, so it is destroyed last: the clock and the audio bed in it are handed to the
    // controllers below, which must not outlive them.
    BedRig bedRig;
    LanguageStream languages;
    AudioPlayerHandler media;
    // Not owned. The player itself is moved into playback, so this pointer is good only as long as
    // that controller keeps it.
    FakeAudioPlayer *voice = nullptr;
    std::unique_ptr<PlaybackBloc> playback;
    FixedUser user;
    std::unique_ptr<SavedSegmentsStore> segments;
    FakeContentRepository content;
    std::unique_ptr<SavedBloc> saved;
    std::unique_ptr<FakeAppRepository> accounts;
    std::unique_ptr<AuthBloc> auth;
    // Declared last, so it goes first on destruction, while the controllers registered with it
    // still exist.
    AppRoot appRoot;

    explicit DigestRig(bool signedIn)
    {
        appRoot.use<PreferenceStore>(*s_shared); // the bed rig's own store would replace it
        ManualScheduler &clock = bedRig.time.scheduler();
        auto v = std::make_unique<FakeAudioPlayer>(u"tidelark-voice"_s, clock);
        // The raw pointer has to be taken before the move two steps on, which leaves v empty.
        voice = v.get();
        playback = std::make_unique<PlaybackBloc>(u"en"_s, &languages, std::move(v), *bedRig.bed, media,
                                                  AppRoot::current().get<ArticleListenProgress>(), *s_shared, clock);
        segments = std::make_unique<SavedSegmentsStore>(*s_shared, user, clock);
        saved = std::make_unique<SavedBloc>(content, *segments, *s_shared, clock, SavedBloc::AuthSubscriber());
        accounts = std::make_unique<FakeAppRepository>();
        // A guest is simply an account repository with no user. The user has to be set before
        // checkSession below asks for it.
        if (signedIn) {
            User u;
            u.id = u"user-1"_s;
            u.email = u"ann@example.com"_s;
            accounts->user = u;
        }
        auth = std::make_unique<AuthBloc>(*accounts, accounts->client());
        appRoot.use(*playback);
        appRoot.use(*saved);
        appRoot.use(*auth);
        // Started last, once all three controllers are registered. Tests wait for the resulting
        // status with QTRY_COMPARE instead of reading it straight away.
        auth->checkSession();
    }
    [[nodiscard]] QDateTime now() { return bedRig.time.scheduler().now(); }
    // Moves virtual time, not real time. Waiting with QTRY alone does not move this clock, so
    // steps timed on it need an explicit advance.
    void advance(std::chrono::milliseconds d) { bedRig.advance(d); }

    // A saved story with English narration, saved hoursAgo before now.
    Article article(const QString &id, double hoursAgo)
    {
        // Stories are dated by the rig's clock, not the machine's. An hoursAgo of 2 gives a
        // savedAt 7200 seconds before now, and the tests use at most 3 hours, which their "Today"
        // checks need to stay on the same calendar day.
        Article::Fields f;
        f.id = id;
        f.title = u"Story "_s + id;
        f.summary = u"About "_s + id;
        f.sourceName = u"Wire"_s;
        f.audioUrlEn = narrationUrl(id);
        f.savedAt = now().addSecs(qint64(-hoursAgo * 3600));
        return Article(std::move(f));
    }
    // Answers the page's digest load.
    void answerLoad(const QList<Article> &articles)
    {
        // Waits until the page has asked, since there is no call to answer before that. If it
        // never asks, the macro returns here and last() is not reached on an empty list. The
        // newest call is the one answered.
        QTRY_VERIFY(!content.savedArticlesCalls.isEmpty());
        content.savedArticlesCalls.last()->succeed(articles);
    }
};

// Ids in the order the page lists them, so comparisons check sorting as well as content.
QStringList shownIds(SavedPageController *controller)
{
    return ids(controller->items()->itemList());
}

} // namespace

// Listened marks outlive a single test, so each test uses story ids of its own (d1, f1, l1 and so
// on); reusing the id of a story heard in another test would change its sorting and the counts.
class TestDigestPage : public QObject
{
    Q_OBJECT

    TempPreferences m_prefs;
    // Declared before m_root so that on destruction the engine outlives the objects created from
    // it.
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QObject> m_root;

    QQuickWindow *window() { return qobject_cast<QQuickWindow *>(m_root.get()); }
    // Searches afresh on each call and gives null when nothing has that name. Tests rely on the
    // null to tell that the calendar has closed.
    QQuickItem *item(const QString &name) { return findItem(m_root.get(), name); }
    // Null until the page exists, so it is meant for use after showPage.
    SavedPageController *controller()
    {
        QQuickItem *page = item(u"savedPage"_s);
        return page ? page->property("controller").value<SavedPageController *>() : nullptr;
    }
    void click(const QString &name)
    {
        // Finds the first item of that name in the whole window. For names repeated on every card,
        // tests search inside one card instead. A failed check leaves this helper before the
        // click, but does not by itself end the calling test.
        QQuickItem *target = item(name);
        QVERIFY2(target, qPrintable(name));
        QVERIFY2(target->isVisible(), qPrintable(name));
        QTest::mouseClick(window(), Qt::LeftButton, {}, centreOf(target));
    }
    QString text(const QString &name)
    {
        // The placeholder makes a failed comparison tell an absent item from one whose text is
        // empty.
        QQuickItem *target = item(name);
        return target ? target->property("text").toString() : u"<missing>"_s;
    }
    bool shown(const QString &name)
    {
        // Height counts too, because an item collapsed to zero height can still report itself
        // visible.
        QQuickItem *target = item(name);
        return target && target->isVisible() && target->height() > 0;
    }
    void showPage()
    {
        // Every test builds its rig first, so the page comes up with the rig's controllers already
        // in place.
        m_engine = makeEngine();
        m_root.reset(createFromSource(
            *m_engine, "import QtQuick\nimport Tidelark\nWindow { width: 420; height: 1600; visible: true\n"
                       "SavedPage { anchors.fill: parent } }"));
        QVERIFY(window());
        QVERIFY(QTest::qWaitForWindowExposed(window()));
    }
    // A signed-in page showing two stories saved today, loaded.
    void showLoaded(DigestRig &rig, const QList<Article> &articles)
    {
        // The order matters: the session must be known before the page opens, and the page must
        // have sent its load before it can be answered. Takes any number of stories; the tests
        // pass one to three. A guest rig would time out here at the first wait.
        QTRY_COMPARE(rig.auth->status(), AuthBloc::Status::Authenticated);
        showPage();
        rig.answerLoad(articles);
        QTRY_COMPARE(controller()->status(), int(SavedBloc::Status::Loaded));
    }

private Q_SLOTS:
    void initTestCase()
    {
        s_shared = &m_prefs.store();
        // Written before any page opens, since the past-day test expects the first-run hint on
        // screen.
        m_prefs.store().setBool(u"has_seen_digest_hint"_s, false);
        AppRoot::current().get<ArticleListenProgress>().ensureLoaded(); // on the test's store, for the whole run
        // The tests compare visible texts word for word in English, whatever the machine's locale.
        AppRoot::current().get<L10n>().setLocale(QLocale(u"en"_s));
    }
    // QTest also calls this slot after each test. By then the scope guard in the test has usually
    // run it already, and resetting empty pointers does nothing. The guard is needed because the
    // rig is local to the test: it is declared after the rig, so it closes the page first. The
    // root goes before the engine that created it.
    void cleanup()
    {
        m_root.reset();
        m_engine.reset();
    }

    void guestIsAskedToLogIn()
    {
        DigestRig rig(false);
        const auto closePage = qScopeGuard([this] { cleanup(); }); // before the rig goes
        // The session check has to finish first, so that the prompt is judged for a known guest
        // and not for a pending session.
        QTRY_COMPARE(rig.auth->status(), AuthBloc::Status::Unauthenticated);
        showPage();
        QTRY_VERIFY(shown(u"loginRequiredView"_s));
        QVERIFY(!item(u"savedList"_s)->isVisible());
        QCOMPARE(rig.content.savedArticlesCalls.size(), 0); // nothing to load for a guest
    }

    void pastDayShowsTheCallToActionAndTodayComesBack()
    {
        DigestRig rig(true);
        const auto closePage = qScopeGuard([this] { cleanup(); }); // before the rig goes
        showLoaded(rig, {rig.article(u"d1"_s, 1), rig.article(u"d2"_s, 2)});
        // The story saved earlier leads: d2 is two hours old, d1 one hour.
        QCOMPARE(shownIds(controller()), (QStringList{u"d2"_s, u"d1"_s}));
        QCOMPARE(text(u"datePillText"_s), u"Today"_s);
        QVERIFY(shown(u"playAllBanner"_s));

        // The calendar: yesterday, OK.
        click(u"datePill"_s);
        QTRY_VERIFY(shown(u"digestCalendar"_s));
        // Day items are named by year, month and day without leading zeros. The rig's clock stands
        // on 7 March 2025, so this is yesterday.
        click(u"day_2025_3_6"_s);
        click(u"calendarOk"_s);
        QTRY_COMPARE(text(u"datePillText"_s), u"Mar 6"_s);
        QVERIFY(!controller()->filterToday());
        // Both stories were saved on 7 March, so 6 March has none. They come back below without
        // the gateway being answered a second time.
        QCOMPARE(controller()->count(), 0);
        QVERIFY(shown(u"savedCallToAction"_s));
        QVERIFY(!shown(u"playAllBanner"_s));
        QVERIFY(shown(u"firstRunHint"_s)); // header, hint and pill stay
        QVERIFY(shown(u"datePill"_s));
        QVERIFY(shown(u"instantRadioCard"_s));

        // Back to today through the calendar.
        QTRY_VERIFY(!item(u"digestCalendar"_s));
        // Opened only after the earlier calendar has gone, so the next wait can be met only by the
        // new one.
        click(u"datePill"_s);
        QTRY_VERIFY(shown(u"digestCalendar"_s));
        click(u"day_2025_3_7"_s);
        click(u"calendarOk"_s);
        QTRY_COMPARE(text(u"datePillText"_s), u"Today"_s);
        QVERIFY(controller()->filterToday());
        QVERIFY(!controller()->selectedDate().isValid() || controller()->filterToday());
        QCOMPARE(controller()->count(), 2);
    }

    void calendarOffersOnlyTheLastFourteenDays()
    {
        DigestRig rig(true);
        const auto closePage = qScopeGuard([this] { cleanup(); }); // before the rig goes
        showLoaded(rig, {rig.article(u"c1"_s, 1)});
        click(u"datePill"_s);
        QTRY_VERIFY(shown(u"digestCalendar"_s));
        QCOMPARE(text(u"calendarMonth"_s), u"March 2025"_s);
        QVERIFY(!item(u"calendarNext"_s)->property("enabled").toBool()); // nothing after this month
        click(u"day_2025_3_8"_s);                                        // tomorrow: not offered
        click(u"calendarPrevious"_s);
        QTRY_COMPARE(text(u"calendarMonth"_s), u"February 2025"_s);
        // The earliest day on offer, 21 February, lies in this month, so there is nothing further
        // back to turn to.
        QVERIFY(!item(u"calendarPrevious"_s)->property("enabled").toBool());
        click(u"day_2025_2_20"_s); // fifteen days back: not offered
        click(u"calendarOk"_s);
        QTRY_VERIFY(!item(u"digestCalendar"_s));
        QVERIFY(controller()->filterToday()); // the picked day stayed today

        click(u"datePill"_s);
        QTRY_VERIFY(shown(u"digestCalendar"_s));
        // The reopened dialog may still be settling in: click until the month turns (at the
        // first month the button does nothing, so extra clicks are harmless).
        QTRY_VERIFY((click(u"calendarPrevious"_s), text(u"calendarMonth"_s) == u"February 2025"_s));
        // Seven days before 7 March is 28 February and fourteen is 21 February. Together with the
        // refused 20 February this pins the limit on both sides: day 14 is accepted, day 15 is
        // not.
        click(u"day_2025_2_21"_s); // exactly fourteen days back
        click(u"calendarOk"_s);
        QTRY_COMPARE(controller()->selectedDate(), QDate(2025, 2, 21));

        // Cancel answers nothing.
        click(u"datePill"_s);
        QTRY_VERIFY(shown(u"digestCalendar"_s));
        click(u"day_2025_3_7"_s);
        // 7 March was picked in the dialog but not confirmed, so the date from the previous round
        // must stand.
        click(u"calendarCancel"_s);
        QTRY_VERIFY(!item(u"digestCalendar"_s));
        QCOMPARE(controller()->selectedDate(), QDate(2025, 2, 21));
    }

    void finishedStorySinksAndDimsWithoutReload()
    {
        DigestRig rig(true);
        const auto closePage = qScopeGuard([this] { cleanup(); }); // before the rig goes
        showLoaded(rig, {rig.article(u"f1"_s, 2), rig.article(u"f2"_s, 1)});
        QCOMPARE(shownIds(controller()), (QStringList{u"f1"_s, u"f2"_s}));
        // Remembered to show later that the list was re-sorted without another request to the
        // gateway.
        const auto loads = rig.content.savedArticlesCalls.size();
        VirtualAnimationTime animations;

        // Each card has its own savedListen button, so the search starts from the card of f1.
        QTest::mouseClick(window(), Qt::LeftButton, {}, centreOf(findItem(item(u"saved_f1"_s), u"savedListen"_s)));
        rig.advance(3s); // past the jingle
        QVERIFY(rig.playback->state().feedItem);
        QCOMPARE(rig.playback->state().feedItem->id(), u"f1"_s);
        QCOMPARE(findItem(item(u"saved_f1"_s), u"savedListen"_s)->property("text").toString(), u"Playing"_s);
        rig.advance(12s); // heard to the end
        QVERIFY(AppRoot::current().get<ArticleListenProgress>().isListened(u"f1"_s));
        // f1 was first as the older save; once heard, it drops below the unheard f2.
        QCOMPARE(shownIds(controller()), (QStringList{u"f2"_s, u"f1"_s}));
        QCOMPARE(rig.content.savedArticlesCalls.size(), loads);
        // The dimming is animated, so its opacity is compared only after animation time has been
        // moved on.
        animations.advance(300);
        QCOMPARE(findItem(item(u"saved_f1"_s), u"savedCardBody"_s)->opacity(),
                 AppRoot::current().theme().theme()->listenedOpacity());
        QVERIFY(findItem(item(u"saved_f1"_s), u"savedCardBody"_s)->opacity() < 1.0);
        QCOMPARE(findItem(item(u"saved_f2"_s), u"savedCardBody"_s)->opacity(), 1.0);
        QVERIFY(!findItem(item(u"saved_f1"_s), u"savedRemove"_s)->isVisible());
        QVERIFY(findItem(item(u"saved_f2"_s), u"savedRemove"_s)->isVisible());
        // Only unheard stories count here: two are listed, f1 has been heard, one is left.
        QCOMPARE(text(u"playAllCount"_s), u"1 stories • back-to-back"_s);
    }

    void everyStoryListenedStillPlaysAll()
    {
        DigestRig rig(true);
        const auto closePage = qScopeGuard([this] { cleanup(); }); // before the rig goes
        // Marked before the page loads, so the digest has no unheard story from the start.
        for (const QString &id : {u"l1"_s, u"l2"_s, u"l3"_s})
            AppRoot::current().get<ArticleListenProgress>().mark(id);
        showLoaded(rig, {rig.article(u"l1"_s, 3), rig.article(u"l2"_s, 2), rig.article(u"l3"_s, 1)});
        // With nothing unheard the count falls back to the whole digest, 3 and not 0, and Play All
        // queues all three.
        QCOMPARE(text(u"playAllCount"_s), u"3 stories • back-to-back"_s);
        click(u"playAllArea"_s);
        rig.advance(100ms);
        QVERIFY(rig.playback->state().isDigestQueueActive);
        QVERIFY(!rig.playback->state().isFeedRadioActive);
        QCOMPARE(rig.playback->queueLength(), 3);
        QTRY_VERIFY(item(u"playAllBanner"_s)->property("playing").toBool());

        click(u"playAllArea"_s); // now it pauses the digest
        rig.advance(100ms);
        QCOMPARE(rig.playback->state().status, PlaybackStatus::Paused);
    }

    void reorderOnlyAsAddedAndKeepsTheStoryPlaying()
    {
        DigestRig rig(true);
        const auto closePage = qScopeGuard([this] { cleanup(); }); // before the rig goes
        showLoaded(rig, {rig.article(u"r1"_s, 3), rig.article(u"r2"_s, 2), rig.article(u"r3"_s, 1)});
        QCOMPARE(controller()->mixMode(), 0);
        QVERIFY(!findItem(item(u"saved_r1"_s), u"savedDragArea"_s)->property("enabled").toBool());
        // Called directly, past the disabled drag area, to show that the controller itself refuses
        // the move. The check that follows reads the saved state, not just the rows on the page.
        controller()->moveItem(0, 2); // smart mix: not reorderable
        QCOMPARE(ids(std::get<SavedLoaded>(rig.saved->state()).savedItems), (QStringList{u"r1"_s, u"r2"_s, u"r3"_s}));

        click(u"mixChip2"_s);
        QTRY_COMPARE(controller()->mixMode(), 2);
        QVERIFY(findItem(item(u"saved_r1"_s), u"savedDragArea"_s)->property("enabled").toBool());
        click(u"playAllArea"_s);
        rig.advance(5s); // opener, then r1 plays
        QCOMPARE(rig.playback->state().feedItem->id(), u"r1"_s);
        QCOMPARE(rig.playback->queuePosition(), 0);
        QVERIFY(rig.voice->isAudible());
        // Taken while r1 is sounding. An unchanged count after the move proves that the narration
        // went on instead of being started again.
        const int plays = rig.voice->playCount();

        // Moving row 0 to row 2 turns r1, r2, r3 into r2, r3, r1. The playing story keeps sounding
        // and its queue position follows it from 0 to 2.
        controller()->moveItem(0, 2);
        rig.advance(500ms);
        QCOMPARE(shownIds(controller()), (QStringList{u"r2"_s, u"r3"_s, u"r1"_s}));
        QCOMPARE(rig.playback->state().feedItem->id(), u"r1"_s);
        QCOMPARE(rig.playback->queuePosition(), 2);
        QVERIFY(rig.voice->isAudible());
        QCOMPARE(rig.voice->playCount(), plays); // not restarted
        // The new order is also written to the preferences.
        QCOMPARE(m_prefs.store().getStringList(QString::fromLatin1(SavedBloc::kOrderKey)).value_or(QStringList()),
                 (QStringList{u"r2"_s, u"r3"_s, u"r1"_s}));
    }

    void playAllWhileFeedRadioPlaysPausesIt()
    {
        DigestRig rig(true);
        const auto closePage = qScopeGuard([this] { cleanup(); }); // before the rig goes
        showLoaded(rig, {rig.article(u"p1"_s, 1)});
        QVERIFY(!item(u"instantRadioCard"_s)->property("playing").toBool());
        // The radio queue is given straight to the playback controller, so the test needs no feed.
        rig.playback->add(PlayFeedRadioQueue{{story(u"n1"_s), story(u"n2"_s)}, u"en"_s});
        rig.advance(5s);
        QVERIFY(rig.playback->state().isFeedRadioActive);
        QTRY_VERIFY(item(u"instantRadioCard"_s)->property("playing").toBool());
        QCOMPARE(findItem(item(u"instantRadioCard"_s), u"instantRadioButton"_s)->property("text").toString(),
                 u"Stop"_s);

        click(u"playAllArea"_s);
        rig.advance(100ms);
        QCOMPARE(rig.playback->state().status, PlaybackStatus::Paused);
        QVERIFY(rig.playback->state().isFeedRadioActive); // the radio paused, no digest started
        QCOMPARE(ids(rig.playback->queue()), (QStringList{u"n1"_s, u"n2"_s}));
        QTRY_VERIFY(!item(u"instantRadioCard"_s)->property("playing").toBool());
    }

    // The chips, the Play All banner and a card's remove button are reached with Tab, carry an
    // accessible name and act on Space, Return and Enter as on a click.
    void digestControlsWorkFromTheKeyboard_data()
    {
        // The control's name also selects the outcome checked at the end of the test, so a row for
        // a new kind of control needs its own branch there.
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("name");
        QTest::newRow("random chip, Space") << u"mixChip1"_s << int(Qt::Key_Space) << u"Random"_s;
        QTest::newRow("as-added chip, Return") << u"mixChip2"_s << int(Qt::Key_Return) << u"As Added"_s;
        QTest::newRow("play all, Return") << u"playAllBanner"_s << int(Qt::Key_Return) << u"Play All"_s;
        QTest::newRow("remove, Enter") << u"savedRemove"_s << int(Qt::Key_Enter) << u"Remove from digest"_s;
    }
    void digestControlsWorkFromTheKeyboard()
    {
        QFETCH(QString, control);
        QFETCH(int, key);
        QFETCH(QString, name);
        DigestRig rig(true);
        const auto closePage = qScopeGuard([this] { cleanup(); }); // before the rig goes
        showLoaded(rig, {rig.article(u"k1"_s, 2), rig.article(u"k2"_s, 1)});
        QQuickItem *target = item(control);
        QVERIFY2(target && target->isVisible(), qPrintable(control));

        // In the Tab chain of the window.
        QQuickItem *start = window()->contentItem();
        QQuickItem *at = start;
        bool reached = false;
        // Stops on reaching the target or on coming round to the start; the limit of 200 steps
        // ends the walk if the chain never returns to the start.
        for (int step = 0; step < 200 && !reached; ++step) {
            at = at->nextItemInFocusChain(true);
            reached = at == target;
            if (at == start)
                break;
        }
        QVERIFY2(reached, qPrintable(control + u" is not reached with Tab"_s));
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(target);
        QVERIFY(accessible);
        // Only the beginning is compared, so a name that continues with further details passes
        // too.
        QVERIFY2(accessible->text(QAccessible::Name).startsWith(name), qPrintable(accessible->text(QAccessible::Name)));

        // Focus is set directly, since the walk above only followed the chain and did not move the
        // focus.
        target->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(target->hasActiveFocus());
        QTest::keyClick(window(), Qt::Key(key));
        rig.advance(100ms);
        // The digit at the end of a chip's name is its mix mode, so mixChip2 must give 2. For the
        // remove button only the number of rows is checked, two becoming one, so it does not
        // matter which card's button was found.
        if (control.startsWith(u"mixChip"_s))
            QTRY_COMPARE(controller()->property("mixMode").toInt(), control.right(1).toInt());
        else if (control == u"playAllBanner"_s)
            QVERIFY(rig.playback->state().isDigestQueueActive);
        else
            QTRY_COMPARE(shownIds(controller()).size(), 1);
    }

    void instantRadioWithoutFeedSaysSo()
    {
        DigestRig rig(true);
        const auto closePage = qScopeGuard([this] { cleanup(); }); // before the rig goes
        showLoaded(rig, {rig.article(u"i1"_s, 1)});
        click(u"instantRadioButton"_s);
        // The refusal is told in the snack bar, and the check after it makes sure that no radio
        // session was begun.
        QTRY_COMPARE(AppRoot::current().get<SnackBar>().message(),
                     u"No narrated stories are available in your feed right now."_s);
        QVERIFY(!rig.playback->state().isFeedRadioActive);
    }
};

QTEST_MAIN(TestDigestPage)
#include "tst_digestpage.moc"
