/*
 * Tests the controller that loads the originals list, using a fake repository whose answers are
 * released by hand. Each test adds a load or refresh event, then makes the recorded call succeed
 * or fail, which fixes the order of completion. A fixture notes the status at every state change,
 * so the tests can compare the whole sequence and not just the final list. Later tests cover
 * overlapping loads and an answer that arrives after the controller is gone.
 */
#include "features/originals/originalsbloc.h"

#include "core/logging.h"
#include "fakes/fakecontentrepository.h"
#include "poisonedafterdeath.h"
#include "testsupport.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A fixed moment keeps the publication dates, and so the sort order, independent of the day the
// tests run.
const QDateTime kNow(QDate(2025, 3, 7), QTime(12, 0));

// English audio is always present, Ukrainian is optional and Spanish never is, so the requested
// language decides which articles can be shown.
Article original(const QString &id, int daysAgo, bool ukrainianAudio = true)
{
    Article::Fields f;
    f.id = id;
    f.title = id;
    f.tags = {u"original"_s};
    f.publishedAt = kNow.addDays(-daysAgo);
    f.audioUrlEn = u"https://audio/en/"_s + id;
    if (ukrainianAudio)
        f.audioUrlUk = u"https://audio/uk/"_s + id;
    return Article(std::move(f));
}

// The kinds of state published, in order.
struct Fixture
{
    FakeContentRepository repo;
    // Declared after the repository it refers to, so it is also destroyed first.
    OriginalsBloc bloc{repo};
    QList<OriginalsBloc::Status> published;
    Fixture()
    {
        QObject::connect(&bloc, &BlocBase::stateChanged, &bloc, [this] { published.append(bloc.status()); });
    }
    // The marker text keeps "no list yet" apart from a loaded list that is empty.
    [[nodiscard]] QStringList shown() const
    {
        const auto *loaded = std::get_if<OriginalsLoaded>(&bloc.state());
        return loaded ? ids(loaded->items) : QStringList{u"<not loaded>"_s};
    }
};

using S = OriginalsBloc::Status;

} // namespace

class TestOriginalsBloc : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void firstLoadShowsNarratedOriginalsNewestFirst()
    {
        Fixture f;
        LogCapture log;
        f.bloc.add(LoadOriginals{40, u"uk"_s});
        QCOMPARE(f.repo.originalsCalls.last()->args(), QStringList{u"uk"_s});
        f.repo.originalsCalls.last()->succeed(
            {original(u"old"_s, 5), original(u"silent"_s, 0, false), original(u"new"_s, 1)});
        // "silent" is the newest but lacks Ukrainian audio and is left out, so two items are shown
        // while the log counts the three received.
        QCOMPARE(f.published, (QList<S>{S::Loading, S::Loaded}));
        QCOMPARE(f.shown(), (QStringList{u"new"_s, u"old"_s}));
        QCOMPARE(f.bloc.items()->rowCount(), 2);
        QVERIFY(log.contains(u"[Originals] Loading language=uk limit=40 (no region/category/date filter)"_s));
        QVERIFY(log.contains(u"[OriginalsBloc] Emitting uk originals count: 3"_s));
    }

    void aShownListIsNeverReplacedByLoadingOrError()
    {
        Fixture f;
        LogCapture log;
        f.bloc.add(LoadOriginals{40, u"en"_s});
        f.repo.originalsCalls.last()->succeed({original(u"a"_s, 1)});
        f.published.clear();

        f.bloc.add(LoadOriginals{40, u"es"_s}); // language change with a list shown
        QCOMPARE(f.published, QList<S>{});
        f.repo.originalsCalls.last()->succeed({});
        QCOMPARE(f.published, QList<S>{S::Loaded}); // es has no audio for "a": now empty

        f.bloc.add(RefreshOriginals{40, u"en"_s}); // nothing visible: loading shows again
        f.repo.originalsCalls.last()->succeed({original(u"b"_s, 1)});
        // The first Loaded is left from the Spanish answer; the refresh added Loading and Loaded.
        QCOMPARE(f.published, (QList<S>{S::Loaded, S::Loading, S::Loaded}));

        f.bloc.add(RefreshOriginals{40, u"en"_s});
        f.repo.originalsCalls.last()->fail(u"offline"_s);
        QCOMPARE(f.shown(), QStringList{u"b"_s});
        // With "b" visible, neither the refresh nor its failure publishes anything, so the failure
        // shows only in the log.
        QCOMPARE(f.published.size(), 3);
        QCOMPARE(log.matching(u"[Originals] load failed: "_s).size(), 1);
    }

    void failedFirstLoadShowsTheError()
    {
        Fixture f;
        f.bloc.add(LoadOriginals{40, u"en"_s});
        f.repo.originalsCalls.last()->fail(u"down"_s);
        QCOMPARE(f.bloc.errorText(), u"Could not load Originals."_s);
        // Two error states are equal even when their texts differ.
        QVERIFY(OriginalsState(OriginalsError{u"x"_s}) == OriginalsState(OriginalsError{}));
    }

    void overlappingLoadsPublishInCompletionOrder()
    {
        Fixture f;
        f.bloc.add(LoadOriginals{40, u"en"_s});
        f.bloc.add(LoadOriginals{40, u"uk"_s});
        // The second request is answered first, so the older English one completes last and its
        // list is the one shown.
        f.repo.originalsCalls.at(1)->succeed({original(u"uk"_s, 1)});
        f.repo.originalsCalls.at(0)->succeed({original(u"en"_s, 1)});
        QCOMPARE(f.shown(), QStringList{u"en"_s});

        // A controller destroyed while loading: the late answer reaches neither it nor the log.
        PoisonedAfterDeath<OriginalsBloc> bloc(f.repo);
        bloc->add(LoadOriginals{40, u"en"_s});
        bloc.destroy();
        LogCapture log;
        // The last recorded call belongs to the destroyed controller, and the log capture started
        // after its destruction, so it holds only what this answer causes.
        f.repo.originalsCalls.last()->succeed({original(u"late"_s, 1)});
        QVERIFY(bloc.untouched());
        QVERIFY(log.matching(u"[OriginalsBloc] Emitting"_s).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestOriginalsBloc)
#include "tst_originalsbloc.moc"
