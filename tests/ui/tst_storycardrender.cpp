/*
 * Renders story cards to picture files and checks their pixels, titles and side effects. The
 * fixture keeps one QML window with a host item, a local server for the cover picture, a virtual
 * clock and a temporary folder, all shared by the tests. A test builds a feed item, starts the
 * capture coroutine through runCapture, and waits until the CaptureResult is marked done. The
 * picture is then loaded from the returned path and compared with a reference or sampled at chosen
 * points.
 */
#include "localaudioserver.h"
#include "main/approot.h"
#include "testsupport.h"
#include "uitestsupport.h"

#include "features/sharing/storycard.h"
#include "features/sharing/storycardcapture.h"
#include "l10n/l10n.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

// Links the statically built QML module into this program, so that "import Tidelark" in the scene
// below can be resolved.
Q_IMPORT_QML_PLUGIN(TidelarkPlugin)

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The test finds the inner item by its objectName "host", so the two names must stay the same. The
// window is visible from the start because initTestCase waits for it to be exposed.
const QByteArray scene = R"(
import QtQuick
import Tidelark
Window {
    width: 600; height: 600; visible: true
    color: "#202020"
    Item { objectName: "host"; anchors.fill: parent }
}
)";

// Filled in by runCapture. On success the error stays empty, on failure the path does; neither may
// be judged before done is true.
struct CaptureResult
{
    bool done = false;
    QString path;
    QString error;
};

// Turns the awaited render into a plain result that a test can poll. The task starts running at
// the call and callers drop the returned handle, so capture, host and out must stay valid until
// done is set. The item and language are taken by value and live in the coroutine's own frame.
QCoro::Task<> runCapture(StoryCardCapture *capture, QQuickItem *host, FeedItem item, QString language,
                         CaptureResult *out)
{
    try {
        out->path = co_await capture->render(host, item, language);
    } catch (const std::exception &e) {
        out->error = QString::fromUtf8(e.what());
    }
    // Set last, after either branch, so a test that sees it also sees the final path or error.
    out->done = true;
}

FeedItem article(const QString &imageUrl)
{
    FeedItem::Fields fields;
    fields.id = u"a1"_s;
    fields.title = u"Harbour towns race to save their piers before the winter storms"_s;
    fields.summary = u"Volunteers and engineers work side by side as the tide rises, with new "
                     u"timber arriving from three countries to rebuild what the sea took."_s;
    fields.imageUrl = imageUrl;
    fields.category = u"Science"_s;
    return FeedItem(fields);
}

// Leaves imageUrl unset, which is what makes this the card without a picture.
FeedItem spanishArticle()
{
    FeedItem::Fields fields;
    fields.id = u"a2"_s;
    fields.title = u"La ciudad estrena su primer tranvía solar"_s;
    fields.summary = u"El nuevo servicio recorre el centro histórico sin emisiones y con paradas cada "
                     u"cuatro minutos durante todo el día."_s;
    fields.category = u"Technology"_s;
    return FeedItem(fields);
}

// The segment's language and its own title are Ukrainian; horoscopeTitleIsTheSign relies on this
// to show that the card's title comes from the sign and the requested language instead.
FeedItem leoHoroscope()
{
    return FeedItem::fromSegment(DailySegment::fromMap(
        QJsonObject{{u"id"_s, u"s1"_s},
                    {u"publish_date"_s, u"2025-03-07"_s},
                    {u"language"_s, u"uk"_s},
                    {u"category"_s, u"horoscope"_s},
                    {u"subcategory"_s, u"leo"_s},
                    {u"title"_s, u"Сміливі кроки"_s},
                    {u"content_body"_s, u"Сьогодні ваша впевненість відкриває двері. Скажіть те, що давно хотіли "
                                        u"сказати, і ви здивуєтеся, скільки людей готові вас підтримати. Увечері "
                                        u"знайдіть час для себе: коротка прогулянка поверне сили."_s}}));
}

// Pixels may differ by a few steps of anti-aliasing between machines; anything beyond that
// on more than a sliver of the picture is a different card.
QString compareWithReference(const QImage &actual, const QString &name)
{
    // An empty return value means the pictures match; any other text is the failure message.
    const QString reference = QStringLiteral(TIDELARK_FIXTURES_DIR) + u"/storycards/"_s + name + u".png"_s;
    // In update mode the new picture is written first and then read back as the reference, so the
    // comparison below runs against itself.
    if (qEnvironmentVariableIntValue("TIDELARK_UPDATE_REFERENCES") == 1) {
        QDir().mkpath(QFileInfo(reference).absolutePath());
        actual.save(reference);
    }
    // Saved before the comparison, so a half-size copy is there to look at even when the card
    // turns out to differ.
    const QByteArray shots = qgetenv("TIDELARK_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        actual.scaled(540, 675, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            .save(QString::fromLocal8Bit(shots) + u"/storycard-"_s + name + u".png"_s);
    const QImage expected = QImage(reference).convertToFormat(QImage::Format_ARGB32);
    if (expected.isNull())
        return u"no reference picture "_s + reference;
    // Both pictures are brought to 32-bit pixels without premultiplied alpha, since the loop reads
    // each row as QRgb values.
    const QImage got = actual.convertToFormat(QImage::Format_ARGB32);
    if (got.size() != expected.size())
        return u"size differs"_s;
    constexpr int tolerance = 24;
    qint64 off = 0;
    for (int y = 0; y < got.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(got.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(expected.constScanLine(y));
        for (int x = 0; x < got.width(); ++x) {
            // A pixel counts once however many of its channels are off. A channel difference of 24
            // still passes, 25 does not.
            if (qAbs(qRed(a[x]) - qRed(b[x])) > tolerance || qAbs(qGreen(a[x]) - qGreen(b[x])) > tolerance
                || qAbs(qBlue(a[x]) - qBlue(b[x])) > tolerance || qAbs(qAlpha(a[x]) - qAlpha(b[x])) > tolerance)
                ++off;
        }
    }
    // For a 1080 by 1350 card this is 1458000 / 500 = 2916, so 2916 differing pixels pass and 2917
    // fail.
    const qint64 allowed = qint64(got.width()) * got.height() / 500; // 0.2 %
    if (off > allowed)
        return u"%1 pixels differ from %2 (at most %3 may)"_s.arg(off).arg(reference).arg(allowed);
    return {};
}

} // namespace

class TestStoryCardRender : public QObject
{
    Q_OBJECT

    std::unique_ptr<VirtualTime> m_time;
    // The window is declared after the engine and so destroyed before it, as objects created by a
    // QML engine must be.
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    // Belongs to the window's scene; not to be deleted here.
    QQuickItem *m_host = nullptr;
    QTemporaryDir m_folder;
    LocalAudioServer m_server;

    // Runs one capture to its end and returns the outcome. The QTRY macros contain a bare return,
    // which would not compile in a function with a result, so each sits in a void lambda. A
    // timeout there marks the test as failed but does not leave this function.
    CaptureResult capture(const FeedItem &item, const QString &language)
    {
        StoryCardCapture capture(m_folder.path());
        CaptureResult result;
        runCapture(&capture, m_host, item, language, &result);
        // Drawn off-screen, the card waits for no timer; beside the window (other graphics
        // interfaces) the settle time runs on virtual time once the pictures and two frames are in.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(result.done || m_time->scheduler().pendingCount() > 0, 20000); }();
        // Runs in both cases; when the capture is already done there is nothing left for it to
        // wait for.
        m_time->advance(StoryCardCapture::settleTime);
        [&] { QTRY_VERIFY_WITH_TIMEOUT(result.done, 10000); }();
        return result;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QFile cover(QStringLiteral(TIDELARK_SOURCE_DIR) + u"/app/assets/images/pic2.jpeg"_s);
        QVERIFY(cover.open(QIODevice::ReadOnly));
        m_server.add(u"/cover.jpeg"_s, cover.readAll(), "image/jpeg");
        m_time = std::make_unique<VirtualTime>();
        m_engine = makeEngine();
        m_window.reset(qobject_cast<QQuickWindow *>(createFromSource(*m_engine, scene)));
        QVERIFY(m_window);
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_host = findItem(m_window.get(), u"host"_s);
        QVERIFY(m_host);
    }
    // Runs after each test and each data row, so a locale left by one does not reach the next.
    void cleanup() { AppRoot::current().get<L10n>().setLocale(QLocale(QLocale::English)); }

    // Each card as the share sheet renders it, against its reference picture.
    void cards_data()
    {
        QTest::addColumn<FeedItem>("item");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("reference");
        QTest::newRow("article with its cover, English")
            << article(m_server.url(u"/cover.jpeg"_s)) << u"en"_s << u"article-en"_s;
        QTest::newRow("article without a picture: glow and gradient, Spanish")
            << spanishArticle() << u"es"_s << u"article-noimage-es"_s;
        // Has a reference of its own, because the card must come out without an error but cannot
        // show the cover.
        QTest::newRow("unreachable cover still renders")
            << article(u"http://127.0.0.1:1/gone.jpeg"_s) << u"en"_s << u"article-unreachable"_s;
        QTest::newRow("leo horoscope in Ukrainian") << leoHoroscope() << u"uk"_s << u"horoscope-uk"_s;
    }
    void cards()
    {
        QFETCH(FeedItem, item);
        QFETCH(QString, language);
        QFETCH(QString, reference);
        const CaptureResult result = capture(item, language);
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
        const QImage image(result.path);
        // A missing or unreadable file gives a null image of size 0 by 0 and stops here. The check
        // also comes before the comparison so that update mode cannot store a picture of the wrong
        // size.
        QCOMPARE(image.size(), QSize(1080, 1350));
        const QString difference = compareWithReference(image, reference);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        // Nothing of the capture stays beside the host.
        QTRY_COMPARE(m_host->childItems().size(), 0);
    }

    // The accent glow sits a little above the middle of every card, picture or not.
    void glowWithoutPicture()
    {
        const CaptureResult result = capture(spanishArticle(), u"es"_s);
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
        const QImage image(result.path);
        // The point is (60, 405), near the left edge and 30 % of the way down; the corner sample
        // is (1020, 1290), far from the glow.
        const QColor glow = image.pixelColor(60, 540 * 3 / 4);
        const QColor corner = image.pixelColor(1080 - 60, 1350 - 60);
        // Blue must lead green by at least 21 steps, so a neutral grey background cannot pass.
        QVERIFY2(glow.blue() > glow.green() + 20, qPrintable(glow.name()));
        QVERIFY2(glow.blue() > corner.blue(), qPrintable(corner.name()));
    }

    void horoscopeTitleIsTheSign_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::newRow("English") << u"en"_s << u"Leo"_s;
        QTest::newRow("Ukrainian") << u"uk"_s << u"Лев"_s;
        QTest::newRow("Spanish") << u"es"_s << u"Leo"_s;
    }
    void horoscopeTitleIsTheSign()
    {
        QFETCH(QString, language);
        QFETCH(QString, title);
        // Checks the mapping to card data alone; nothing is rendered.
        QCOMPARE(StoryCards::fromFeedItem(leoHoroscope(), language).title, title);
    }

    // Every render replaces the one file; nothing else is left in the folder.
    void rendersOverwriteOneFile()
    {
        // Two different cards in two languages, so a file name derived from either would show up
        // as a second path.
        const CaptureResult first = capture(spanishArticle(), u"es"_s);
        const CaptureResult second = capture(leoHoroscope(), u"uk"_s);
        QVERIFY(first.error.isEmpty() && second.error.isEmpty());
        QCOMPARE(second.path, first.path);
        // Hidden files are listed too, so a leftover temporary file would be noticed. The folder
        // is shared, so leftovers of earlier tests count as well.
        QCOMPARE(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"share_card.png"_s});
        QCOMPARE(QImage(second.path).size(), QSize(1080, 1350));
    }

    // The card is drawn in a scene of its own: the window the sheet is in draws no frame for it
    // (its frames cost as much as the whole window), and no timer holds the capture up.
    void captureDrawsNoFrameOfTheWindow()
    {
        capture(spanishArticle(), u"es"_s); // the scene is set up
        // Attached after the first capture, so frames drawn during set-up are not counted.
        QSignalSpy swaps(m_window.get(), &QQuickWindow::frameSwapped);
        // Does not use the capture() helper, because that advances the virtual clock and would
        // hide a capture that depends on a timer.
        StoryCardCapture capture(m_folder.path());
        CaptureResult result;
        runCapture(&capture, m_host, leoHoroscope(), u"uk"_s, &result);
        QTRY_VERIFY_WITH_TIMEOUT(result.done, 10000); // virtual time stands still
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
        QCOMPARE(swaps.count(), 0);
        QCOMPARE(m_host->childItems().size(), 0);
    }

    // An item outside a window must end in an error, not in a capture that never finishes. The
    // message compared is the exception's text, passed on by runCapture.
    void hostWithoutWindowFails()
    {
        QQuickItem orphan;
        StoryCardCapture capture(m_folder.path());
        CaptureResult result;
        runCapture(&capture, &orphan, spanishArticle(), u"es"_s, &result);
        QTRY_VERIFY(result.done);
        QCOMPARE(result.error, u"Story card was not ready to capture."_s);
    }
};

// Creates a GUI application, which the windows and pictures here need.
QTEST_MAIN(TestStoryCardRender)
#include "tst_storycardrender.moc"
