/*
 * Checks the daily listening queue from the saved state to the rows on screen: which items belong
 * to a day, how they are mixed and where listened ones go, what play-all takes, how a drag and the
 * calendar are limited, and how the list model follows a change. Most results are compared as
 * lists of ids. Save times are built as local times and stored in UTC, so the time zone has to be
 * set before the first of them is made.
 */
#include "features/saved/digestlistmodel.h"
#include "features/saved/digestqueue.h"
#include "features/saved/savedbloc.h"
#include "testsupport.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <ctime>

using namespace Qt::StringLiterals;

namespace {

// Passed in as today wherever a day is needed, so the results do not depend on the date of the
// run.
const QDate kToday(2026, 3, 10);

// A saved story; savedAt is a local wall time given as an instant in UTC, as the backend sends it.
FeedItem saved(const QString &id, std::optional<QDateTime> localSavedAt, bool segment = false)
{
    FeedItem::Fields f;
    f.id = id;
    f.title = u"Title "_s + id;
    f.audioUrl = u"https://audio.test/"_s + id;
    // The category is what sets a segment apart from an article here; the mixing test relies on
    // it.
    if (segment)
        f.category = u"segment"_s;
    if (localSavedAt)
        f.savedAt = localSavedAt->toUTC();
    return FeedItem(std::move(f));
}

// A QDateTime made without a zone is local time, so the instant it stands for depends on the zone
// chosen in initTestCase.
QDateTime at(QDate day, int hour, int minute = 0)
{
    return QDateTime(day, QTime(hour, minute));
}

// Fills the list and the id set from the same items, so the two agree. The filter keeps its
// default, which the tests below rely on to show today.
SavedLoaded stateOf(const QList<FeedItem> &items, QueueMixMode mode = QueueMixMode::AsAdded)
{
    SavedLoaded s;
    s.savedItems = items;
    for (const FeedItem &item : items)
        s.savedIds.insert(item.id());
    s.queueMixMode = mode;
    return s;
}

} // namespace

class TestDigestQueue : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // A zone far from UTC, so that a day read in UTC instead of local time shows.
        qputenv("TZ", "America/New_York");
        // Makes the C library read the changed TZ. This slot runs before any table is built, so
        // the local times in the rows already use the new zone.
        tzset();
    }

    void shownList_data()
    {
        QTest::addColumn<QList<FeedItem>>("items");
        QTest::addColumn<std::optional<QDate>>("selected");
        QTest::addColumn<QStringList>("listened");
        QTest::addColumn<QStringList>("expected");

        const QDate yesterday = kToday.addDays(-1);
        const QList<FeedItem> day{saved(u"a"_s, at(kToday, 9)), saved(u"b"_s, at(kToday, 10)),
                                  saved(u"c"_s, at(kToday, 11))};
        QTest::newRow("today in saved order")
            << day << std::optional<QDate>() << QStringList{} << QStringList{u"a"_s, u"b"_s, u"c"_s};
        // With a and b listened, c moves to the front and the other two keep their order behind
        // it.
        QTest::newRow("listened move last, keeping their order")
            << day << std::optional<QDate>() << QStringList{u"a"_s, u"b"_s} << QStringList{u"c"_s, u"a"_s, u"b"_s};
        // New York is four hours behind UTC on these days. "late" is 03:30 UTC on the 10th and
        // "evening" is 02:00 UTC on the 11th, so reading the day in UTC would wrongly show the
        // first and drop the second.
        QTest::newRow("local day, not the UTC one")
            << QList<FeedItem>{saved(u"late"_s, at(yesterday, 23, 30)), saved(u"early"_s, at(kToday, 0, 30)),
                               saved(u"evening"_s, at(kToday, 22))}
            << std::optional<QDate>() << QStringList{} << QStringList{u"early"_s, u"evening"_s};
        // An item with no save time belongs to no day, so it is left out instead of being counted
        // as today's.
        QTest::newRow("without a save time never shows")
            << QList<FeedItem>{saved(u"x"_s, std::nullopt), saved(u"a"_s, at(kToday, 9))} << std::optional<QDate>()
            << QStringList{} << QStringList{u"a"_s};
        QTest::newRow("a selected past day")
            << QList<FeedItem>{saved(u"old"_s, at(yesterday, 8)), saved(u"a"_s, at(kToday, 9))}
            << std::optional<QDate>(yesterday) << QStringList{} << QStringList{u"old"_s};
        // A selected day without saves gives an empty list and does not fall back to today.
        QTest::newRow("a past day with no saves")
            << day << std::optional<QDate>(kToday.addDays(-5)) << QStringList{} << QStringList{};
    }
    void shownList()
    {
        QFETCH(QList<FeedItem>, items);
        QFETCH(std::optional<QDate>, selected);
        QFETCH(QStringList, listened);
        QFETCH(QStringList, expected);
        SavedLoaded state = stateOf(items);
        // Filter and date are set together; rows without a selected day leave both at their
        // defaults and get today.
        if (selected) {
            state.currentFilter = SavedFilter::DateSelection;
            state.selectedDate = selected;
        }
        const QSet<QString> heard(listened.cbegin(), listened.cend());
        QCOMPARE(ids(DigestQueue::shown(state, kToday, heard)), expected);
    }

    void shownListIsMixed()
    {
        // Three articles and then one segment, in the order they were saved.
        const QList<FeedItem> items{saved(u"a1"_s, at(kToday, 8)), saved(u"a2"_s, at(kToday, 9)),
                                    saved(u"a3"_s, at(kToday, 10)), saved(u"s1"_s, at(kToday, 11), true)};
        const SavedLoaded smart = stateOf(items, QueueMixMode::Recommended);
        // As saved, the segment would come last; the recommended mix moves it up behind the second
        // article.
        QCOMPARE(ids(DigestQueue::shown(smart, kToday, {})), (QStringList{u"a1"_s, u"a2"_s, u"s1"_s, u"a3"_s}));
        // The mix comes before the listened items sink.
        QCOMPARE(ids(DigestQueue::shown(smart, kToday, {u"a1"_s})), (QStringList{u"a2"_s, u"s1"_s, u"a3"_s, u"a1"_s}));
        // A date filter without a date shows today.
        SavedLoaded noDate = smart;
        // The filter is switched but no date is given, so the effective day has to fall back to
        // today.
        noDate.currentFilter = SavedFilter::DateSelection;
        QCOMPARE(DigestQueue::effectiveDay(noDate, kToday), kToday);
    }

    void playAll_data()
    {
        QTest::addColumn<QStringList>("listened");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("played");
        QTest::newRow("none listened") << QStringList{} << 3 << QStringList{u"a"_s, u"b"_s, u"c"_s};
        QTest::newRow("some listened") << QStringList{u"b"_s} << 2 << QStringList{u"a"_s, u"c"_s};
        // When nothing unheard is left, the whole list plays again, so the count is 3 and not 0.
        QTest::newRow("all listened plays all")
            << QStringList{u"a"_s, u"b"_s, u"c"_s} << 3 << QStringList{u"a"_s, u"b"_s, u"c"_s};
    }
    void playAll()
    {
        QFETCH(QStringList, listened);
        QFETCH(int, count);
        QFETCH(QStringList, played);
        const QList<FeedItem> shown{saved(u"a"_s, at(kToday, 8)), saved(u"b"_s, at(kToday, 9)),
                                    saved(u"c"_s, at(kToday, 10))};
        const QSet<QString> heard(listened.cbegin(), listened.cend());
        // The count and the list that is really played have to agree, or a button would announce a
        // different number than it starts.
        QCOMPARE(DigestQueue::playAllCount(shown, heard), count);
        QCOMPARE(ids(DigestQueue::playAllItems(shown, heard, u"en"_s)), played);
        // An empty list counts 0 even when listened ids are known, so the "all listened" case must
        // not apply to it.
        QCOMPARE(DigestQueue::playAllCount({}, heard), 0);
    }

    void moved_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("expected"); // empty: nothing moves
        // "to" is the item's place in the finished list: moving a from 0 to 2 gives b, c, a, with
        // a at index 2.
        QTest::newRow("down") << 0 << 2 << QStringList{u"b"_s, u"c"_s, u"a"_s};
        QTest::newRow("up") << 2 << 0 << QStringList{u"c"_s, u"a"_s, u"b"_s};
        QTest::newRow("dropped where it was") << 1 << 1 << QStringList{};
        // The valid indexes are 0 to 2. The list's size is refused as a target, not read as
        // "append".
        QTest::newRow("outside the list") << 0 << 3 << QStringList{};
        QTest::newRow("negative") << -1 << 0 << QStringList{};
    }
    void moved()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, expected);
        const QList<FeedItem> shown{saved(u"a"_s, at(kToday, 8)), saved(u"b"_s, at(kToday, 9)),
                                    saved(u"c"_s, at(kToday, 10))};
        const auto order = DigestQueue::moved(shown, from, to);
        // No result is turned into an empty list for the comparison. A real move here gives three
        // ids, so the two cannot be confused.
        QCOMPARE(order ? ids(*order) : QStringList{}, expected);
    }

    // The calendar reaches 14 days back, from 24 February to 10 March here. A day outside is moved
    // to the nearer end: 20 days ago opens on 24 February, two days ahead opens on today.
    void calendarRange_data()
    {
        QTest::addColumn<QDate>("effective");
        QTest::addColumn<QDate>("initial");
        QTest::newRow("today") << kToday << kToday;
        QTest::newRow("within the range") << kToday.addDays(-3) << kToday.addDays(-3);
        QTest::newRow("older opens on the oldest allowed day") << kToday.addDays(-20) << kToday.addDays(-14);
        QTest::newRow("future opens on today") << kToday.addDays(2) << kToday;
    }
    void calendarRange()
    {
        QFETCH(QDate, effective);
        QFETCH(QDate, initial);
        const auto range = DigestQueue::calendarRange(at(kToday, 12), effective);
        QCOMPARE(range.first, kToday.addDays(-14));
        QCOMPARE(range.last, kToday);
        QCOMPARE(range.initial, initial);
    }

    // The model is taken from one list of ids to another and has to get there by inserting,
    // removing and moving rows. A reset would also give the right rows, so resets are counted
    // separately.
    void modelFollowsByIdWithoutReset_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("first sinks") << QStringList{u"a"_s, u"b"_s, u"c"_s} << QStringList{u"b"_s, u"c"_s, u"a"_s};
        QTest::newRow("reversed") << QStringList{u"a"_s, u"b"_s, u"c"_s} << QStringList{u"c"_s, u"b"_s, u"a"_s};
        // One update has to do it all: b goes, d and e arrive, and c moves ahead of a.
        QTest::newRow("removed and added")
            << QStringList{u"a"_s, u"b"_s, u"c"_s} << QStringList{u"d"_s, u"c"_s, u"a"_s, u"e"_s};
        QTest::newRow("emptied") << QStringList{u"a"_s, u"b"_s} << QStringList{};
        QTest::newRow("filled") << QStringList{} << QStringList{u"a"_s, u"b"_s};
    }
    void modelFollowsByIdWithoutReset()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        const auto itemsOf = [](const QStringList &names) {
            QList<FeedItem> out;
            for (const QString &name : names)
                out.append(saved(name, at(kToday, 9)));
            return out;
        };
        DigestListModel model;
        // Watches the model's signals and indexes during the updates and reports any inconsistency
        // as a test failure.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Fills the model before the spies are attached, so that only the second update is
        // counted.
        model.update(itemsOf(before), {});
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        // The listened mark for c comes with the same update as the new order, so moving a row and
        // changing its mark are tested together.
        model.update(itemsOf(after), {u"c"_s});
        QCOMPARE(resets.count(), 0);
        QStringList rows;
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row);
            rows.append(index.data(DigestListModel::ArticleIdRole).toString());
            QCOMPARE(index.data(DigestListModel::ListenedRole).toBool(), rows.last() == u"c"_s);
            // The id read from the item must match the id role, so a row that moved has to take
            // its whole item along.
            QCOMPARE(index.data(DigestListModel::ItemRole).value<FeedItem>().id(), rows.last());
        }
        QCOMPARE(rows, after);
        // Only a row whose listened mark changed is redrawn.
        QCOMPARE(changes.count(), before.contains(u"c"_s) && after.contains(u"c"_s) ? 1 : 0);
    }
};

QTEST_GUILESS_MAIN(TestDigestQueue)
#include "tst_digestqueue.moc"
