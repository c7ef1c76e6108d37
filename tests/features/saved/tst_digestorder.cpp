/*
 * Checks how saved items are put in order: merged by save time, arranged by a stored list of ids,
 * and rearranged after a request that names only some of them. Items are written as short strings
 * and read back as titles, so inputs and expectations are plain string lists.
 */
#include "features/saved/digestorder.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A fixed moment keeps the save times independent of the clock; only their distance from each
// other matters.
const QDateTime kNow(QDate(2025, 3, 7), QTime(12, 0));

// "id@minutesAgo" (no "@" means no savedAt); "#n" suffix marks a second copy of an id.
FeedItem item(const QString &desc)
{
    // For example, "a1@30" gives the id a1 saved at 11:30, and "a#2" gives the id a with no save
    // time.
    FeedItem::Fields f;
    const QString base = desc.section(u'#', 0, 0);
    f.id = base.section(u'@', 0, 0);
    // The title keeps the whole description, so two copies of one id can still be told apart in
    // the result.
    f.title = desc;
    if (base.contains(u'@'))
        f.savedAt = kNow.addSecs(-60 * base.section(u'@', 1).toLongLong());
    return FeedItem(std::move(f));
}

QList<FeedItem> items(const QStringList &descs)
{
    QList<FeedItem> out;
    for (const QString &s : descs)
        out.append(item(s));
    return out;
}

QStringList titles(const QList<FeedItem> &list)
{
    QStringList out;
    for (const FeedItem &i : list)
        out.append(i.title());
    return out;
}

} // namespace

class TestDigestOrder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void merge()
    {
        // Oldest saving first; no time counts as the epoch; ties keep segments before articles.
        const auto merged =
            DigestOrder::merge(items({u"s1@10"_s, u"s2@60"_s, u"tie@30"_s}), items({u"a1@30"_s, u"a2@5"_s, u"none"_s}));
        // In clock times: "none" counts as the epoch, s2 is 11:00, tie and a1 are both 11:30, s1
        // is 11:50 and a2 is 11:55. At 11:30 the segment goes before the article.
        QCOMPARE(titles(merged), (QStringList{u"none"_s, u"s2@60"_s, u"tie@30"_s, u"a1@30"_s, u"s1@10"_s, u"a2@5"_s}));
    }

    void customOrder_data()
    {
        QTest::addColumn<QStringList>("input");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no order") << QStringList{u"a"_s, u"b"_s} << QStringList{} << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("ordered first, new items follow in merged order")
            << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s} << QStringList{u"c"_s, u"a"_s}
            << QStringList{u"c"_s, u"a"_s, u"b"_s, u"d"_s};
        // Ids without an item leave no gap: "gone" and "old" are skipped, b comes first, and a and
        // c follow in their merged order.
        QTest::newRow("ids no longer saved are ignored")
            << QStringList{u"a"_s, u"b"_s, u"c"_s} << QStringList{u"gone"_s, u"b"_s, u"old"_s}
            << QStringList{u"b"_s, u"a"_s, u"c"_s};
        QTest::newRow("one item is left alone")
            << QStringList{u"a"_s} << QStringList{u"x"_s, u"a"_s} << QStringList{u"a"_s};
        // Both copies have the id a. The later one replaces the earlier but keeps its place, which
        // gives a#2, b, c; the order then moves c to the front.
        QTest::newRow("shared id: later copy in the earlier place")
            << QStringList{u"a"_s, u"b"_s, u"a#2"_s, u"c"_s} << QStringList{u"c"_s}
            << QStringList{u"c"_s, u"a#2"_s, u"b"_s};
        QTest::newRow("an id named twice is placed once")
            << QStringList{u"a"_s, u"b"_s} << QStringList{u"b"_s, u"b"_s} << QStringList{u"b"_s, u"a"_s};
    }
    void customOrder()
    {
        QFETCH(QStringList, input);
        QFETCH(QStringList, order);
        QFETCH(QStringList, expected);
        QCOMPARE(titles(DigestOrder::applyCustomOrder(items(input), order)), expected);
    }

    void reorder_data()
    {
        QTest::addColumn<QStringList>("requested");
        QTest::addColumn<QStringList>("current");
        QTest::addColumn<QStringList>("expected");
        // The requested c and a lead, then b and d follow as they stood in the current list, so a
        // partial request loses no items.
        QTest::newRow("given first, the rest after")
            << QStringList{u"c"_s, u"a"_s} << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s}
            << QStringList{u"c"_s, u"a"_s, u"b"_s, u"d"_s};
        // An item with an empty id cannot be placed. When no requested item is usable the result
        // is empty, not the current order.
        QTest::newRow("no item with an id: nothing") << QStringList{u""_s} << QStringList{u"a"_s} << QStringList{};
    }
    void reorder()
    {
        QFETCH(QStringList, requested);
        QFETCH(QStringList, current);
        QFETCH(QStringList, expected);
        QCOMPARE(titles(DigestOrder::reordered(items(requested), items(current))), expected);
    }
};

QTEST_GUILESS_MAIN(TestDigestOrder)
#include "tst_digestorder.moc"
