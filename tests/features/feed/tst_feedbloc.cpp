/*
 * Drives the feed controller through its events and checks the states it publishes, the rows of
 * its list model and the arguments of the requests it makes. Each test queues events on the
 * controller, then answers the calls the fake repository has recorded, so the test alone decides
 * when an answer comes and in which order. Loads run through two waits, an optional profile read
 * for the filters and then the fetch of stories, and the later tests close, delete or overtake the
 * controller during these waits. Listened marks reach the controller through the shared progress
 * store, not through an event.
 */
#include "features/feed/feedbloc.h"
#include "features/feed/feedlistmodel.h"

#include "core/logging.h"
#include "data/backend/backenderrors.h"
#include "data/storage/articlelistenprogress.h"
#include "data/storage/onboardingprefs.h"
#include "fakes/fakecontentrepository.h"
#include "poisonedafterdeath.h"
#include "testsupport.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The defaults describe a story that passes the filters of Fixture::load: a subscribed category,
// English audio and no "original" tag. A test therefore spells out only the trait it is about.
struct Story
{
    QString id;
    // Age before the virtual now. The expected lists run newest first, so a smaller number stands
    // nearer the top.
    double hoursAgo = 1;
    QStringList categories{u"Tech"_s};
    bool isHot = false;
    QStringList tags{};
    bool englishAudio = true;
};

// The id doubles as the title. Ukrainian audio is set on every story, so englishAudio = false
// gives a story that is narrated, but not in English.
Article article(const Story &s, const QDateTime &now)
{
    Article::Fields f;
    f.id = s.id;
    f.title = s.id;
    // Counted back in whole seconds: 2 hours become -7200, half an hour -1800.
    f.createdAt = now.addSecs(qint64(-s.hoursAgo * 3600));
    f.categories = s.categories;
    f.isHot = s.isHot;
    f.tags = s.tags;
    if (s.englishAudio)
        f.audioUrlEn = u"https://audio/en/"_s + s.id;
    f.audioUrlUk = u"https://audio/uk/"_s + s.id;
    return Article(std::move(f));
}

// The controller over a fake gateway, a temporary preference store and virtual time.
struct Fixture
{
    // Members are built in this order and destroyed in reverse. The controller is handed the
    // store, the scheduler, the progress and the repository, so it must come after them and go
    // before them; the spy needs a live controller and so comes last.
    TempPreferences prefs;
    VirtualTime time;
    ArticleListenProgress listened{prefs.store()};
    FakeContentRepository repo;
    FeedBloc bloc{repo, listened, prefs.store(), time.scheduler()};
    QSignalSpy published{&bloc, &BlocBase::stateChanged};

    QList<Article> articles(const QList<Story> &stories)
    {
        // Ages are counted from the scheduler's clock, the one the controller is given too, so
        // they do not depend on the time of the test run.
        QList<Article> out;
        for (const Story &s : stories)
            out.append(article(s, time.scheduler().now()));
        return out;
    }
    // LoadFeed with explicit filters (no profile read), answered with stories.
    void load(const QList<Story> &stories, const QStringList &categories = {u"Tech"_s, u"Sports"_s})
    {
        // With both filters given the request goes out before add() returns, which is why the next
        // line can already answer the last recorded call.
        bloc.add(LoadFeed{u"en"_s, categories, QStringList{u"Europe"_s}});
        repo.userFeedCalls.last()->succeed(articles(stories));
    }
    // Null in any state but FeedLoaded. The pointer leads into the controller's current state, so
    // ask again after each event instead of keeping it.
    [[nodiscard]] const FeedLoaded *loaded() const { return std::get_if<FeedLoaded>(&bloc.state()); }
    // The placeholder turns a missing list into a readable comparison failure rather than a null
    // dereference.
    [[nodiscard]] QStringList shown() const { return loaded() ? ids(loaded()->items) : QStringList{u"<not loaded>"_s}; }
};

} // namespace

// Qt Test runs each private slot on its own, and a slot with a "_data" partner once per row. Every
// test builds its own controller and store, so nothing carries over from one to the next.
class TestFeedBloc : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row varies one trait of a probe story, and "shown" says whether it survives the filter.
    // The subscription is Tech and Sports, the defaults of Fixture::load.
    void firstListHoldsOnlyNarratedNonOriginalSubscribedStories_data()
    {
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<bool>("englishAudio");
        QTest::addColumn<QStringList>("categories");
        QTest::addColumn<bool>("shown");
        const QStringList tech{u"Tech"_s};
        QTest::newRow("ordinary story") << QStringList{u"ai"_s} << true << tech << true;
        QTest::newRow("tagged original") << QStringList{u"original"_s} << true << tech << false;
        // Tags are trimmed and compared without case, and one match among several tags is enough.
        QTest::newRow("original tag padded, any case") << QStringList{u"x"_s, u" Original "_s} << true << tech << false;
        // The whole tag must match, so "originals" does not count as "original".
        QTest::newRow("tag merely containing the word") << QStringList{u"originals"_s} << true << tech << true;
        QTest::newRow("no audio in the language (Ukrainian only)") << QStringList{} << false << tech << false;
        QTest::newRow("outside the subscription") << QStringList{} << true << QStringList{u"Food"_s} << false;
        QTest::newRow("subscription matched case-insensitively")
            << QStringList{} << true << QStringList{u" sports"_s} << true;
    }
    void firstListHoldsOnlyNarratedNonOriginalSubscribedStories()
    {
        QFETCH(QStringList, tags);
        QFETCH(bool, englishAudio);
        QFETCH(QStringList, categories);
        QFETCH(bool, shown);
        Fixture f;
        // The plain story always passes and proves that a list was published at all. At one hour
        // old it stands before the probe, which is two hours old.
        f.load({{u"plain"_s}, {u"probe"_s, 2, categories, false, tags, englishAudio}});
        QCOMPARE(f.repo.profileReads, 0); // filters given: the profile is not read
        // The fake records the categories joined by commas, then the language, then the region.
        QCOMPARE(f.repo.userFeedCalls.last()->args(), (QStringList{u"Tech,Sports"_s, u"en"_s, u"Europe"_s}));
        QCOMPARE(f.published.count(), 2); // loading, then the first list
        QCOMPARE(f.shown(), (shown ? QStringList{u"plain"_s, u"probe"_s} : QStringList{u"plain"_s}));
    }

    void noSubscriptionLetsEverythingPass()
    {
        Fixture f;
        // An empty category list is still a given filter and lets all stories through, even one
        // without a category. It differs from nullopt, which sends the controller to the profile.
        f.load({{u"a"_s, 1, {u"Food"_s}}, {u"b"_s, 2, {}}}, {});
        QCOMPARE(f.shown(), (QStringList{u"a"_s, u"b"_s}));
    }

    void filtersComeFromProfileOrFirstRun_data()
    {
        QTest::addColumn<QString>("profileJson"); // empty: no profile
        QTest::addColumn<QStringList>("expectedArgs");
        // Entries are cleaned one by one: the empty one is dropped and the number 42 becomes text.
        // The region is trimmed and matched without case, so " europe " is sent as "Europe".
        QTest::newRow("profile") << u"{\"selected_categories\":[\"Tech\",\"\",42],\"preferred_region\":\" europe \"}"_s
                                 << QStringList{u"Tech,42"_s, u"en"_s, u"Europe"_s};
        // A plain string in place of the list gives no categories, and a region that is not known
        // falls back to North America.
        QTest::newRow("profile, unknown region and no list")
            << u"{\"selected_categories\":\"Tech\",\"preferred_region\":\"Mars\"}"_s
            << QStringList{QString(), u"en"_s, u"North America"_s};
        // A missing region is not the same as an unknown one: no region is sent, and there is no
        // fallback.
        QTest::newRow("profile without region")
            << u"{\"selected_categories\":[\"Tech\"]}"_s << QStringList{u"Tech"_s, u"en"_s, u"<none>"_s};
        // The saved answers go out as "Food,Sports" although they were saved the other way round,
        // and "asia" goes out as "Asia".
        QTest::newRow("no profile: first-run answers")
            << QString() << QStringList{u"Food,Sports"_s, u"en"_s, u"Asia"_s};
    }
    void filtersComeFromProfileOrFirstRun()
    {
        QFETCH(QString, profileJson);
        QFETCH(QStringList, expectedArgs);
        Fixture f;
        // The first-run answers are saved for every row, so the profile rows also prove that a
        // profile takes precedence, even where it lacks a list or a region.
        OnboardingPrefs onboarding(f.prefs.store());
        onboarding.saveCategories({u"Sports"_s, u"Food"_s});
        onboarding.saveRegion(u"asia"_s);
        // An empty text leaves the fake without a profile, which is what sends the controller to
        // the first-run answers.
        if (!profileJson.isEmpty())
            f.repo.profile = QJsonDocument::fromJson(profileJson.toUtf8()).object();
        f.bloc.add(LoadFeed{u"en"_s, std::nullopt, std::nullopt});
        QCOMPARE(f.repo.profileReads, 1);
        QCOMPARE(f.repo.userFeedCalls.last()->args(), expectedArgs);
    }

    void failingProfileReadMeansNoFilters()
    {
        Fixture f;
        LogCapture log;
        // Holding the read keeps it pending, so the test can fail it by hand. The feed is then
        // still requested, only without filters, and the failure is logged once.
        f.repo.holdProfile = true;
        f.bloc.add(LoadFeed{u"en"_s, std::nullopt, std::nullopt});
        f.repo.profileCalls.last()->fail(u"boom"_s);
        QCOMPARE(f.repo.userFeedCalls.last()->args(), (QStringList{QString(), u"en"_s, u"<none>"_s}));
        QCOMPARE(log.matching(u"Failed to read feed filters: "_s).size(), 1);
    }

    void hotShowsHeldStoriesAtOnceThenTheFetchedList()
    {
        Fixture f;
        // This profile serves the later filter change. The load below brings its own filters and
        // does not read it, hence the single profile read counted further down.
        f.repo.profile = QJsonObject{{u"selected_categories"_s, QJsonArray{u"Tech"_s}}};
        f.load({{u"cold"_s, 1}, {u"hotOld"_s, 5, {u"Tech"_s}, true}, {u"hotNew"_s, 2, {u"Tech"_s}, true}});
        f.published.clear();

        f.bloc.add(FilterFeedByCategory{u"HOT"_s});
        QCOMPARE(f.published.count(), 1);
        // The first answer comes from the stories already held: "cold" falls out, and the
        // two-hour-old story goes before the five-hour-old one.
        QCOMPARE(f.shown(), (QStringList{u"hotNew"_s, u"hotOld"_s}));
        QCOMPARE(f.loaded()->selectedCategory, std::optional<QString>(u"HOT"_s));
        QCOMPARE(f.repo.profileReads, 1); // a filter change always reads the profile again
        QCOMPARE(f.repo.articlesCalls.size(), 1);
        // The hot selection is fetched through the articles call, with "true" as the hot flag, and
        // not through the user feed.
        QCOMPARE(f.repo.articlesCalls.last()->args(), (QStringList{u"Tech"_s, u"en"_s, u"true"_s}));

        // The fetched list passes the same filters as a first list: "orig" falls to its tag and
        // "mute" to its missing English audio. The rest is sorted anew, so h2 at one hour precedes
        // h1 at three.
        f.repo.articlesCalls.last()->succeed(f.articles({{u"h1"_s, 3, {u"Tech"_s}, true},
                                                         {u"orig"_s, 1, {u"Tech"_s}, true, {u"original"_s}},
                                                         {u"mute"_s, 1, {u"Tech"_s}, true, {}, false},
                                                         {u"h2"_s, 1, {u"Tech"_s}, true}}));
        QCOMPARE(f.published.count(), 2);
        QCOMPARE(f.shown(), (QStringList{u"h2"_s, u"h1"_s}));

        // Same selection again: nothing happens.
        f.bloc.add(FilterFeedByCategory{u"HOT"_s});
        QCOMPARE(f.published.count(), 2);
        QCOMPARE(f.repo.articlesCalls.size(), 1);
    }

    void categoryFetchFailureKeepsTheList()
    {
        Fixture f;
        LogCapture log;
        f.repo.profile = QJsonObject{{u"selected_categories"_s, QJsonArray{u"Tech"_s, u"Sports"_s}}};
        f.load({{u"t1"_s, 1, {u"Tech"_s}}, {u"s1"_s, 2, {u"Sports"_s}}});
        f.bloc.add(FilterFeedByCategory{u"Sports"_s});
        // As with the hot selection, the held stories are narrowed at once, before the fetch
        // answers.
        QCOMPARE(f.shown(), QStringList{u"s1"_s});
        // A category selection replaces the whole subscription in the request, so only Sports is
        // asked for.
        QCOMPARE(f.repo.userFeedCalls.last()->args(), (QStringList{u"Sports"_s, u"en"_s, u"<none>"_s}));
        f.repo.userFeedCalls.last()->fail(u"offline"_s);
        // The failure only reaches the log. The narrowed list stays, and no error state takes its
        // place.
        QCOMPARE(f.shown(), QStringList{u"s1"_s});
        QCOMPARE(log.matching(u"Feed category fetch failed: "_s).size(), 1);
    }

    void selectionNotAmongCategoriesIsReset()
    {
        Fixture f;
        f.repo.profile = QJsonObject{{u"selected_categories"_s, QJsonArray{u"Tech"_s, u"Sports"_s}}};
        f.load({{u"t1"_s, 1, {u"Tech"_s}}, {u"s1"_s, 2, {u"Sports"_s}}});
        f.bloc.add(FilterFeedByCategory{u"Sports"_s});
        f.repo.userFeedCalls.last()->succeed(f.articles({{u"s1"_s, 2, {u"Sports"_s}}}));
        QCOMPARE(f.loaded()->selectedCategory, std::optional<QString>(u"Sports"_s));

        // The refresh asks for Tech alone, so the selected Sports is no longer among the
        // categories. The selection is cleared when the answer comes, and the full Tech list is
        // shown.
        f.bloc.add(RefreshFeed{u"en"_s, QStringList{u"Tech"_s}, std::nullopt});
        QCOMPARE(f.repo.userFeedCalls.last()->args(), (QStringList{u"Tech"_s, u"en"_s, u"<none>"_s}));
        f.repo.userFeedCalls.last()->succeed(f.articles({{u"t2"_s, 1, {u"Tech"_s}}}));
        QVERIFY(!f.loaded()->selectedCategory);
        QCOMPARE(f.shown(), QStringList{u"t2"_s});
    }

    void listenedStoryMovesToTheBottomOnce()
    {
        Fixture f;
        f.load({{u"a"_s, 1}, {u"b"_s, 2}, {u"c"_s, 3}});
        QCOMPARE(f.shown(), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
        f.published.clear();
        QSignalSpy resets(f.bloc.items(), &QAbstractItemModel::modelReset);
        QSignalSpy moves(f.bloc.items(), &QAbstractItemModel::rowsMoved);

        // No event is added here: the controller hears of the mark from the progress store itself.
        f.listened.mark(u"a"_s);
        QCOMPARE(f.shown(), (QStringList{u"b"_s, u"c"_s, u"a"_s}));
        // The list view sees one row move, not a rebuilt list that snaps it to the top.
        QCOMPARE(moves.count(), 1);
        QCOMPARE(f.repo.pendingCount(), 0); // no refetch

        // Both ids are in the set now, but "a" was moved before. Only "b" goes down, turning b, c,
        // a into c, a, b.
        f.listened.mark(u"b"_s); // a second change of the set moves only the new id
        QCOMPARE(f.shown(), (QStringList{u"c"_s, u"a"_s, u"b"_s}));
        QCOMPARE(f.published.count(), 2);

        // The last item, or an unknown id, publishes nothing.
        f.bloc.add(MoveArticleToBottom{u"b"_s});
        f.bloc.add(MoveArticleToBottom{u"nope"_s});
        QCOMPARE(f.published.count(), 2);

        // A later refresh ranks listened stories last by the main-feed rules.
        f.bloc.add(RefreshFeed{u"en"_s, QStringList{u"Tech"_s}, QStringList{}});
        f.repo.userFeedCalls.last()->succeed(f.articles({{u"a"_s, 1}, {u"b"_s, 2}, {u"c"_s, 3}}));
        // The unheard "c" leads although it is the oldest, then the heard ones follow newest
        // first. This equals the order the two moves had produced, so the refresh does not shuffle
        // the list.
        QCOMPARE(f.shown(), (QStringList{u"c"_s, u"a"_s, u"b"_s}));
        QCOMPARE(resets.count(), 0);
    }

    void listenedBeforeFirstListIsIgnoredUntilPublished()
    {
        Fixture f;
        f.bloc.add(LoadFeed{u"en"_s, QStringList{}, QStringList{}});
        f.listened.mark(u"a"_s); // nothing published yet
        f.repo.userFeedCalls.last()->succeed(f.articles({{u"a"_s, 1}, {u"b"_s, 2}}));
        // The mark finds no list to move in, but it is kept in the store. When the list is built,
        // "a" sinks below "b" although it is newer.
        QCOMPARE(f.shown(), (QStringList{u"b"_s, u"a"_s})); // ranked, not moved
    }

    void failuresBecomeErrorStates()
    {
        Fixture f;
        LogCapture log;
        f.bloc.add(LoadFeed{u"en"_s, QStringList{}, QStringList{}});
        f.repo.userFeedCalls.last()->fail(u"down"_s);
        // The state carries a fixed text for the user; the cause "down" goes to the log only.
        QCOMPARE(f.bloc.state(), FeedState(FeedError{u"Could not load the feed."_s}));
        QCOMPARE(log.matching(u"Feed load failed: "_s).size(), 1);
        QCOMPARE(f.bloc.status(), FeedBloc::Status::Error);

        // A refresh also works from the error state and brings the feed back.
        f.bloc.add(RefreshFeed{u"en"_s, QStringList{}, QStringList{}});
        f.repo.userFeedCalls.last()->succeed(f.articles({{u"a"_s}}));
        QCOMPARE(f.shown(), QStringList{u"a"_s});
        f.bloc.add(RefreshFeed{u"en"_s, QStringList{}, QStringList{}});
        QCOMPARE(f.shown(), QStringList{u"a"_s}); // no loading state on refresh
        // The backend out of reach: the stories shown stay (the offline notice says why).
        f.repo.userFeedCalls.last()->fail(
            std::make_exception_ptr(NetworkException(u"Network error: connection refused"_s)));
        QCOMPARE(f.shown(), QStringList{u"a"_s});
        QCOMPARE(log.matching(u"Feed refresh failed, the shown stories stay: "_s).size(), 1);
        // A backend that answers with a failure still makes an error state.
        f.bloc.add(RefreshFeed{u"en"_s, QStringList{}, QStringList{}});
        f.repo.userFeedCalls.last()->fail(u"down"_s);
        // Unlike the NetworkException above, a plain failure replaces the list even though stories
        // were shown.
        QCOMPARE(f.bloc.state(), FeedState(FeedError{u"Could not refresh the feed."_s}));
        QCOMPARE(log.matching(u"Feed refresh failed: "_s).size(), 1);
    }

    // Overlapping fetches: the newest request wins, whatever order the answers come in. An
    // older answer would hold stories chosen for the old language's audio.
    void olderFetchFinishingLastIsDropped_data()
    {
        // The rows vary the kind of the older request, its outcome and whether it answers before
        // or after the newer one. The newer request is a load each time.
        QTest::addColumn<bool>("olderIsRefresh");
        QTest::addColumn<QString>("newerLanguage");
        QTest::addColumn<bool>("olderFails");
        QTest::addColumn<bool>("olderFinishesLast");
        QTest::newRow("language switch, old load answers last") << false << u"uk"_s << false << true;
        QTest::newRow("refresh overtaken by a load") << true << u"en"_s << false << true;
        QTest::newRow("old load fails after the new list") << false << u"uk"_s << true << true;
        QTest::newRow("old load answers first") << false << u"uk"_s << false << false;
    }
    void olderFetchFinishingLastIsDropped()
    {
        QFETCH(bool, olderIsRefresh);
        QFETCH(QString, newerLanguage);
        QFETCH(bool, olderFails);
        QFETCH(bool, olderFinishesLast);
        Fixture f;
        LogCapture log;
        // The title names its language, so the shown title reveals which request's language the
        // item was built for. Audio in both languages keeps the narration filter from hiding
        // either story.
        const auto bilingual = [&f](const QString &id) {
            Article::Fields a;
            a.id = id;
            a.title = id + u" (en)"_s;
            a.titleUk = id + u" (uk)"_s;
            a.createdAt = f.time.scheduler().now();
            a.audioUrlEn = u"https://audio/en/"_s + id;
            a.audioUrlUk = u"https://audio/uk/"_s + id;
            return Article(std::move(a));
        };
        if (olderIsRefresh)
            f.bloc.add(RefreshFeed{u"en"_s, QStringList{}, QStringList{}});
        else
            f.bloc.add(LoadFeed{u"en"_s, QStringList{}, QStringList{}});
        f.bloc.add(LoadFeed{newerLanguage, QStringList{}, QStringList{}});
        // Both filters are given, so neither request waits for a profile, and both fetches are
        // pending at once. Index 0 is the older.
        QCOMPARE(f.repo.userFeedCalls.size(), 2);
        const auto older = [&] {
            if (olderFails)
                f.repo.userFeedCalls.at(0)->fail(u"slow"_s);
            else
                f.repo.userFeedCalls.at(0)->succeed({bilingual(u"old"_s)});
        };
        if (!olderFinishesLast) {
            older();
            QVERIFY(!f.loaded()); // no flash of the older list either
        }
        f.repo.userFeedCalls.at(1)->succeed({bilingual(u"new"_s)});
        if (olderFinishesLast)
            older();

        QCOMPARE(f.shown(), QStringList{u"new"_s});
        QCOMPARE(f.loaded()->items.first().title(), u"new ("_s + newerLanguage + u")"_s);
        // The older answer is reported as dropped once in each row, be it a list or a failure and
        // whether it comes first or last.
        QCOMPARE(log.matching(u"Feed result dropped: a newer request is running"_s).size(), 1);
    }

    void listModelFollowsTheState()
    {
        Fixture f;
        // The tester watches the model's signals and fails the test when they break the item model
        // contract. It has to be attached before the first load to see the rows arrive.
        QAbstractItemModelTester tester(f.bloc.items(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        f.load({{u"a"_s, 1}, {u"b"_s, 2}});
        QCOMPARE(f.bloc.items()->rowCount(), 2);
        QCOMPARE(f.bloc.items()->data(f.bloc.items()->index(0), FeedListModel::ArticleIdRole).toString(), u"a"_s);
        // A load goes back to the loading state, which holds no stories, so the rows go. A refresh
        // would keep them.
        f.bloc.add(LoadFeed{u"en"_s, QStringList{}, QStringList{}});
        QCOMPARE(f.bloc.items()->rowCount(), 0);
    }

    void destroyedWhileFetchingIsSafe()
    {
        // The parts are built by hand because the controller has to die before the repository and
        // the progress store, which then still deliver their news.
        TempPreferences prefs;
        VirtualTime time;
        ArticleListenProgress listened(prefs.store());
        FakeContentRepository repo;
        PoisonedAfterDeath<FeedBloc> bloc(repo, listened, prefs.store(), time.scheduler());
        bloc->add(LoadFeed{u"en"_s, QStringList{}, QStringList{}});
        bloc->add(RefreshFeed{u"en"_s, QStringList{}, QStringList{}});
        bloc.destroy();
        // One late success and one late failure, so both ways of resuming a fetch are tried after
        // the controller's death.
        repo.userFeedCalls.at(0)->succeed({article({u"a"_s}, time.scheduler().now())});
        repo.userFeedCalls.at(1)->fail(u"late"_s);
        listened.mark(u"x"_s);     // the listener is gone with the controller
        QVERIFY(bloc.untouched()); // neither late answer reached the dead controller
    }

    // The profile read is the first wait of a load without filters; whatever it answers, a
    // controller closed (and perhaps deleted) meanwhile must not be read or asked for more.
    void closedDuringProfileReadStopsTheLoad_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("deleted");
        // Two endings times three answers make six rows. The merely closed controller is still in
        // memory and has to stop by its own check; the deleted one must not be touched.
        for (const bool deleted : {false, true}) {
            const char *how = deleted ? "closed and deleted, " : "closed, ";
            QTest::addRow("%sno profile", how) << u"none"_s << deleted;
            QTest::addRow("%sa profile", how) << u"profile"_s << deleted;
            QTest::addRow("%sa failed read", how) << u"failure"_s << deleted;
        }
    }
    void closedDuringProfileReadStopsTheLoad()
    {
        QFETCH(QString, answer);
        QFETCH(bool, deleted);
        TempPreferences prefs;
        VirtualTime time;
        ArticleListenProgress listened(prefs.store());
        FakeContentRepository repo;
        repo.holdProfile = true;
        // Held by pointer so that the test can delete it while the profile read is pending.
        auto bloc = std::make_unique<FeedBloc>(repo, listened, prefs.store(), time.scheduler());
        bloc->add(LoadFeed{u"en"_s, std::nullopt, std::nullopt});
        QCOMPARE(repo.profileCalls.size(), 1);
        bloc->close();
        if (deleted)
            bloc.reset();
        // The pending call belongs to the repository, so it can be answered after the controller
        // is gone.
        auto &read = *repo.profileCalls.last();
        if (answer == u"failure"_s)
            read.fail(u"gone"_s);
        else if (answer == u"profile"_s)
            read.succeed(QJsonObject{{u"selected_categories"_s, QJsonArray{u"Tech"_s}}});
        else
            read.succeed(std::nullopt);
        // Fetching stories would be the next step of the load, so an empty call list shows that it
        // ended at the profile read.
        QCOMPARE(repo.userFeedCalls.size(), 0);
        QCOMPARE(repo.articlesCalls.size(), 0);
    }

    void closedControllerIgnoresLateResults()
    {
        Fixture f;
        // Both stories are equally old, so the order given is the order shown.
        f.load({{u"a"_s}, {u"b"_s}});
        f.bloc.add(RefreshFeed{u"en"_s, QStringList{}, QStringList{}});
        f.bloc.close();
        // Cleared after close(), so the spy counts only what the late answer and the mark would
        // publish. Without the close, "c" would replace the list and "a" would sink.
        f.published.clear();
        f.repo.userFeedCalls.last()->succeed(f.articles({{u"c"_s}}));
        f.listened.mark(u"a"_s);
        QCOMPARE(f.published.count(), 0);
        QCOMPARE(f.shown(), (QStringList{u"a"_s, u"b"_s}));
    }
};

// Runs on a core application without a GUI. The moc include below is needed because the Q_OBJECT
// class is declared in a source file.
QTEST_GUILESS_MAIN(TestFeedBloc)
#include "tst_feedbloc.moc"
