/*
 * Checks how articles and feed items are ordered for the main feed, the hot feed and the plain
 * newest-first lists, and how article categories are matched with subscriptions. Most stories are
 * written as short strings, which story() turns into feed items, and results are compared as lists
 * of ids, so a row shows input and expected order side by side. Ages are counted from the fixed
 * kNow, which is handed to the main feed ranking wherever the age of a story matters. In the main
 * feed, unheard stories come before heard ones and are sorted by age bucket, then region tier,
 * then time.
 */
#include "features/feed/articleranking.h"

#include "testsupport.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A fixed moment instead of the current time, so a story placed right at a bucket edge lands in
// the same bucket on every run.
const QDateTime kNow(QDate(2025, 3, 7), QTime(12, 0));

// "id:hoursAgo:region;region" — an empty hoursAgo gives an article with no times at all.
FeedItem story(const QString &desc)
{
    // value() gives an empty string for a part that isn't there, so trailing fields may be left
    // out. The hours are added to kNow: "-2.5" becomes -9000 s, and "0" is not empty, so it means
    // kNow itself. Regions are split but not trimmed, which lets a row pass " Global " with its
    // blanks on to the ranking.
    const QStringList parts = desc.split(u':');
    Article::Fields f;
    f.id = parts.value(0);
    if (!parts.value(1).isEmpty())
        f.createdAt = kNow.addSecs(qint64(parts.value(1).toDouble() * 3600));
    if (!parts.value(2).isEmpty())
        f.regions = parts.value(2).split(u';');
    f.audioUrlEn = u"https://audio/"_s + f.id;
    return FeedItem::fromArticle(Article(std::move(f)), u"en"_s);
}

// Keeps the order of the descriptions, which the hot feed rows rely on, as unheard stories must
// stay where they were.
QList<FeedItem> stories(const QStringList &descs)
{
    QList<FeedItem> out;
    for (const QString &desc : descs)
        out.append(story(desc));
    return out;
}

QSet<QString> toSet(const QStringList &list)
{
    return QSet<QString>(list.begin(), list.end());
}

} // namespace

class TestArticleRanking : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void mainFeed_data()
    {
        // hoursAgo is negative for the past (kNow + hours).
        QTest::addColumn<QStringList>("input");
        QTest::addColumn<QStringList>("listened");
        QTest::addColumn<QString>("region");
        QTest::addColumn<QStringList>("expected");
        // Five hours falls in the 3 to 8 hour bucket and one hour in the freshest, so age decides
        // before the region tier is looked at.
        QTest::newRow("fresher bucket beats global")
            << QStringList{u"global5h:-5:global"_s, u"other1h:-1:Asia"_s} << QStringList{} << u"Europe"_s
            << QStringList{u"other1h"_s, u"global5h"_s};
        // All three are equally old, so the tier alone decides. The input is in the reverse of the
        // expected order, and " Global " must match in spite of its blanks and capital.
        QTest::newRow("same bucket: global, own region, other")
            << QStringList{u"other:-1:Asia"_s, u"own:-1:Europe"_s, u"glob:-1: Global "_s} << QStringList{}
            << u"Europe"_s << QStringList{u"glob"_s, u"own"_s, u"other"_s};
        QTest::newRow("same bucket and tier: newer first")
            << QStringList{u"older:-2.5:Asia"_s, u"newer:-0.5:Asia"_s} << QStringList{} << u"Europe"_s
            << QStringList{u"newer"_s, u"older"_s};
        QTest::newRow("bucket edges 3h 8h 24h")
            << QStringList{u"d24:-24:"_s, u"d8:-8:"_s, u"d3:-3:"_s, u"d2:-2.99:"_s, u"d7:-7.99:"_s, u"d23:-23.99:"_s}
            << QStringList{} << QString() << QStringList{u"d2"_s, u"d3"_s, u"d7"_s, u"d8"_s, u"d23"_s, u"d24"_s};
        // At each edge a global story (tier 1) meets a newer one from elsewhere (tier 3): the
        // global one leads only while both share a bucket, so the rows pin the edge itself.
        const QList<std::pair<QString, QString>> edges{{u"3"_s, u"0.5"_s}, {u"8"_s, u"3.5"_s}, {u"24"_s, u"8.5"_s}};
        // For the 3 hour edge, a global story aged exactly 3 h must fall behind an Asian one aged
        // 2.5 h, so the edge belongs to the older bucket. Just under the edge the global story
        // leads again, even over one aged 0.5 h. The newer ages 0.5, 3.5 and 8.5 lie inside the
        // bucket that ends at their edge.
        for (const auto &[edge, newer] : edges) {
            const double hours = edge.toDouble();
            QTest::addRow("%sh edge: exactly %sh is the older bucket", qPrintable(edge), qPrintable(edge))
                << QStringList{u"edge:-"_s + edge + u":global"_s,
                               u"inside:-"_s + QString::number(hours - 0.5) + u":Asia"_s}
                << QStringList{} << QString() << QStringList{u"inside"_s, u"edge"_s};
            QTest::addRow("%sh edge: just under it is still the fresher bucket", qPrintable(edge))
                << QStringList{u"under:-"_s + QString::number(hours - 1.0 / 3600, 'g', 12) + u":global"_s,
                               u"newer:-"_s + newer + u":Asia"_s}
                << QStringList{} << QString() << QStringList{u"under"_s, u"newer"_s};
        }
        // A story two hours ahead has a negative age and counts as under 3 h. The global one aged
        // 4 h is a bucket further down, so its tier doesn't help it.
        QTest::newRow("future counts as fresh, still newest first")
            << QStringList{u"old:-4:global"_s, u"future:2:Asia"_s, u"now:0:Asia"_s} << QStringList{} << QString()
            << QStringList{u"future"_s, u"now"_s, u"old"_s};
        // The last bucket has no upper end, so 48 h, 72 h and the epoch share it. The tier then
        // puts both global stories ahead of day3, and time puts the one without times second.
        QTest::newRow("no times: epoch, last of its tier")
            << QStringList{u"none::global"_s, u"day2:-48:global"_s, u"day3:-72:Asia"_s} << QStringList{} << QString()
            << QStringList{u"day2"_s, u"none"_s, u"day3"_s};
        // Being heard outweighs everything else: a global story six minutes old ends up behind an
        // unheard one aged 100 h.
        QTest::newRow("listened after every unlistened, newest first")
            << QStringList{u"l_fresh:-0.1:global"_s, u"u_old:-100:Asia"_s, u"l_older:-5:Asia"_s, u"u_new:-1:Asia"_s}
            << QStringList{u"l_older"_s, u"l_fresh"_s} << u"Asia"_s
            << QStringList{u"u_new"_s, u"u_old"_s, u"l_fresh"_s, u"l_older"_s};
        QTest::newRow("preferred region normalized (europe with a blank)")
            << QStringList{u"other:-1:Asia"_s, u"eu:-1:Europe"_s} << QStringList{} << u"europe "_s
            << QStringList{u"eu"_s, u"other"_s};
        // Without an own region both stories share the last tier, so the newer one leads. If the
        // blanks matched anything, the European story could move up.
        QTest::newRow("blank preferred region: no tier 2")
            << QStringList{u"eu:-2:Europe"_s, u"other:-1:Asia"_s} << QStringList{} << u"  "_s
            << QStringList{u"other"_s, u"eu"_s};
        // The North American story is an hour older than the European one and in the same bucket,
        // so it can lead only by the own-region tier. Its lower-case region name has to match as
        // well.
        QTest::newRow("unknown preferred region means North America")
            << QStringList{u"eu:-1:Europe"_s, u"na:-2:north america"_s} << QStringList{} << u"Atlantis"_s
            << QStringList{u"na"_s, u"eu"_s};
    }
    void mainFeed()
    {
        QFETCH(QStringList, input);
        QFETCH(QStringList, listened);
        QFETCH(QString, region);
        QFETCH(QStringList, expected);
        const QList<FeedItem> items = stories(input);
        // A QList copy shares its data until one side is changed, so a write to items would detach
        // it and show up as a difference from this copy.
        const QList<FeedItem> before = items;
        QCOMPARE(ids(ArticleRanking::byMainFeed(items, toSet(listened), region, kNow)), expected);
        QCOMPARE(items, before); // the input is never changed
    }

    void timeFallbacks()
    {
        // An item without an article (a segment item, say) ranks by its own time and regions.
        FeedItem::Fields bare;
        bare.id = u"bare"_s;
        bare.publishedAt = kNow.addSecs(-3600);
        bare.regions = {u"global"_s};
        const FeedItem bareItem(bare);
        QCOMPARE(ArticleRanking::ingestionMsecs(bareItem), kNow.addSecs(-3600).toMSecsSinceEpoch());

        // With no creation time, the ingestion time falls back to the article's publication time.
        Article::Fields published;
        published.id = u"pub"_s;
        published.publishedAt = kNow.addSecs(-7200);
        const FeedItem onlyPublished = FeedItem::fromArticle(Article(published), u"en"_s);
        QCOMPARE(ArticleRanking::ingestionMsecs(onlyPublished), kNow.addSecs(-7200).toMSecsSinceEpoch());

        // Publication prefers the item's own time over the article's creation.
        Article::Fields both;
        // The two times differ by three days, so each function shows which one it prefers:
        // publication gives the earlier time, ingestion the later one.
        both.id = u"both"_s;
        both.createdAt = kNow;
        both.publishedAt = kNow.addDays(-3);
        const FeedItem bothItem = FeedItem::fromArticle(Article(both), u"en"_s);
        QCOMPARE(ArticleRanking::publicationMsecs(bothItem), kNow.addDays(-3).toMSecsSinceEpoch());
        QCOMPARE(ArticleRanking::ingestionMsecs(bothItem), kNow.toMSecsSinceEpoch());
        // An item with no times at all yields the epoch, which lets it be compared like the others
        // and sorts it last.
        QCOMPARE(ArticleRanking::publicationMsecs(FeedItem()), ArticleRanking::epoch().toMSecsSinceEpoch());

        QCOMPARE(ids(ArticleRanking::byMainFeed({story(u"old:-30:Asia"_s), bareItem}, {}, QString(), kNow)),
                 (QStringList{u"bare"_s, u"old"_s}));
    }

    void hotFeed_data()
    {
        QTest::addColumn<QStringList>("input");
        QTest::addColumn<QStringList>("listened");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("nothing listened keeps the order")
            << QStringList{u"a:-10:"_s, u"b:-1:"_s, u"c:-5:"_s} << QStringList{} << QStringList{u"a"_s, u"b"_s, u"c"_s};
        // Stories a and b keep their places although b is nine hours newer. Only the heard ones
        // are sorted by time, so l2 at 2 h comes before l1 at 9 h.
        QTest::newRow("listened last, newest first; the rest untouched")
            << QStringList{u"a:-10:"_s, u"l1:-9:"_s, u"b:-1:"_s, u"l2:-2:"_s} << QStringList{u"l1"_s, u"l2"_s}
            << QStringList{u"a"_s, u"b"_s, u"l2"_s, u"l1"_s};
        QTest::newRow("everything listened")
            << QStringList{u"x:-3:"_s, u"y:-1:"_s} << QStringList{u"x"_s, u"y"_s} << QStringList{u"y"_s, u"x"_s};
    }
    void hotFeed()
    {
        QFETCH(QStringList, input);
        QFETCH(QStringList, listened);
        QFETCH(QStringList, expected);
        QCOMPARE(ids(ArticleRanking::byHotFeed(stories(input), toSet(listened))), expected);
    }

    void newestFirstOrders()
    {
        Article::Fields noTime;
        noTime.id = u"none"_s;
        Article::Fields old;
        old.id = u"old"_s;
        // If the publication time were used, this article would tie with the fresh one. By
        // creation it is 400 days old, yet still ahead of the article with no time, which comes
        // last.
        old.createdAt = kNow.addDays(-400);
        old.publishedAt = kNow; // ignored: creation time only
        Article::Fields fresh;
        fresh.id = u"fresh"_s;
        fresh.createdAt = kNow;
        const QList<Article> articles{Article(noTime), Article(old), Article(fresh)};
        QCOMPARE(ids(ArticleRanking::byCreatedAtDesc(articles)), (QStringList{u"fresh"_s, u"old"_s, u"none"_s}));

        FeedItem::Fields a;
        a.id = u"a"_s;
        a.publishedAt = kNow.addDays(-1);
        Article::Fields bArticle;
        bArticle.id = u"b"_s;
        bArticle.createdAt = kNow.addSecs(-60); // no publishedAt: falls back to creation
        // Story b is a minute old by its creation time and a is a day old. The empty item has no
        // id, hence the empty string at the end of the expected list.
        const QList<FeedItem> items{FeedItem(a), FeedItem::fromArticle(Article(bArticle), u"en"_s), FeedItem()};
        QCOMPARE(ids(ArticleRanking::byPublishedAtDesc(items)), (QStringList{u"b"_s, u"a"_s, QString()}));
    }

    void shortListsComeBackUnchanged()
    {
        // Whole items are compared here and not just ids, so a change to any compared field of the
        // single story would show too.
        const QList<FeedItem> one{story(u"only:-1:"_s)};
        QCOMPARE(ArticleRanking::byHotFeed(one, {u"only"_s}), one);
        QCOMPARE(ArticleRanking::byPublishedAtDesc(one), one);
        QCOMPARE(ArticleRanking::byMainFeed(one, {}, QString(), kNow), one);
        // The current time is left to its default here, which can't affect the result because the
        // list is empty.
        QVERIFY(ArticleRanking::byMainFeed({}, {}, QString()).isEmpty());
        QVERIFY(ArticleRanking::byCreatedAtDesc({}).isEmpty());
    }

    void overlapsCategories_data()
    {
        QTest::addColumn<QStringList>("article");
        QTest::addColumn<QStringList>("subscribed");
        QTest::addColumn<bool>("expected");
        // One real subscription among blank ones. The blanks must be dropped without turning the
        // list into "no subscriptions", or the row with "World News" would pass.
        const QStringList subs{u" Sports"_s, QString(), u"  "_s};
        QTest::newRow("trimmed, case-insensitive match") << QStringList{u"sports"_s} << subs << true;
        QTest::newRow("no overlap") << QStringList{u"World News"_s} << subs << false;
        QTest::newRow("article side trimmed") << QStringList{u"Tech"_s, u" SPORTS "_s} << subs << true;
        QTest::newRow("no subscriptions: everything passes") << QStringList{u"World News"_s} << QStringList{} << true;
        // Once the blanks are dropped no subscription is left, so there is no filter and even an
        // article without categories passes. With a real subscription, as in the next row, the
        // same article is turned down.
        QTest::newRow("only blank subscriptions pass everything")
            << QStringList{} << QStringList{u" "_s, QString()} << true;
        QTest::newRow("subscribed but article has none") << QStringList{} << QStringList{u"Tech"_s} << false;
    }
    void overlapsCategories()
    {
        QFETCH(QStringList, article);
        QFETCH(QStringList, subscribed);
        QFETCH(bool, expected);
        QCOMPARE(ArticleRanking::overlapsCategories(article, subscribed), expected);
    }
};

QTEST_GUILESS_MAIN(TestArticleRanking)
#include "tst_articleranking.moc"
