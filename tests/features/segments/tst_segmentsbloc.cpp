/*
 * Drives a SegmentsBloc through loads of the daily segments and checks its state, its carousel
 * models and how often it publishes. The fake repository holds each request open until the test
 * answers it, which makes overlapping loads and late answers repeatable. A load goes through the
 * loading state to a loaded or error state, and a result counts only if no newer load has started
 * and the bloc is still open.
 */
#include "features/segments/segmentsbloc.h"

#include "core/logging.h"
#include "fakes/fakecontentrepository.h"
#include "poisonedafterdeath.h"
#include "testsupport.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The id is built from category and subcategory, such as "births/history", so expected lists can
// be written as plain texts. The title repeats the subcategory, and the day starts at midnight.
DailySegment segment(const QString &category, const QString &subcategory, const QDate &day)
{
    DailySegment::Fields f;
    f.id = category + u'/' + subcategory;
    f.category = category;
    f.subcategory = subcategory;
    f.title = subcategory;
    f.publishDate = QDateTime(day, QTime(0, 0));
    f.audioUrl = u"https://audio/"_s + f.id;
    return DailySegment(std::move(f));
}

// The bloc refers to the clock and the repository, and the spy to the bloc, so they are declared
// in that order. The spy counts state changes from right after the bloc's construction.
struct Fixture
{
    VirtualTime time;
    FakeContentRepository repo;
    SegmentsBloc bloc{repo, time.scheduler()};
    QSignalSpy published{&bloc, &BlocBase::stateChanged};
    [[nodiscard]] const SegmentsLoaded *loaded() const { return std::get_if<SegmentsLoaded>(&bloc.state()); }
};

} // namespace

class TestSegmentsBloc : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Follows one load from the request to the models, with the answer deliberately out of order.
    void loadsAndOrdersTheDay()
    {
        Fixture f;
        // Watches the model while it is filled and reports broken row or signal handling as a test
        // failure.
        QAbstractItemModelTester tester(f.bloc.horoscope(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QDate yesterday(2025, 3, 6);
        f.bloc.add(LoadDailySegments{u"UK-ua"_s});
        QCOMPARE(f.bloc.status(), SegmentsBloc::Status::Loading);
        // The language tag "UK-ua" is reduced to its lower-case language part before the request.
        QCOMPARE(f.repo.segmentsCalls.last()->args(), QStringList{u"uk"_s});
        f.repo.segmentsCalls.last()->succeed(
            {segment(u"births"_s, u"history"_s, yesterday), segment(u"horoscope"_s, u"pisces"_s, yesterday),
             segment(u"horoscope"_s, u"aries"_s, yesterday), segment(u"births"_s, u"science"_s, yesterday),
             segment(u"mystery"_s, u"x"_s, yesterday)});
        QVERIFY(f.loaded());
        QCOMPARE(ids(f.loaded()->segments), (QStringList{u"horoscope/aries"_s, u"horoscope/pisces"_s,
                                                         u"births/science"_s, u"births/history"_s, u"mystery/x"_s}));
        QCOMPARE(ids(f.loaded()->horoscope()), (QStringList{u"horoscope/aries"_s, u"horoscope/pisces"_s}));
        // The carousels' models hold the same order; an unknown category is in none of them.
        QCOMPARE(ids(f.bloc.horoscope()->segments()), ids(f.loaded()->horoscope()));
        QCOMPARE(f.bloc.births()->itemAt(0).segment()->id(), u"births/science"_s);
        // Five segments came in but the carousels hold four, because "mystery" belongs to none of
        // the five categories. It still appears in the full list above.
        QCOMPARE(f.bloc.spiritual()->count() + f.bloc.horoscope()->count() + f.bloc.holidays()->count()
                     + f.bloc.births()->count() + f.bloc.events()->count(),
                 4);
        QCOMPARE(f.bloc.date().date(), yesterday); // the day shown is the segments' day
        // One change for loading and one for loaded.
        QCOMPARE(f.published.count(), 2);
    }

    void emptyDayAndUnknownCategories()
    {
        Fixture f;
        f.bloc.add(LoadDailySegments{u"en"_s});
        f.repo.segmentsCalls.last()->succeed({});
        // With no segment to take the day from, the date falls back to the scheduler's current
        // time.
        QCOMPARE(f.bloc.date(), f.time.scheduler().now());
        QVERIFY(f.loaded()->segments.isEmpty());

        f.bloc.add(LoadDailySegments{u"en"_s});
        f.repo.segmentsCalls.last()->succeed({segment(u"weather"_s, u"rain"_s, QDate(2025, 3, 7))});
        QCOMPARE(f.loaded()->segments.size(), 1); // not empty, yet in no carousel
        for (const QString &key : {u"spiritual"_s, u"horoscope"_s, u"holidays"_s, u"births"_s, u"events"_s})
            QVERIFY(f.loaded()->ofCategory(key).isEmpty());
    }

    void statesCompareByKindButEveryResultIsShown()
    {
        // Equality looks at the kind of state and ignores its contents, so comparing two states
        // says nothing about their segments or error text. Tests that care about those compare the
        // ids or the text.
        QVERIFY(SegmentsState(SegmentsLoaded{QDateTime(), {segment(u"a"_s, u"b"_s, {})}})
                == SegmentsState(SegmentsLoaded{}));
        QVERIFY(SegmentsState(SegmentsError{u"x"_s}) == SegmentsState(SegmentsError{}));

        Fixture f;
        f.bloc.add(LoadDailySegments{u"en"_s});
        f.bloc.add(LoadDailySegments{u"es"_s}); // the language changed while the first load ran
        f.repo.segmentsCalls.at(0)->succeed({segment(u"events"_s, u"en"_s, QDate(2025, 3, 7))});
        // The answers arrive in the order of the requests here, and the later language is the one
        // left on screen.
        f.repo.segmentsCalls.at(1)->succeed({segment(u"events"_s, u"es"_s, QDate(2025, 3, 7))});
        QCOMPARE(ids(f.loaded()->segments), QStringList{u"events/es"_s});

        f.published.clear();
        f.bloc.add(LoadDailySegments{u"es"_s}); // a reload goes through loading again
        f.repo.segmentsCalls.last()->succeed({segment(u"events"_s, u"es"_s, QDate(2025, 3, 7))});
        // The reload brings the same list, yet loading and loaded are both published.
        QCOMPARE(f.published.count(), 2);
    }

    // A quick language switch: the list of the last request is shown, whatever order the
    // answers come in; an older answer (or failure) is dropped with one line.
    void olderLoadFinishingLastIsDropped_data()
    {
        QTest::addColumn<bool>("olderFails");
        QTest::addColumn<bool>("olderFinishesLast");
        QTest::newRow("old language answers last") << false << true;
        QTest::newRow("old language fails last") << true << true;
        QTest::newRow("old language answers first") << false << false;
    }
    // Two loads overlap, and the flags choose how the older one ends and whether it does so before
    // or after the newer one.
    void olderLoadFinishingLastIsDropped()
    {
        QFETCH(bool, olderFails);
        QFETCH(bool, olderFinishesLast);
        Fixture f;
        LogCapture log;
        f.bloc.add(LoadDailySegments{u"en"_s});
        f.bloc.add(LoadDailySegments{u"uk"_s});
        // Finishes the first request, index 0. Kept as a lambda because it runs at one of two
        // points below.
        const auto older = [&] {
            if (olderFails)
                f.repo.segmentsCalls.at(0)->fail(u"slow"_s);
            else
                f.repo.segmentsCalls.at(0)->succeed({segment(u"events"_s, u"en"_s, QDate(2025, 3, 7))});
        };
        if (!olderFinishesLast) {
            older();
            QCOMPARE(f.bloc.status(), SegmentsBloc::Status::Loading); // no flash of the older day
        }
        f.repo.segmentsCalls.at(1)->succeed({segment(u"events"_s, u"uk"_s, QDate(2025, 3, 7))});
        if (olderFinishesLast)
            older();
        QVERIFY(f.loaded());
        QCOMPARE(ids(f.loaded()->segments), QStringList{u"events/uk"_s});
        // The model must hold the newer segment alone, not one row from each answer.
        QCOMPARE(f.bloc.events()->rowCount(), 1);
        // One line in each row of the table: an older result is logged as dropped whether it came
        // first, last or as a failure.
        QCOMPARE(log.matching(u"Daily segments result dropped: a newer load is running"_s).size(), 1);
    }

    // The listener sees a fixed text, while the cause of the failure goes to the log.
    void failureShowsTheError()
    {
        Fixture f;
        LogCapture log;
        f.bloc.add(LoadDailySegments{u"en"_s});
        f.repo.segmentsCalls.last()->fail(u"down"_s);
        QCOMPARE(f.bloc.status(), SegmentsBloc::Status::Error);
        QCOMPARE(f.bloc.errorText(), u"Could not load daily segments."_s);
        QCOMPARE(log.matching(u"Daily segments load failed: "_s).size(), 1);
    }

    // Covers two ways for a bloc to end with a request still open: closed but alive, and
    // destroyed.
    void resultAfterCloseIsDropped()
    {
        Fixture f;
        f.bloc.add(LoadDailySegments{u"en"_s});
        f.bloc.close();
        f.repo.segmentsCalls.last()->succeed({segment(u"events"_s, u"x"_s, QDate(2025, 3, 7))});
        // The status stays where it was at the close, since the answer may no longer change it.
        QCOMPARE(f.bloc.status(), SegmentsBloc::Status::Loading);

        QCOMPARE(f.published.count(), 1); // loading, and nothing after the close

        // Destroyed instead of closed: neither a late answer nor a late failure reaches it.
        for (const bool fails : {false, true}) {
            // A second bloc on the same repository. Its request is the newest, so last() below
            // answers this one and not the fixture's.
            PoisonedAfterDeath<SegmentsBloc> bloc(f.repo, f.time.scheduler());
            bloc->add(LoadDailySegments{u"en"_s});
            bloc.destroy();
            if (fails)
                f.repo.segmentsCalls.last()->fail(u"late"_s);
            else
                f.repo.segmentsCalls.last()->succeed({segment(u"events"_s, u"x"_s, QDate(2025, 3, 7))});
            // The message names the failing pass, as both passes of the loop share this check.
            QVERIFY2(bloc.untouched(), fails ? "late failure" : "late answer");
        }
    }
};

QTEST_GUILESS_MAIN(TestSegmentsBloc)
#include "tst_segmentsbloc.moc"
