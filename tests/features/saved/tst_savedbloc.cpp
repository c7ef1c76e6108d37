/*
 * Drives a SavedBloc through events and checks the digest it shows, the order it stores and the
 * backend calls it makes. An event goes in through add(), the fake repository records the call it
 * causes, and the test answers that call by hand with succeed() or fail(), so it decides when and
 * in which order answers arrive. What comes out is read from the bloc's state, the preference
 * store and the segment store. Sign-in changes are played by calling the captured listener
 * directly.
 */
#include "data/backend/backenderrors.h"
#include "features/saved/savedbloc.h"

#include "core/logging.h"
#include "data/repositories/savedsegmentsstore.h"
#include "fakes/fakecontentrepository.h"
#include "poisonedafterdeath.h"
#include "testsupport.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A signed-in digest over a fake gateway, a real segment store in a temporary preference
// file, virtual time and an authentication stream the test drives.
struct Fixture
{
    // Member order matters here: the segment store and the bloc are handed references to the
    // members above them, so those must be built earlier and destroyed later.
    TempPreferences prefs;
    VirtualTime time;
    FixedUser user;
    SavedSegmentsStore segments{prefs.store(), user, time.scheduler()};
    FakeContentRepository repo;
    // Declared before the bloc because the subscriber passed to it assigns this member. Declared
    // later, its own initialization would wipe the listener, and the subscription ending with the
    // bloc would write to a dead member.
    std::function<void(const AuthState &)> authListener;
    // The subscriber stands in for the authentication stream: it keeps the listener so that a test
    // can call it, and clears it when the subscription ends. An empty authListener therefore means
    // that the bloc is no longer listening.
    SavedBloc bloc{repo, segments, prefs.store(), time.scheduler(),
                   [this](QObject *, std::function<void(const AuthState &)> listener) {
                       authListener = std::move(listener);
                       return Subscription([this] { authListener = nullptr; });
                   }};

    [[nodiscard]] QDateTime now() { return time.scheduler().now(); }

    // Takes the age in days, fractions allowed: 0.5 puts savedAt 43200 seconds before the virtual
    // now. Passing nullopt leaves savedAt unset. The two titles differ by language, which lets
    // tests see which language was applied.
    Article article(const QString &id, std::optional<double> savedDaysAgo = 1.0)
    {
        Article::Fields f;
        f.id = id;
        f.title = u"Title "_s + id;
        f.titleUk = u"Заголовок "_s + id;
        f.audioUrlEn = u"https://audio/"_s + id;
        if (savedDaysAgo)
            f.savedAt = now().addSecs(qint64(-*savedDaysAgo * 86400));
        return Article(std::move(f));
    }
    // A feed item as the listener meets it before saving: no saved date, English title. Its id
    // alone ties it to an article already in the digest, so the same helper serves for saving and
    // unsaving.
    FeedItem story(const QString &id) { return FeedItem::fromArticle(article(id, std::nullopt), u"en"_s); }
    DailySegment segment(const QString &id)
    {
        DailySegment::Fields f;
        f.id = id;
        f.category = u"horoscope"_s;
        f.title = id;
        f.publishDate = now();
        f.audioUrl = u"https://audio/"_s + id;
        return DailySegment(std::move(f));
    }
    // Loads the digest with the given saved articles (none pending afterwards).
    void load(const QList<Article> &saved, const QString &language = u"en"_s)
    {
        // The event makes the bloc ask the repository, so last() is the request that was just
        // made. Answering it on the next line leaves the loaded state in place when this helper
        // returns.
        bloc.add(LoadSavedItems{language});
        repo.savedArticlesCalls.last()->succeed(saved);
    }
    // Null unless the digest is loaded. The pointer leads into the bloc's current state, so fetch
    // it again after each event instead of keeping it.
    [[nodiscard]] const SavedLoaded *loaded() const { return std::get_if<SavedLoaded>(&bloc.state()); }
    // The placeholder keeps a digest that is not loaded apart from one that is loaded but empty.
    [[nodiscard]] QStringList shown() const { return loaded() ? ids(loaded()->savedItems) : QStringList{u"<none>"_s}; }
    // Reads the order straight from the preferences, past the bloc. The placeholder tells a key
    // that was not written from an empty stored list.
    [[nodiscard]] QStringList storedOrder()
    {
        return prefs.store()
            .getStringList(QString::fromLatin1(SavedBloc::kOrderKey))
            .value_or(QStringList{u"<absent>"_s});
    }
};

} // namespace

// Each test function builds its own Fixture, so preferences, virtual time and recorded calls start
// afresh for every test and every data row.
class TestSavedBloc : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A save with nothing loaded yet shows a digest made of that one item, with the default filter
    // and seed. The stored order must stay as it is, because the bloc does not know the rest of
    // the list yet and would overwrite the listener's order with a single id.
    void savingBeforeTheDigestIsLoaded()
    {
        Fixture f;
        f.prefs.store().setStringList(QString::fromLatin1(SavedBloc::kOrderKey), {u"old"_s, u"older"_s});
        f.bloc.add(ToggleSaved{f.story(u"a"_s)});
        QCOMPARE(f.shown(), QStringList{u"a"_s});
        QCOMPARE(f.loaded()->savedIds, QSet<QString>{u"a"_s});
        QCOMPARE(f.loaded()->currentFilter, SavedFilter::Today);
        QCOMPARE(f.loaded()->mixSeed, qint64(0));
        // The story came without a saved date, so the bloc has stamped one itself.
        QVERIFY(f.loaded()->savedItems.first().savedAt().has_value());
        QCOMPARE(f.storedOrder(), (QStringList{u"old"_s, u"older"_s})); // untouched
        QCOMPARE(f.repo.saveCalls.last()->args(), QStringList{u"a"_s});
        f.repo.saveCalls.last()->succeed();

        f.load({f.article(u"x"_s, 3), f.article(u"a"_s, 0)});
        // Neither stored id matches an item, so the saved dates decide, oldest first: "x" from 3
        // days ago, then "a".
        QCOMPARE(f.shown(), (QStringList{u"x"_s, u"a"_s}));
    }

    // A refresh answer that lacks a freshly saved item must not remove it: the bloc adds its
    // optimistic copy to the answer until a load brings the item back from the backend.
    void refreshStartedBeforeTheBackendHasTheSaveKeepsTheItem()
    {
        Fixture f;
        f.load({f.article(u"x"_s)});
        f.bloc.add(ToggleSaved{f.story(u"a"_s)});
        f.bloc.add(LoadSavedItems{u"en"_s});
        f.repo.savedArticlesCalls.last()->succeed({f.article(u"x"_s)}); // the backend lacks "a" yet
        QCOMPARE(f.shown(), (QStringList{u"x"_s, u"a"_s}));
        QVERIFY(f.bloc.isSaved(u"a"_s));
        f.repo.saveCalls.last()->succeed();

        // Once a load finds it, the optimistic copy is gone: listed once, in the stored order.
        f.load({f.article(u"a"_s, 2), f.article(u"x"_s, 1), f.article(u"a"_s, 0.1)});
        // The answer holds "a" twice, saved 2 and 0.1 days ago, and the list must still show it
        // once. The order written by the toggle was "x", "a".
        QCOMPARE(f.shown(), (QStringList{u"x"_s, u"a"_s}));
    }

    // A refused save undoes both effects of the toggle, the shown item and the rewritten stored
    // order, and leaves one log line.
    void failedSaveIsRolledBack()
    {
        Fixture f;
        LogCapture log;
        f.load({f.article(u"x"_s)});
        f.bloc.add(ToggleSaved{f.story(u"a"_s)});
        QCOMPARE(f.storedOrder(), (QStringList{u"x"_s, u"a"_s}));
        // Failing with a plain text counts as a refusal by the backend. A NetworkException takes
        // the other path, where the change is kept for later.
        f.repo.saveCalls.last()->fail(u"refused"_s);
        QCOMPARE(f.shown(), QStringList{u"x"_s});
        QVERIFY(!f.bloc.isSaved(u"a"_s));
        QCOMPARE(f.storedOrder(), QStringList{u"x"_s});
        QCOMPARE(log.matching(u"Toggle save persist failed: "_s).size(), 1);

        // The rolled-back save is not resurrected by the next load.
        f.load({f.article(u"x"_s)});
        QCOMPARE(f.shown(), QStringList{u"x"_s});
    }

    // The backend away (no answer at all, unlike a refusal): saves and removals made meanwhile
    // stay as the listener made them and are sent, oldest first, when it is back; a load in
    // between keeps them; the digest loads again afterwards.
    void changesMadeWhileTheBackendIsAwayAreKeptAndSent()
    {
        Fixture f;
        LogCapture log;
        // Builds the exception afresh for each failure. Its type is what tells the bloc that no
        // answer came, as opposed to a refusal.
        const auto away = [] {
            return std::make_exception_ptr(NetworkException(u"Network error: connection refused"_s));
        };
        f.load({f.article(u"x"_s), f.article(u"y"_s)});
        f.bloc.add(ToggleSaved{f.story(u"a"_s)});
        f.repo.saveCalls.last()->fail(away());
        // "y" is already in the digest, so the same toggle event that saved "a" removes this one.
        f.bloc.add(ToggleSaved{f.story(u"y"_s)}); // unsave
        f.repo.removeCalls.last()->fail(away());
        QCOMPARE(f.shown(), (QStringList{u"x"_s, u"a"_s}));
        QVERIFY(f.bloc.isSaved(u"a"_s));

        // A load answered by a backend that has none of it yet changes nothing shown.
        f.load({f.article(u"x"_s), f.article(u"y"_s)});
        // The answer was "x" and "y". The kept removal hides "y" and the kept save adds "a", so
        // both pending changes are laid over the loaded list.
        QCOMPARE(f.shown(), (QStringList{u"x"_s, u"a"_s}));

        // Still away at the first retry: nothing is dropped.
        f.bloc.add(SavedBackendRestored{});
        // One call from the original toggle and one from this retry. The removal of "y" has to
        // wait for the save, because kept changes go out one at a time.
        QCOMPARE(f.repo.saveCalls.size(), 2);
        QCOMPARE(f.repo.saveCalls.last()->args(), QStringList{u"a"_s});
        f.repo.saveCalls.last()->fail(away());
        QCOMPARE(f.shown(), (QStringList{u"x"_s, u"a"_s}));

        // Back: the save, then the removal, then a fresh load.
        f.bloc.add(SavedBackendRestored{});
        QCOMPARE(f.repo.saveCalls.size(), 3);
        f.repo.saveCalls.last()->succeed();
        // The first removal call was the original unsave and the second is this retry. The count
        // shows that the failed first retry stopped at the save and did not go on to the removal.
        QCOMPARE(f.repo.removeCalls.size(), 2);
        QCOMPARE(f.repo.removeCalls.last()->args(), QStringList{u"y"_s});
        f.repo.removeCalls.last()->succeed();
        QVERIFY(!f.repo.savedArticlesCalls.isEmpty());
        f.repo.savedArticlesCalls.last()->succeed({f.article(u"x"_s), f.article(u"a"_s)});
        QCOMPARE(f.shown(), (QStringList{u"x"_s, u"a"_s}));
        QCOMPARE(log.matching(u"Kept save sent: a"_s).size(), 1);
        QCOMPARE(log.matching(u"Kept removal sent: y"_s).size(), 1);

        // Nothing is left to send.
        f.bloc.add(SavedBackendRestored{});
        // Both counts stand where they were, so changes that got through have left the queue.
        QCOMPARE(f.repo.saveCalls.size(), 3);
        QCOMPARE(f.repo.removeCalls.size(), 2);
    }

    // Being kept is no guarantee: when the resent save gets a real refusal, it is rolled back just
    // as a refusal of the first attempt would be.
    void keptSaveRefusedWhenSentIsTakenOut()
    {
        Fixture f;
        f.load({f.article(u"x"_s)});
        f.bloc.add(ToggleSaved{f.story(u"a"_s)});
        f.repo.saveCalls.last()->fail(std::make_exception_ptr(NetworkException(u"Network error: timed out"_s, true)));
        QCOMPARE(f.shown(), (QStringList{u"x"_s, u"a"_s}));
        f.bloc.add(SavedBackendRestored{});
        f.repo.saveCalls.last()->fail(u"refused"_s);
        QCOMPARE(f.shown(), QStringList{u"x"_s});
        QVERIFY(!f.bloc.isSaved(u"a"_s));
    }

    // Articles and segments share one list but not one path. Removing a segment goes to the
    // segment store and leaves the stored order alone, while removing an article calls the backend
    // and writes the order anew from what is shown.
    void unsavingAnArticleRewritesTheOrderButASegmentDoesNot()
    {
        Fixture f;
        f.segments.save(f.segment(u"s1"_s));
        f.load({f.article(u"x"_s, 2), f.article(u"y"_s, 1)});
        QCOMPARE(f.shown(), (QStringList{u"x"_s, u"y"_s, u"s1"_s}));
        // Puts an order into the preferences that differs from the one shown, so that a rewrite by
        // the bloc can be told from no write at all.
        f.prefs.store().setStringList(QString::fromLatin1(SavedBloc::kOrderKey), {u"s1"_s, u"y"_s, u"x"_s});

        f.bloc.add(ToggleSaved{f.loaded()->savedItems.at(2)}); // the segment item
        QCOMPARE(f.shown(), (QStringList{u"x"_s, u"y"_s}));
        QVERIFY(f.segments.load().isEmpty());
        QCOMPARE(f.storedOrder(), (QStringList{u"s1"_s, u"y"_s, u"x"_s}));

        f.bloc.add(ToggleSaved{f.story(u"x"_s)});
        QCOMPARE(f.shown(), QStringList{u"y"_s});
        QCOMPARE(f.repo.removeCalls.last()->args(), QStringList{u"x"_s});
        // The new order comes from the remaining list, so "s1", which was removed earlier without
        // a rewrite, disappears here together with "x".
        QCOMPARE(f.storedOrder(), QStringList{u"y"_s});
        // A refused removal leaves the item out, unlike a refused save, which is undone.
        f.repo.removeCalls.last()->fail(u"not rolled back"_s);
        QCOMPARE(f.shown(), QStringList{u"y"_s});
    }

    // Segments are kept in the local store, so toggling one changes the shown list and the store
    // at once and makes no backend call.
    void segmentToggleIsOptimisticAndStored()
    {
        Fixture f;
        f.bloc.add(ToggleSavedSegment{f.segment(u"s1"_s)});
        QCOMPARE(f.shown(), QStringList{u"s1"_s});
        QCOMPARE(f.segments.load().size(), 1);
        // A segment item carrying its record goes through the segment path.
        f.bloc.add(ToggleSaved{FeedItem::fromSegment(f.segment(u"s2"_s))});
        QCOMPARE(f.shown(), (QStringList{u"s1"_s, u"s2"_s}));
        QVERIFY(f.repo.saveCalls.isEmpty());
        // The second toggle of "s1" matches by id, although the segment object is a new one, and
        // takes it out. The one record left in the store is "s2".
        f.bloc.add(ToggleSavedSegment{f.segment(u"s1"_s)});
        QCOMPARE(f.shown(), QStringList{u"s2"_s});
        QCOMPARE(f.segments.load().size(), 1);
    }

    // Checks how the stored order, the saved dates and the age limit combine on load.
    void customOrderAndExpiryOnLoad()
    {
        Fixture f;
        f.prefs.store().setStringList(QString::fromLatin1(SavedBloc::kOrderKey), {u"gone"_s, u"c"_s, u"a"_s});
        f.load({f.article(u"a"_s, 3), f.article(u"b"_s, 2), f.article(u"c"_s, 1), f.article(u"d"_s, 0.5),
                f.article(u"old"_s, 15), f.article(u"recent"_s, 13), f.article(u"undated"_s, std::nullopt)});
        // "c" and "a" come first as stored, and "gone" is skipped because no item has that id. The
        // rest follow oldest first, 13, 2 and 0.5 days, with the undated one ahead of them. The
        // item saved 15 days ago has expired, while the one at 13 days stays and a missing date
        // does not count as expired.
        QCOMPARE(f.shown(), (QStringList{u"c"_s, u"a"_s, u"undated"_s, u"recent"_s, u"b"_s, u"d"_s}));
    }

    // Choosing the random mode draws a new seed each time, even when it is already chosen, so that
    // the listener gets another shuffle. Leaving the mode keeps the last seed.
    void mixModeAndSeeds()
    {
        Fixture f;
        f.load({f.article(u"a"_s)});
        f.bloc.add(ChangeQueueMixMode{QueueMixMode::Random});
        const qint64 first = f.loaded()->mixSeed;
        QVERIFY(first != 0);
        // Virtual time has not moved since the first choice, so a seed taken from the clock alone
        // would repeat here.
        f.bloc.add(ChangeQueueMixMode{QueueMixMode::Random}); // same millisecond: still a new seed
        const qint64 second = f.loaded()->mixSeed;
        QVERIFY(second != first);
        f.time.advance(5ms);
        f.bloc.add(ChangeQueueMixMode{QueueMixMode::Random});
        QVERIFY(f.loaded()->mixSeed != second);
        const qint64 third = f.loaded()->mixSeed;
        f.bloc.add(ChangeQueueMixMode{QueueMixMode::AsAdded});
        QCOMPARE(f.loaded()->mixSeed, third);
        QCOMPARE(f.loaded()->queueMixMode, QueueMixMode::AsAdded);
        QCOMPARE(f.prefs.store().getString(QString::fromLatin1(SavedBloc::kMixModeKey)).value_or(QString()),
                 u"asAdded"_s);
    }

    // The mode survives between sessions but the seed does not: restoring "random" from the
    // preferences leaves the seed at 0 until the mode is chosen again.
    void storedMixModeIsUsedOnFirstLoad()
    {
        Fixture f;
        f.prefs.store().setString(QString::fromLatin1(SavedBloc::kMixModeKey), u"random"_s);
        f.load({f.article(u"a"_s)});
        QCOMPARE(f.loaded()->queueMixMode, QueueMixMode::Random);
        QCOMPARE(f.loaded()->mixSeed, qint64(0));
    }

    // Filter changes and reordering act on the loaded list. A new order is also stored, so it
    // outlives the next load.
    void filterAndReorder()
    {
        Fixture f;
        f.load({f.article(u"a"_s, 3), f.article(u"b"_s, 2), f.article(u"c"_s, 1)});
        const QDate day(2025, 3, 5);
        f.bloc.add(ChangeSavedFilter{SavedFilter::DateSelection, day});
        f.bloc.add(ChangeSavedFilter{SavedFilter::Today, std::nullopt}); // no date keeps the day
        QCOMPARE(f.loaded()->currentFilter, SavedFilter::Today);
        QCOMPARE(f.loaded()->selectedDate, std::optional<QDate>(day));

        // Names just the third item, "c". Items that the event leaves out follow in their previous
        // order, giving "c", "a", "b".
        f.bloc.add(ReorderDigestQueue{{f.loaded()->savedItems.at(2)}});
        QCOMPARE(f.shown(), (QStringList{u"c"_s, u"a"_s, u"b"_s}));
        QCOMPARE(f.storedOrder(), (QStringList{u"c"_s, u"a"_s, u"b"_s}));
        f.load({f.article(u"a"_s, 3), f.article(u"b"_s, 2), f.article(u"c"_s, 1)});
        // By date the list would read "a", "b", "c" again, so this result can come from the stored
        // order alone.
        QCOMPARE(f.shown(), (QStringList{u"c"_s, u"a"_s, u"b"_s}));
    }

    // The answer to a refresh replaces the items but must take the filter and the mix mode from
    // the state at the time it arrives, not from when the request was made.
    void choicesMadeDuringARefreshSurviveIt()
    {
        Fixture f;
        f.load({f.article(u"a"_s)});
        f.bloc.add(LoadSavedItems{u"en"_s});
        f.bloc.add(ChangeSavedFilter{SavedFilter::DateSelection, QDate(2025, 3, 1)});
        f.bloc.add(ChangeQueueMixMode{QueueMixMode::AsAdded});
        f.repo.savedArticlesCalls.last()->succeed({f.article(u"a"_s), f.article(u"b"_s, 0.5)});
        QCOMPARE(f.shown(), (QStringList{u"a"_s, u"b"_s}));
        QCOMPARE(f.loaded()->currentFilter, SavedFilter::DateSelection);
        QCOMPARE(f.loaded()->queueMixMode, QueueMixMode::AsAdded);
    }

    // A failure with nothing loaded shows an error text and logs the cause. With a digest on
    // screen, a failed refresh leaves that digest in place.
    void loadFailures()
    {
        Fixture f;
        LogCapture log;
        QSignalSpy published(&f.bloc, &BlocBase::stateChanged);
        f.bloc.add(LoadSavedItems{u"en"_s});
        QCOMPARE(f.bloc.state(), SavedState(SavedLoading{}));
        f.repo.savedArticlesCalls.last()->fail(u"down"_s);
        QCOMPARE(f.bloc.state(), SavedState(SavedError{u"Could not load saved articles."_s}));
        QCOMPARE(log.matching(u"Saved items load failed: "_s).size(), 1);

        f.load({f.article(u"a"_s)});
        f.bloc.add(LoadSavedItems{u"en"_s});
        f.repo.savedArticlesCalls.last()->fail(u"down again"_s);
        QCOMPARE(f.shown(), QStringList{u"a"_s});
    }

    // Signing out clears the digest and unconfirmed saves but not the language, which the load
    // after the next sign-in uses again.
    void signOutResetsAndSignInReloadsInTheLastLanguage()
    {
        Fixture f;
        QVERIFY(f.authListener);
        f.load({f.article(u"a"_s)}, u"uk"_s);
        QCOMPARE(f.loaded()->savedItems.first().title(), u"Заголовок a"_s);
        // This save is left unanswered on purpose, so it is still pending at the sign-out.
        f.bloc.add(ToggleSaved{f.story(u"pending"_s)});

        f.authListener(AuthState{AuthChangeEvent::SignedOut, std::nullopt});
        QCOMPARE(f.bloc.state(), SavedState(SavedInitial{}));

        f.authListener(AuthState{AuthChangeEvent::PasswordRecovery, std::nullopt});
        // Still the single call made by load() above: a password recovery event starts no load.
        QCOMPARE(f.repo.savedArticlesCalls.size(), 1);
        f.authListener(AuthState{AuthChangeEvent::SignedIn, std::nullopt});
        QCOMPARE(f.bloc.state(), SavedState(SavedLoading{}));
        f.repo.savedArticlesCalls.last()->succeed({f.article(u"b"_s)});
        QCOMPARE(f.shown(), QStringList{u"b"_s}); // the reset dropped the unconfirmed save
        QCOMPARE(f.loaded()->savedItems.first().title(), u"Заголовок b"_s);

        f.bloc.close();
        QVERIFY(!f.authListener); // the subscription ends with the controller
    }

    // A guest's "+Digest" opens the sign-in; once signed in and loaded, the same tap saves,
    // unless the account has the story already (a toggle then would take it out).
    void guestSaveHappensAfterSignIn_data()
    {
        // The first three columns set the case, the last two give the outcome. The segment row
        // expects 0 backend saves because segments go to the local store.
        QTest::addColumn<bool>("segment");
        QTest::addColumn<bool>("inAccount");
        QTest::addColumn<bool>("signedOutBetween");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<int>("saveCalls");
        QTest::newRow("article") << false << false << false << true << 1;
        QTest::newRow("article the account has") << false << true << false << true << 0;
        QTest::newRow("article, sign-out first") << false << false << true << false << 0;
        QTest::newRow("segment") << true << false << false << true << 0;
    }
    void guestSaveHappensAfterSignIn()
    {
        QFETCH(bool, segment);
        QFETCH(bool, inAccount);
        QFETCH(bool, signedOutBetween);
        QFETCH(bool, saved);
        QFETCH(int, saveCalls);
        Fixture f;
        const FeedItem item = segment ? FeedItem::fromSegment(f.segment(u"s"_s)) : f.story(u"a"_s);
        // Remembers the item without saving it. The sign-in starts a load, and the answer to that
        // load decides whether a save is still needed.
        f.bloc.saveAfterSignIn(item);
        QVERIFY(!f.bloc.isSaved(item.id())); // nothing shown before the sign-in
        QCOMPARE(f.repo.saveCalls.size(), 0);

        if (signedOutBetween)
            f.authListener(AuthState{AuthChangeEvent::SignedOut, std::nullopt});
        f.authListener(AuthState{AuthChangeEvent::SignedIn, std::nullopt});
        QList<Article> account{f.article(u"x"_s)};
        if (inAccount)
            account << f.article(u"a"_s);
        f.repo.savedArticlesCalls.last()->succeed(account);
        // Virtual time runs nothing by itself, so whatever is due on the scheduler is run here
        // before the checks.
        f.time.scheduler().runDue();
        QCOMPARE(f.bloc.isSaved(item.id()), saved);
        QCOMPARE(f.repo.saveCalls.size(), saveCalls);
        if (segment)
            QCOMPARE(f.segments.load().size(), 1);

        // Consumed: the next load saves nothing again.
        f.load({f.article(u"x"_s)});
        QCOMPARE(f.repo.saveCalls.size(), saveCalls);
    }

    void loadStartedBeforeSignOutStaysOut_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("answers") << false;
        QTest::newRow("fails") << true;
    }
    // Once signed out, the late answer belongs to an account that is gone. Neither its items nor
    // its error may replace the initial state.
    void loadStartedBeforeSignOutStaysOut()
    {
        QFETCH(bool, fails);
        Fixture f;
        f.load({f.article(u"a"_s)});
        f.bloc.add(LoadSavedItems{u"en"_s}); // a refresh still waiting for the backend
        f.authListener(AuthState{AuthChangeEvent::SignedOut, std::nullopt});
        if (fails)
            f.repo.savedArticlesCalls.last()->fail(u"network down"_s);
        else
            f.repo.savedArticlesCalls.last()->succeed({f.article(u"a"_s)});
        QCOMPARE(f.bloc.state(), SavedState(SavedInitial{}));
    }

    // The articles carry titles in both languages, so the bloc can switch the shown ones itself
    // while the request is still open.
    void relocalisesAtOnceOnALoadInAnotherLanguage()
    {
        Fixture f;
        f.load({f.article(u"a"_s)});
        f.bloc.add(LoadSavedItems{u"uk"_s});
        QCOMPARE(f.loaded()->savedItems.first().title(), u"Заголовок a"_s); // before the fetch returns
    }

    // A language switch while the digest loads: the older load, answering last, would put
    // the previous language's titles back. It is dropped, and so is its failure.
    void olderLoadFinishingLastIsDropped_data()
    {
        QTest::addColumn<bool>("loadedBefore");
        QTest::addColumn<bool>("olderFails");
        QTest::newRow("first load overtaken") << false << false;
        QTest::newRow("refresh overtaken") << true << false;
        QTest::newRow("overtaken load fails") << false << true;
    }
    void olderLoadFinishingLastIsDropped()
    {
        QFETCH(bool, loadedBefore);
        QFETCH(bool, olderFails);
        Fixture f;
        LogCapture log;
        if (loadedBefore)
            f.load({f.article(u"a"_s)});
        // Index of the older request: 0 when nothing was loaded before, 1 after the extra load.
        // The newer request is the one after it and is answered first.
        const qsizetype first = f.repo.savedArticlesCalls.size();
        f.bloc.add(LoadSavedItems{u"en"_s});
        f.bloc.add(LoadSavedItems{u"uk"_s});
        f.repo.savedArticlesCalls.at(first + 1)->succeed({f.article(u"a"_s), f.article(u"b"_s, 0.5)});
        if (olderFails)
            f.repo.savedArticlesCalls.at(first)->fail(u"slow"_s);
        else
            f.repo.savedArticlesCalls.at(first)->succeed({f.article(u"a"_s)});
        QCOMPARE(f.shown(), (QStringList{u"a"_s, u"b"_s}));
        QCOMPARE(f.loaded()->savedItems.first().title(), u"Заголовок a"_s);
        // The dropped result is logged with the same line whether the older load succeeded or
        // failed.
        QCOMPARE(log.matching(u"Saved items result dropped: a newer load is running"_s).size(), 1);
    }

    // Uses a second bloc next to the fixture's own, with an empty authentication subscriber. It is
    // destroyed while a load and a save are both open, and the calls are then answered.
    void destroyedWhileWaitingIsSafe()
    {
        Fixture f;
        PoisonedAfterDeath<SavedBloc> bloc(f.repo, f.segments, f.prefs.store(), f.time.scheduler(),
                                           SavedBloc::AuthSubscriber{});
        bloc->add(LoadSavedItems{u"en"_s});
        bloc->add(ToggleSaved{f.story(u"a"_s)});
        bloc.destroy();
        // Starts capturing after the destruction, so lines logged while the bloc was alive do not
        // count.
        LogCapture log;
        f.repo.savedArticlesCalls.last()->succeed({f.article(u"b"_s)});
        f.repo.saveCalls.last()->fail(u"late"_s);
        // Neither late answer reached the dead controller: nothing written, no rollback logged.
        QVERIFY(bloc.untouched());
        QVERIFY(log.lines().isEmpty());
    }
};

// The GUI-less main suffices, as nothing here needs a window. The moc include is required because
// the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestSavedBloc)
#include "tst_savedbloc.moc"
