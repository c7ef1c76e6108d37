/*
 * Builds a feed item from each row's segment fields and compares the badge, title, body and
 * narration that the card rules derive from it. The rows cover trimming, letter case and the
 * fallbacks between fields.
 */
#include "features/segments/segmentcardrules.h"

#include "l10n/applocalizations.h"

#include <QTest>

using namespace Qt::StringLiterals;

// What a segment card shows, in Spanish so that labels are visibly localized.
class TestSegmentCardRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The first five columns are the segment's fields and the last four the expected card texts.
    void cardTexts_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("subcategory");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("shownTitle");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("narration");
        // Category and sign match despite spaces and capitals. The body takes the summary, while
        // the narration takes the longer content.
        QTest::newRow("horoscope: sign symbol and localized sign, whatever the title")
            << u" Horoscope "_s << u" LEO"_s << u"Your day"_s << u"Short"_s << u"Long"_s << u"♌"_s << u"Leo"_s
            << u"Short"_s << u"Long"_s;
        // With no summary the body falls back to the content and trims it, but the narration keeps
        // the content's own spaces.
        QTest::newRow("horoscope with an unknown sign keeps its title")
            << u"horoscope"_s << QString() << u"Stars"_s << u""_s << u"  Body \n"_s << u"✦"_s << u"Stars"_s << u"Body"_s
            << u"  Body \n"_s;
        QTest::newRow("births: localized subcategory as badge")
            << u"births"_s << u"science"_s << u"Ada Lovelace"_s << u" "_s << u"Mathematician"_s << u"Ciencia"_s
            << u"Ada Lovelace"_s << u"Mathematician"_s << u"Mathematician"_s;
        // Whitespace counts as blank in title and content alike, so each falls back to the next
        // text.
        QTest::newRow("blank title: the subcategory label; blank body: the summary is read")
            << u"births"_s << u"arts"_s << u"  "_s << u"Painter"_s << u" \t"_s << u"Artes"_s << u"Artes"_s
            << u"Painter"_s << u"Painter"_s;
        QTest::newRow("no subcategory: an empty badge")
            << u"events"_s << QString() << u"Moon landing"_s << u"1969"_s << QString() << QString() << u"Moon landing"_s
            << u"1969"_s << u"1969"_s;
    }
    void cardTexts()
    {
        QFETCH(QString, category);
        QFETCH(QString, subcategory);
        QFETCH(QString, title);
        QFETCH(QString, summary);
        QFETCH(QString, content);
        DailySegment::Fields f;
        f.id = u"s1"_s;
        f.category = category;
        f.subcategory = subcategory;
        f.title = title;
        f.summaryShort = summary;
        f.contentBody = content;
        f.audioUrl = u"https://audio.test/s1.m4a"_s;
        const FeedItem item = FeedItem::fromSegment(DailySegment(std::move(f)));
        // Badge and title are given the Spanish texts because they may contain labels. Body and
        // narration come from the segment's own fields and take none.
        auto *es = const_cast<AppLocalizations *>(&lookupAppLocalizations(localeFromLanguageCode(u"es"_s)));
        QTEST(SegmentCardRules::badge(item, es), "badge");
        QTEST(SegmentCardRules::title(item, es), "shownTitle");
        QTEST(SegmentCardRules::body(item), "body");
        QTEST(SegmentCardRules::narration(item), "narration");
        // The playback title is the raw field, without the card's substitutions: "Your day" in the
        // first row, where the card shows "Leo".
        QCOMPARE(SegmentCardRules::playbackTitle(item), title);
    }
};

QTEST_GUILESS_MAIN(TestSegmentCardRules)
#include "tst_segmentcardrules.moc"
