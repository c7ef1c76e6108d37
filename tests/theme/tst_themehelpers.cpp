/*
 * Tables of inputs and expected results for two text helpers: one joins the last two words of a
 * headline with a non-breaking space, the other decides whether an image address may be loaded.
 * Each data slot fills the rows that the slot of the same name then runs through one by one.
 */
#include "theme/articleimage.h"
#include "theme/headline.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestThemeHelpers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void formatHeadlineNoWidow_data()
    {
        const QString nbsp(QChar(0x00A0));
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one word") << u"Breaking"_s << u"Breaking"_s;
        // Padding is trimmed even when there are no two words to join.
        QTest::newRow("one word padded") << u"  Breaking \n"_s << u"Breaking"_s;
        // Trimming has to come before the search for the last space, or the trailing one would be
        // replaced and "today" could still wrap alone.
        QTest::newRow("three words, trailing space") << u"Markets rally today "_s << u"Markets rally"_s + nbsp + u"today"_s;
        QTest::newRow("two words") << u"Hello world"_s << u"Hello"_s + nbsp + u"world"_s;
        QTest::newRow("empty") << u""_s << u""_s;
        QTest::newRow("blank") << u"   "_s << u""_s;
        // Just the last space is replaced; the one before it stays an ordinary space.
        QTest::newRow("double space before last word") << u"a  b"_s << u"a "_s + nbsp + u"b"_s;
        QTest::newRow("already non-breaking") << u"a"_s + nbsp + u"b"_s << u"a"_s + nbsp + u"b"_s;
        QTest::newRow("tab is not a space") << u"a\tb"_s << u"a\tb"_s;
        QTest::newRow("cyrillic") << u"Нові правила для всіх"_s << u"Нові правила для"_s + nbsp + u"всіх"_s;
    }
    void formatHeadlineNoWidow()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // The leading :: reaches the free function, which this slot's own name would otherwise
        // hide.
        QCOMPARE(::formatHeadlineNoWidow(text), expected);
    }

    void isLoadable_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("loadable");
        QTest::newRow("https") << u"https://cdn.example.com/a.jpg"_s << true;
        QTest::newRow("http") << u"http://example.com/a.png?w=400"_s << true;
        QTest::newRow("upper-case scheme") << u"HTTPS://EXAMPLE.COM/A.JPG"_s << true;
        QTest::newRow("padded") << u"  https://example.com/a.jpg \n"_s << true;
        // A raw space is accepted; the address need not be percent-encoded beforehand.
        QTest::newRow("space in path") << u"https://example.com/my photo.jpg"_s << true;
        QTest::newRow("ftp") << u"ftp://example.com/a.jpg"_s << false;
        QTest::newRow("only spaces") << u"    "_s << false;
        QTest::newRow("empty") << u""_s << false;
        QTest::newRow("data url") << u"data:image/png;base64,iVBORw0KGgo="_s << false;
        QTest::newRow("file url") << u"file:///tmp/a.jpg"_s << false;
        QTest::newRow("relative path") << u"/images/a.jpg"_s << false;
        // Without a scheme the address is refused; https is not assumed for it.
        QTest::newRow("no scheme") << u"example.com/a.jpg"_s << false;
        // The bracket opens an IPv6 host and is never closed, so a right scheme alone is not
        // enough.
        QTest::newRow("broken host") << u"http://[::1/a.jpg"_s << false;
        QTest::newRow("javascript") << u"javascript:alert(1)"_s << false;
    }
    void isLoadable()
    {
        QFETCH(QString, url);
        QFETCH(bool, loadable);
        QCOMPARE(ArticleImage::isLoadable(url), loadable);
    }
};

QTEST_GUILESS_MAIN(TestThemeHelpers)
#include "tst_themehelpers.moc"
