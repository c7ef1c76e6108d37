/*
 * Checks relative time texts and the FeedItem built from an article, from a daily segment or from
 * bare fields. Articles and segments are parsed from small JSON rows, wrapped by fromArticle or
 * fromSegment, and then read directly or switched with forLanguage. Ages depend on the current
 * time, so the tests that check them hold a VirtualTime set to kNow while they run.
 */
#include "data/models/feeditem.h"
#include "data/models/relativetime.h"

#include "testsupport.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Turns apostrophes into double quotes before parsing, so values in a row must not contain an
// apostrophe. A row that fails to parse becomes an empty object and the test then sees defaults.
QJsonObject row(const QString &json)
{
    return QJsonDocument::fromJson(QString(json).replace(u'\'', u'"').toUtf8()).object();
}

// The ages expected below are counted back from this local time, so changing it means changing the
// dates in the rows too.
const QDateTime kNow(QDate(2025, 3, 7), QTime(12, 0));

// Shared story with English and Ukrainian texts but no Spanish ones. It was created 5 minutes and
// published 24 hours before kNow, so the age shows which of the two was used. The padding around
// the Ukrainian summary and the source URL is deliberate, as tests check where it is removed.
Article storyArticle()
{
    return Article::fromMap(row(
        u"{'id':'a1','title':'Tide','summary':'Sum','title_uk':'Приплив', 'summary_uk':'  Підсумок ','categories':['Science','World'],'regions':['Europe'],'tags':['coast'], 'importance_score':2.5,'created_at':'2025-03-07T11:55:00','published_at':'2025-03-06T12:00:00', 'audio_url_en':'https://a/en','audio_url_uk':'https://a/uk','source_url':' https://src '}"_s));
}

DailySegment segment(const QString &json)
{
    return DailySegment::fromMap(row(json), kNow);
}

} // namespace

class TestFeedItem : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void relativeTimeTexts_data()
    {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        // Negative means that the time lies ahead: 300 seconds after kNow still reads as now and
        // gives no negative age.
        QTest::newRow("future") << qint64(-300) << u"en"_s << u"just now"_s;
        QTest::newRow("59 s") << qint64(59) << u"en"_s << u"just now"_s;
        QTest::newRow("60 s is one minute") << qint64(60) << u"en"_s << u"1m ago"_s;
        QTest::newRow("60 s is one minute uk") << qint64(60) << u"uk"_s << u"1 хв тому"_s;
        // Units are cut down, not rounded: 90 / 60 gives 1 minute, where rounding would give 2.
        QTest::newRow("90 s is one minute") << qint64(90) << u"en"_s << u"1m ago"_s;
        QTest::newRow("5 min es") << qint64(300) << u"es"_s << u"hace 5m"_s;
        QTest::newRow("5 min uk") << qint64(300) << u"uk"_s << u"5 хв тому"_s;
        // 59 * 60 + 59 is 3599 seconds, the last second before the text changes to hours.
        QTest::newRow("59 min") << qint64(59 * 60 + 59) << u"en"_s << u"59m ago"_s;
        QTest::newRow("1 h") << qint64(3600) << u"en"_s << u"1h ago"_s;
        // 86399 seconds is one second short of a day, so it stays at 23 hours. The region part of
        // es-MX is ignored and the text is Spanish.
        QTest::newRow("23 h es-MX") << qint64(23 * 3600 + 3599) << u"es-MX"_s << u"hace 23h"_s;
        QTest::newRow("2 h uk-UA") << qint64(7200) << u"uk-UA"_s << u"2 год тому"_s;
        QTest::newRow("24 h is one day") << qint64(24 * 3600) << u"en"_s << u"1d ago"_s;
        QTest::newRow("24 h is one day es") << qint64(24 * 3600) << u"es"_s << u"hace 1d"_s;
        QTest::newRow("30 h is one day") << qint64(30 * 3600) << u"en"_s << u"1d ago"_s;
        QTest::newRow("3 days uk") << qint64(3 * 86400) << u"uk"_s << u"3 дн тому"_s;
        QTest::newRow("3 days es") << qint64(3 * 86400) << u"es"_s << u"hace 3d"_s;
        QTest::newRow("just now uk") << qint64(10) << u"uk"_s << u"щойно"_s;
        QTest::newRow("just now es") << qint64(10) << u"es"_s << u"ahora"_s;
        // An unknown code falls back to English, and "ua" counts as unknown although "uk" and
        // "uk-UA" do not.
        QTest::newRow("ua is not Ukrainian here") << qint64(300) << u"ua"_s << u"5m ago"_s;
    }
    void relativeTimeTexts()
    {
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, language);
        QFETCH(QString, expected);
        // Must exist before relativeTime is called, because the function takes the current time
        // from the clock and not from an argument.
        VirtualTime time(kNow);
        QCOMPARE(relativeTime(kNow.addSecs(-secondsAgo), language), expected);
        // A UTC time of the same instant reads the same.
        QCOMPARE(relativeTime(kNow.addSecs(-secondsAgo).toUTC(), language), expected);
        // A missing time gives an empty text, whatever the language.
        QCOMPARE(relativeTime(std::nullopt, language), QString());
    }

    void fromArticleLocalizes()
    {
        VirtualTime time(kNow);
        const Article a = storyArticle();
        const FeedItem en = FeedItem::fromArticle(a, u"en"_s);
        QCOMPARE(en.title(), u"Tide"_s);
        // The age comes from created_at, 5 minutes back. Using published_at would give "1d ago".
        QCOMPARE(en.timeAgo(), u"5m ago"_s);
        QCOMPARE(en.category(), u"Science"_s);
        QCOMPARE(en.importance(), 3); // 2.5 rounds away from zero
        QCOMPARE(en.sourceName(), u"Tidelark"_s);
        QCOMPARE(en.sourceUrl(), u"https://src"_s);
        QCOMPARE(en.imageUrl(), QString());
        QCOMPARE(en.audioUrl(), u"https://a/en"_s);
        // The row has no body text, so the summary takes its place.
        QCOMPARE(en.fullArticle(), u"Sum"_s);
        QVERIFY(en.article() && *en.article() == a);
        QVERIFY(!en.isSegment());

        // The item keeps its article, which is how it can be rebuilt in another language, with
        // title, age text and audio all changing together.
        const FeedItem uk = en.forLanguage(u"uk"_s);
        QCOMPARE(uk.title(), u"Приплив"_s);
        QCOMPARE(uk.timeAgo(), u"5 хв тому"_s);
        QCOMPARE(uk.audioUrl(), u"https://a/uk"_s);
        QCOMPARE(uk.descriptionFor(u"uk"_s), u"Підсумок"_s);
        // There is no Spanish title, so the story's main title is used before the Ukrainian one
        // that this item shows.
        QCOMPARE(uk.titleFor(u"es"_s), u"Tide"_s);
    }

    void fromArticleDefaults_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("category");
        QTest::addColumn<int>("importance");
        QTest::addColumn<QString>("timeAgo");
        QTest::newRow("empty row") << u"{}"_s << u"Untitled story"_s << u"World News"_s << 0 << QString();
        // Halves go away from zero on the negative side as well, so -2.5 becomes -3 and not -2.
        QTest::newRow("negative half") << u"{\"importance_score\":-2.5}"_s << u"Untitled story"_s << u"World News"_s
                                       << -3 << QString();
        // Without created_at the published time is used: 10:00 to 12:00 gives two hours.
        QTest::newRow("published only") << u"{\"title\":\"x\",\"published_at\":\"2025-03-07T10:00:00\"}"_s << u"x"_s
                                        << u"World News"_s << 0 << u"2h ago"_s;
        // Categories may also arrive as one comma-separated text, and the first part becomes the
        // category.
        QTest::newRow("text category") << u"{\"categories\":\"Tech, AI\"}"_s << u"Untitled story"_s << u"Tech"_s << 0
                                       << QString();
    }
    void fromArticleDefaults()
    {
        QFETCH(QString, json);
        QFETCH(QString, title);
        QFETCH(QString, category);
        QFETCH(int, importance);
        QFETCH(QString, timeAgo);
        VirtualTime time(kNow);
        const FeedItem item = FeedItem::fromArticle(Article::fromMap(row(json)), u"en"_s);
        QCOMPARE(item.title(), title);
        QCOMPARE(item.category(), category);
        QCOMPARE(item.importance(), importance);
        QCOMPARE(item.timeAgo(), timeAgo);
    }

    void fromSegment()
    {
        VirtualTime time(kNow);
        // There is no title and the subcategory is blank. The saved time is 3 hours before kNow,
        // while the publish date is the day before, so the two would give different ages.
        const DailySegment s = segment(
            u"{'id':'s1','publish_date':'2025-03-06','category':'horoscope', 'subcategory':' ','summary_short':'short','content_body':'body','audio_url':'https://a/s', 'saved_at':'2025-03-07T09:00:00'}"_s);
        const FeedItem item = FeedItem::fromSegment(s);
        QCOMPARE(item.title(), u"Daily segment"_s);
        // The word "segment" is added in front of the row's own category and is also the tag.
        // Either place is enough for isSegment to recognise the item.
        QCOMPARE(item.categories(), (QStringList{u"segment"_s, u"horoscope"_s}));
        QCOMPARE(item.tags(), QStringList{u"segment"_s});
        QCOMPARE(item.timeAgo(), u"3h ago"_s);
        QCOMPARE(item.fullArticle(), u"body"_s);
        // A segment has one audio address, which is returned for any language asked for here, even
        // Ukrainian.
        QCOMPARE(item.audioUrlFor(u"uk"_s), u"https://a/s"_s);
        QVERIFY(item.isSegment());
        QVERIFY(item.segment() && *item.segment() == s);
        // A segment is not re-localized, and its age stays English.
        QVERIFY(item.forLanguage(u"uk"_s) == item);
    }

    void forLanguageKeepsSavedTime()
    {
        VirtualTime time(kNow);
        const QDateTime saved(QDate(2025, 3, 1), QTime(9, 0));
        const FeedItem item = FeedItem::fromArticle(storyArticle(), u"en"_s).copyWith(saved);
        QCOMPARE(item.forLanguage(u"uk"_s).savedAt(), saved);
        // An empty argument to copyWith means keep the value, so it cannot be used to clear a
        // saved time.
        QCOMPARE(item.copyWith(std::nullopt).savedAt(), saved);
        // The copy still reads its texts in the language it was built for.
        const FeedItem uk = item.forLanguage(u"uk"_s);
        QCOMPARE(uk.title(), u"Приплив"_s);
        // summary() returns the text with its padding, while descriptionFor trims the same text.
        QCOMPARE(uk.summary(), u"  Підсумок "_s);
        QCOMPARE(uk.audioUrl(), u"https://a/uk"_s);
    }

    // An item built in Ukrainian from a story with no English title falls back to its own
    // (Ukrainian) title when asked for a language that has none.
    void titleFallsBackToTheItemsLanguage()
    {
        const Article a = Article::fromMap(row(u"{'id':'b1','title':'','title_uk':'Лише українською'}"_s));
        const FeedItem uk = FeedItem::fromArticle(a, u"uk"_s);
        QCOMPARE(uk.titleFor(u"en"_s), u"Лише українською"_s);
        // Built in English, the item does not borrow the Ukrainian title but gets the placeholder.
        QCOMPARE(FeedItem::fromArticle(a, u"en"_s).title(), u"Untitled story"_s);
    }

    void isSegment_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QStringList>("categories");
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<bool>("expected");
        QTest::newRow("plain") << u"World"_s << QStringList{u"World"_s} << QStringList{} << false;
        // Matching ignores case and surrounding spaces, and the plural is accepted too.
        QTest::newRow("category") << u" Segments "_s << QStringList{} << QStringList{} << true;
        QTest::newRow("in categories") << u"x"_s << QStringList{u"a"_s, u"SEGMENT"_s} << QStringList{} << true;
        QTest::newRow("in tags") << u"x"_s << QStringList{} << QStringList{u" segment"_s} << true;
        // The whole word has to match; starting with "segment" is not enough.
        QTest::newRow("near miss") << u"segmented"_s << QStringList{} << QStringList{} << false;
    }
    void isSegment()
    {
        QFETCH(QString, category);
        QFETCH(QStringList, categories);
        QFETCH(QStringList, tags);
        QFETCH(bool, expected);
        // Fields not set here keep their defaults, so the result depends on these three alone.
        FeedItem::Fields f;
        f.category = category;
        f.categories = categories;
        f.tags = tags;
        QCOMPARE(FeedItem(f).isSegment(), expected);
    }

    void itemsWithoutArticle()
    {
        VirtualTime time(kNow);
        FeedItem::Fields f;
        f.id = u"x"_s;
        f.title = u"Own"_s;
        f.sourceName = u" Own Source "_s;
        f.tags = {u"Original"_s};
        // An address of nothing but spaces counts as no audio.
        f.audioUrl = u"  "_s;
        // timeAgo is left unset, so the Spanish text has to be worked out from this time: 120
        // seconds give 2 minutes.
        f.publishedAt = kNow.addSecs(-120);
        const FeedItem item(f);
        QCOMPARE(item.titleFor(u"uk"_s), u"Own"_s);
        QVERIFY(!item.hasAudio(u"en"_s));
        QVERIFY(item.isOriginal());
        QCOMPARE(item.displayTimeAgoFor(u"es"_s), u"hace 2m"_s);
        // With no article to ask, the list has one entry made from the item's trimmed source name
        // and an empty address.
        QCOMPARE(item.allSources(), (QList<SourceLink>{{u"Own Source"_s, QString()}}));
    }
};

QTEST_GUILESS_MAIN(TestFeedItem)
#include "tst_feeditem.moc"
