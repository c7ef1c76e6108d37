/*
 * Checks that the feed's list model turns one list of stories into another by inserting, removing,
 * moving and changing rows, without a reset. Lists are written as short text descriptors, built
 * into items, passed to update() and read back through the model's roles in the same notation.
 * Signal spies count what a view would be told, and persistent indexes stand in for the rows it
 * holds. A second test rebuilds items from article records to see which differences count as a
 * change.
 */
#include "features/feed/feedlistmodel.h"

#include <QAbstractItemModelTester>
#include <QJsonObject>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// "id" or "id=title": a story whose shown title can change between two lists.
FeedItem item(const QString &descriptor)
{
    FeedItem::Fields f;
    const qsizetype eq = descriptor.indexOf(u'=');
    // Without "=" the position is -1, and left() then returns the whole text. "b=B" gives the id
    // "b" and the title "B".
    f.id = descriptor.left(eq);
    f.title = eq < 0 ? f.id : descriptor.mid(eq + 1);
    return FeedItem(std::move(f));
}

// Each call builds new items, so two lists from the same descriptors are equal in content only.
QList<FeedItem> items(const QStringList &descriptors)
{
    QList<FeedItem> out;
    for (const QString &d : descriptors)
        out.append(item(d));
    return out;
}

// The reverse of items(), read through the roles as a view would do it. A title equal to the id is
// left out, so "b" comes back as "b" and a retitled row as "b=B".
QStringList shown(const FeedListModel &model)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex at = model.index(row);
        const QString id = at.data(FeedListModel::ArticleIdRole).toString();
        const QString title = at.data(FeedListModel::TitleRole).toString();
        out.append(title == id ? id : id + u'=' + title);
    }
    return out;
}

} // namespace

// Both tests are driven by data rows, and each row starts with a new, empty model.
class TestFeedListModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every publish is brought in by rows keyed by id: a view never sees a reset, rows it
    // holds follow their story, and only rows whose shown values differ report a change.
    void updatesRowsByIdWithoutReset_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        // The number of dataChanged signals expected from the second update. Moves, arrivals and
        // departures do not count.
        QTest::addColumn<int>("changed");
        const auto abc = QStringList{u"a"_s, u"b"_s, u"c"_s};
        QTest::newRow("same list again") << abc << abc << 0;
        QTest::newRow("heard story sinks to the bottom") << abc << QStringList{u"b"_s, u"c"_s, u"a"_s} << 0;
        QTest::newRow("new story on top") << abc << QStringList{u"n"_s, u"a"_s, u"b"_s, u"c"_s} << 0;
        QTest::newRow("story gone from the middle") << abc << QStringList{u"a"_s, u"c"_s} << 0;
        QTest::newRow("reversed") << abc << QStringList{u"c"_s, u"b"_s, u"a"_s} << 0;
        QTest::newRow("title changed in place") << abc << QStringList{u"a"_s, u"b=B"_s, u"c"_s} << 1;
        // Moving "c" to the top adds nothing to the count; its new title adds the one.
        QTest::newRow("moved and retitled") << abc << QStringList{u"c=C"_s, u"a"_s, u"b"_s} << 1;
        QTest::newRow("from empty") << QStringList{} << abc << 0;
        QTest::newRow("to empty") << abc << QStringList{} << 0;
        QTest::newRow("everything replaced") << abc << QStringList{u"x"_s, u"y"_s} << 0;
        // An id may occur more than once. Here "c" leaves and a second "a" arrives as a row of its
        // own.
        QTest::newRow("repeated id kept twice") << abc << QStringList{u"a"_s, u"b"_s, u"a"_s} << 0;
        QTest::newRow("repeated id dropped") << QStringList{u"a"_s, u"a"_s, u"b"_s} << QStringList{u"b"_s, u"a"_s} << 0;
        QTest::newRow("runs arrive between kept stories")
            << abc << QStringList{u"n1"_s, u"n2"_s, u"a"_s, u"n3"_s, u"n4"_s, u"b"_s, u"c"_s, u"n5"_s} << 0;
        QTest::newRow("runs leave at both ends and between")
            << QStringList{u"x1"_s, u"x2"_s, u"a"_s, u"x3"_s, u"b"_s, u"x4"_s, u"x5"_s} << QStringList{u"a"_s, u"b"_s}
            << 0;
        // Two rows of "a" become three: one held row takes the title "A", which is the single
        // change, and the third arrives as a new row.
        QTest::newRow("repeated id, runs in and out")
            << QStringList{u"a"_s, u"x"_s, u"a"_s, u"y"_s, u"b"_s}
            << QStringList{u"n"_s, u"b"_s, u"a=A"_s, u"m"_s, u"k"_s, u"a"_s, u"a"_s} << 1;
        QStringList many, shuffled;
        for (int i = 0; i < 400; ++i)
            many.append(u"s%1"_s.arg(i));
        // Every third story gone, the rest reversed in blocks, new ones in between.
        for (int block = 390; block >= 0; block -= 10) {
            for (int i = block; i < block + 10; ++i) {
                if (i % 3 != 0)
                    shuffled.append(u"s%1"_s.arg(i));
            }
            shuffled.append(u"new%1"_s.arg(block));
        }
        QTest::newRow("400 stories reshuffled") << many << shuffled << 0;
    }
    void updatesRowsByIdWithoutReset()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(int, changed);
        FeedListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.update(items(before));
        QCOMPARE(shown(model), before);

        // Qt keeps persistent indexes in step with the rows only if the model announces its moves,
        // inserts and removals properly, so they show whether a view's selection would follow its
        // story.
        QList<QPersistentModelIndex> held;
        for (int row = 0; row < model.rowCount(); ++row)
            held.append(QPersistentModelIndex(model.index(row)));
        // The spies start after the first fill, so they see the second update alone.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

        model.update(items(after)); // fresh copies: equal content is no change
        QCOMPARE(shown(model), after);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(changes.count(), changed);
        for (int i = 0; i < held.size(); ++i) {
            const QString id = before.at(i).section(u'=', 0, 0);
            // A surviving index must still point at its own story. One that died is accepted only
            // if the id occurs less often than before: from a, a, b to b, a one row of "a" may go,
            // since 1 < 2, but the row of "b" may not.
            if (held.at(i).isValid())
                QCOMPARE(held.at(i).data(FeedListModel::ArticleIdRole).toString(), id);
            else
                QVERIFY2(after.count(id) < before.count(id), qPrintable(id));
        }
    }

    // Stories rebuilt from the records they were built from: the same record in the same
    // language is no change, a record with a new text or another language is.
    void rebuiltStoriesReportRealChanges_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("newRecord");
        QTest::addColumn<QString>("newTitle");
        QTest::addColumn<int>("changed");
        QTest::newRow("same record, same language") << u"en"_s << false << u"Tide"_s << 0;
        // The record is the same, but the shown title goes from "Tide" to "Marea", so the row has
        // to report it.
        QTest::newRow("same record, other language") << u"es"_s << false << u"Tide"_s << 1;
        // Content decides, not the identity of the record: a second record with equal texts is no
        // change.
        QTest::newRow("new record, same texts") << u"en"_s << true << u"Tide"_s << 0;
        QTest::newRow("new record, new title") << u"en"_s << true << u"Tide turns"_s << 1;
    }
    void rebuiltStoriesReportRealChanges()
    {
        QFETCH(QString, language);
        QFETCH(bool, newRecord);
        QFETCH(QString, newTitle);
        QFETCH(int, changed);
        // Every call parses a separate record. Id, date and Spanish title are fixed, so the
        // English title is the only thing that can differ.
        const auto record = [](const QString &title) {
            return Article::fromMap(QJsonObject{{u"id"_s, u"a"_s},
                                                {u"title"_s, title},
                                                {u"title_es"_s, u"Marea"_s},
                                                {u"created_at"_s, u"2025-03-07T11:00:00+00:00"_s}});
        };
        // Kept so that the second update can build its item from this very record.
        const Article first = record(u"Tide"_s);
        FeedListModel model;
        model.update({FeedItem::fromArticle(first, u"en"_s)});
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        model.update({FeedItem::fromArticle(newRecord ? record(newTitle) : first, language)});
        QCOMPARE(changes.count(), changed);
        // The Spanish title is "Marea" in every record, so newTitle is expected only for English.
        QCOMPARE(model.index(0).data(FeedListModel::TitleRole).toString(), language == u"es"_s ? u"Marea"_s : newTitle);
    }
};

QTEST_GUILESS_MAIN(TestFeedListModel)
#include "tst_feedlistmodel.moc"
