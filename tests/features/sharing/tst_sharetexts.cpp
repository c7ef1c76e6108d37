/*
 * Checks the wording and the addresses that ShareTexts makes from a feed item. Most tests come in
 * pairs: a slot ending in _data fills a table, and QtTest runs the slot of the same name once for
 * each row. Two builders supply items without and with a segment record. The link tests build
 * their expected values with the viral text and the encoder, so read a failure there after those
 * of viralText and encodeComponent.
 */
#include "testsupport.h"

#include "features/sharing/sharetexts.h"

#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString site = u"https://tidelark.test"_s;
// Written out by hand, with : as %3A and / as %2F, so the link tests do not take this part from
// the encoder they check.
const QString siteEncoded = u"https%3A%2F%2Ftidelark.test"_s;

// Builds an item from plain fields, so it carries no segment record, whatever its tags say. The
// fixed id and category do not appear in the texts expected below.
FeedItem story(const QString &title, const QString &summary, const QStringList &tags = {})
{
    FeedItem::Fields fields;
    fields.id = u"a1"_s;
    fields.title = title;
    fields.summary = summary;
    fields.category = u"Technology"_s;
    fields.tags = tags;
    return FeedItem(fields);
}

// Goes through DailySegment, so the item has a record behind it. That separates it from a story
// that merely has the tag "segment".
FeedItem horoscope()
{
    return FeedItem::fromSegment(DailySegment::fromMap(QJsonObject{{u"id"_s, u"s1"_s},
                                                                   {u"publish_date"_s, u"2025-03-07"_s},
                                                                   {u"category"_s, u"horoscope"_s},
                                                                   {u"subcategory"_s, u"leo"_s},
                                                                   {u"title"_s, u"Bold moves"_s},
                                                                   {u"content_body"_s, u"Speak up today."_s}}));
}

} // namespace

class TestShareTexts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void viralText_data()
    {
        QTest::addColumn<FeedItem>("item");
        QTest::addColumn<QString>("text");
        QTest::newRow("article, trimmed")
            << story(u"  Moon plan "_s, u" Crews return. "_s)
            << u"🎙️ Moon plan\n\nCrews return.\n\n🎧 Listen on Tidelark: https://tidelark.test"_s;
        // The marker and the space after it stay when the title is empty.
        QTest::newRow("empty title") << story(
            QString(),
            u"Only a summary"_s) << u"🎙️ \n\nOnly a summary\n\n🎧 Listen on Tidelark: https://tidelark.test"_s;
        // The layout changes too: the category is in capitals, the subcategory follows a bullet as
        // stored, and neither emoji appears.
        QTest::newRow("segment with its record: the record's own text")
            << horoscope()
            << u"HOROSCOPE •leo\n\nBold moves\n\nSpeak up today.\n\nListen on Tidelark: https://tidelark.test"_s;
        QTest::newRow("segment only by its tags: article form")
            << story(u"Daily wisdom"_s, u"Be kind."_s, {u"segment"_s})
            << u"🎙️ Daily wisdom\n\nBe kind.\n\n🎧 Listen on Tidelark: https://tidelark.test"_s;
    }
    void viralText()
    {
        QFETCH(FeedItem, item);
        QFETCH(QString, text);
        QCOMPARE(ShareTexts::viralShareText(item, site), text);
    }

    void copyLinkText_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("title") << u" Moon plan "_s << u"Moon plan\nhttps://tidelark.test"_s;
        // With nothing left of the title after trimming, the line break goes as well, so the
        // result is exactly the address.
        QTest::newRow("empty title: the address alone") << QString() << site;
        QTest::newRow("blank title: the address alone") << u"  \t"_s << site;
    }
    void copyLinkText()
    {
        QFETCH(QString, title);
        QFETCH(QString, text);
        QCOMPARE(ShareTexts::copyLinkText(story(title, u"s"_s), site), text);
    }

    // Percent-encoding as a URI component, from UTF-8 bytes.
    void encodeComponent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("unreserved stay") << u"Az09-_.!~*'()"_s << u"Az09-_.!~*'()"_s;
        // A space must become %20, not the + of form encoding, since a mailto link takes +
        // literally.
        QTest::newRow("quotes, ampersand, hash") << u"\"a\" & #b"_s << u"%22a%22%20%26%20%23b"_s;
        // One character, two UTF-16 units, four UTF-8 bytes: encoding the units one by one would
        // not give F0 9F 8E A7.
        QTest::newRow("emoji") << u"🎧"_s << u"%F0%9F%8E%A7"_s;
        QTest::newRow("Cyrillic") << u"Київ"_s << u"%D0%9A%D0%B8%D1%97%D0%B2"_s;
        QTest::newRow("line breaks, plus, slash, question") << u"a\n+/?="_s << u"a%0A%2B%2F%3F%3D"_s;
    }
    void encodeComponent()
    {
        QFETCH(QString, text);
        QFETCH(QString, encoded);
        QCOMPARE(ShareTexts::encodeComponent(text), encoded);
    }

    // The app's link first, then the web fallbacks; each address survives the trip to a URL
    // byte for byte (no re-encoding that would change the shared text).
    void channelLinks_data()
    {
        QTest::addColumn<ShareChannel>("channel");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("links");
        // Left bare, the & would end a query value early and the # would start a fragment; the
        // quotes, Cyrillic letters and emoji need escaping as well.
        const QString title = u"Q&A #1 \"Київ\" 🎧"_s;
        // Made with the functions under test, so these rows check which address a channel gets and
        // where the text goes, not the encoding itself.
        const QString e = ShareTexts::encodeComponent(ShareTexts::viralShareText(story(title, u"Sum"_s), site));
        QTest::newRow("X") << ShareChannel::X << title
                           << QStringList{u"twitter://post?message="_s + e, u"https://x.com/intent/tweet?text="_s + e};
        QTest::newRow("Threads") << ShareChannel::Threads << title
                                 << QStringList{u"threads://intent/post?text="_s + e,
                                                u"https://www.threads.net/intent/post?text="_s + e};
        QTest::newRow("Telegram") << ShareChannel::Telegram << title
                                  << QStringList{u"tg://msg_url?url="_s + siteEncoded + u"&text="_s + e,
                                                 u"https://t.me/share/url?url="_s + siteEncoded + u"&text="_s + e};
        QTest::newRow("WhatsApp") << ShareChannel::WhatsApp << title
                                  << QStringList{u"whatsapp://send?text="_s + e,
                                                 u"https://api.whatsapp.com/send?text="_s + e};
        QTest::newRow("Messages: no fallback") << ShareChannel::Messages << title << QStringList{u"sms:&body="_s + e};
        // The subject is the bare title, written out encoded; the body is the whole shared text.
        QTest::newRow("Mail: the title as subject")
            << ShareChannel::Mail << title
            << QStringList{u"mailto:?subject=Q%26A%20%231%20%22%D0%9A%D0%B8%D1%97%D0%B2%22%20%F0%9F%8E%A7&body="_s + e};
        // Facebook's address comes from facebookSharerLink, so the list stays empty here.
        QTest::newRow("Facebook is not a plain link") << ShareChannel::Facebook << title << QStringList{};
        QTest::newRow("Copy link is not a link") << ShareChannel::CopyLink << title << QStringList{};
    }
    void channelLinks()
    {
        QFETCH(ShareChannel, channel);
        QFETCH(QString, title);
        QFETCH(QStringList, links);
        // The lists are compared in order, so swapping the app link and the web link fails. For an
        // empty list the loop below does not run.
        const QStringList got = ShareTexts::channelLinks(channel, story(title, u"Sum"_s), site);
        QCOMPARE(got, links);
        for (const QString &link : got) {
            const QUrl url = ShareTexts::toUrl(link);
            QVERIFY2(url.isValid(), qPrintable(link));
            // An escape decoded on parsing, or a % escaped again as %25, would show up here as a
            // difference.
            QCOMPARE(url.toString(QUrl::FullyEncoded), link);
        }
    }

    void mailWithEmptyTitleHasEmptySubject()
    {
        const QStringList links = ShareTexts::channelLinks(ShareChannel::Mail, story(QString(), u"Sum"_s), site);
        // value(0) gives an empty string for an empty list, so a missing link fails the check
        // instead of reading past the end.
        QVERIFY(links.value(0).startsWith(u"mailto:?subject=&body="_s));
    }

    void facebookSharer()
    {
        const FeedItem item = story(u"A & B"_s, u"S"_s);
        QCOMPARE(ShareTexts::facebookSharerLink(item, site),
                 u"https://www.facebook.com/sharer/sharer.php?u="_s + siteEncoded + u"&quote="_s
                     + ShareTexts::encodeComponent(ShareTexts::viralShareText(item, site)));
    }

    void webDomain_data()
    {
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("domain");
        QTest::newRow("plain") << u"https://tidelark.app"_s << u"tidelark.app"_s;
        QTest::newRow("www and path dropped") << u"https://www.tidelark.app/news"_s << u"tidelark.app"_s;
    }
    void webDomain()
    {
        // Hides the file-wide site inside this function; the row's own address is what gets
        // parsed.
        QFETCH(QString, site);
        QFETCH(QString, domain);
        QCOMPARE(ShareTexts::webDomain(QUrl(site)), domain);
    }
};

QTEST_GUILESS_MAIN(TestShareTexts)
#include "tst_sharetexts.moc"
