/*
 * Checks the order in which daily segments are listed: by category first, then by a rule that
 * depends on the category. Segments are written as short descriptions that double as ids, so each
 * row reads as a list before and after sorting. The comparison function is checked separately
 * against the same expected order.
 */
#include "features/segments/segmentordering.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// "category/subcategory/title"; the id is the whole description.
DailySegment segment(const QString &desc)
{
    // Spaces and capitals are kept as written, so the ordering code has to normalize them itself.
    // A missing part becomes an empty string.
    const QStringList parts = desc.split(u'/');
    DailySegment::Fields f;
    f.id = desc;
    f.category = parts.value(0);
    f.subcategory = parts.value(1);
    f.title = parts.value(2);
    f.publishDate = QDateTime(QDate(2025, 3, 7), QTime(0, 0));
    f.audioUrl = u"https://a/"_s + desc;
    return DailySegment(std::move(f));
}

} // namespace

class TestSegmentOrdering : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void order_data()
    {
        QTest::addColumn<QStringList>("input");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("categories in fixed order, unknown last")
            << QStringList{u"news/x/A"_s,     u"events/x/A"_s,        u"births/science/A"_s,
                           u"holidays/x/A"_s, u"horoscope/aries/A"_s, u"spiritual/x/A"_s}
            << QStringList{u"spiritual/x/A"_s,    u"horoscope/aries/A"_s, u"holidays/x/A"_s,
                           u"births/science/A"_s, u"events/x/A"_s,        u"news/x/A"_s};
        QTest::newRow("category key trimmed and lower-cased")
            << QStringList{u" Events /x/A"_s, u"SPIRITUAL/x/A"_s} << QStringList{u"SPIRITUAL/x/A"_s, u" Events /x/A"_s};
        // The titles Z, C, Z, B, A, A of the expected list are out of alphabetical order, which
        // shows that the sign alone decides. " Leo " and "Capricorn" are recognized despite spaces
        // and capitals.
        QTest::newRow("zodiac order whatever the backend sends; unknown sign last, title ignored")
            << QStringList{u"horoscope/pisces/A"_s, u"horoscope/ophiuchus/A"_s, u"horoscope/ Leo /Z"_s,
                           u"horoscope/aries/Z"_s,  u"horoscope/Capricorn/B"_s, u"horoscope/taurus/C"_s}
            << QStringList{u"horoscope/aries/Z"_s,     u"horoscope/taurus/C"_s, u"horoscope/ Leo /Z"_s,
                           u"horoscope/Capricorn/B"_s, u"horoscope/pisces/A"_s, u"horoscope/ophiuchus/A"_s};
        // "science" leads although its title is Z, so the subcategory ranks before the title.
        QTest::newRow("births: science, arts, history, then the rest")
            << QStringList{u"births/history/A"_s, u"births/sport/A"_s, u"births/Arts/A"_s, u"births/science/Z"_s}
            << QStringList{u"births/science/Z"_s, u"births/Arts/A"_s, u"births/history/A"_s, u"births/sport/A"_s};
        // "prayer" and "Prayer" count as the same subcategory, so their titles decide. Capital B
        // has a lower character code than small b and comes first.
        QTest::newRow("spiritual: subcategory, then title by character code")
            << QStringList{u"spiritual/quote/b"_s, u"spiritual/Prayer/Z"_s, u"spiritual/quote/B"_s,
                           u"spiritual/prayer/A"_s}
            << QStringList{u"spiritual/prayer/A"_s, u"spiritual/Prayer/Z"_s, u"spiritual/quote/B"_s,
                           u"spiritual/quote/b"_s};
        // Easter precedes Yule although its subcategory z is after a, so the subcategory plays no
        // part here.
        QTest::newRow("other categories by title only")
            << QStringList{u"events/b/Moon"_s, u"events/a/Mars"_s, u"holidays/z/Easter"_s, u"holidays/a/Yule"_s}
            << QStringList{u"holidays/z/Easter"_s, u"holidays/a/Yule"_s, u"events/a/Mars"_s, u"events/b/Moon"_s};
    }
    void order()
    {
        QFETCH(QStringList, input);
        QFETCH(QStringList, expected);
        QList<DailySegment> segments;
        for (const QString &desc : input)
            segments.append(segment(desc));
        QStringList ids;
        for (const DailySegment &s : SegmentOrdering::sorted(segments))
            ids.append(s.id());
        QCOMPARE(ids, expected);
        // Takes each neighbouring pair in reverse: the later segment must not compare as less than
        // the one before it. Starting at 1 keeps the index of the earlier one in range.
        for (qsizetype i = 1; i < expected.size(); ++i)
            QVERIFY(!SegmentOrdering::lessThan(segment(expected.at(i)), segment(expected.at(i - 1))));
    }
};

QTEST_GUILESS_MAIN(TestSegmentOrdering)
#include "tst_segmentordering.moc"
