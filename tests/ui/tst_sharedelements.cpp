/*
 * Checks the interface pieces that pages share, each in a small inline QML scene: theme colour
 * transitions, warning-free building of the elements, the ways a blurred dialog can end, and which
 * picture addresses reach the network. Virtual animation time steps the transitions, while network
 * failures are awaited in real time. The theme controller is reached through AppRoot::current()
 * and keeps its state between tests, so those that switch it return it to dark. Requests are
 * counted in a global that the picture test resets for each row.
 */
#include "main/approot.h"
#include "testsupport.h"
#include "theme/themebloc.h"
#include "uitestsupport.h"

#include <QNetworkAccessManager>
#include <QQmlNetworkAccessManagerFactory>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <atomic>

Q_IMPORT_QML_PLUGIN(TidelarkPlugin)

using namespace Qt::StringLiterals;

namespace {

// Counts every request the QML engine's picture loader sends, whatever thread it runs on.
std::atomic<int> g_requests{0};

// The manager's get(), head() and similar calls all pass through createRequest(), so overriding
// this one method is enough to count them.
class CountingNetworkAccessManager : public QNetworkAccessManager
{
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *data) override
    {
        // Counted before the request is handed on, so one that later fails is included.
        ++g_requests;
        return QNetworkAccessManager::createRequest(op, request, data);
    }
};

class CountingFactory : public QQmlNetworkAccessManagerFactory
{
public:
    // The engine may ask for several managers, possibly from its loader threads. Each belongs to
    // the parent passed in, which is why the count lives outside them in an atomic.
    QNetworkAccessManager *create(QObject *parent) override { return new CountingNetworkAccessManager(parent); }
};

// The scene records how a dialog ended: outcome stays "pending" until finished fires, then holds
// the result, or "none" when there was none. finishedCount would expose a dialog that reports its
// end twice. The content declares a dialog property so that it can be handed the dialog it has to
// answer.
const QByteArray dialogScene = R"(
import QtQuick
import Tidelark
Window {
    width: 640; height: 480; visible: true
    property var dialog: null
    property string outcome: "pending"
    property int finishedCount: 0
    Item {
        id: page
        anchors.fill: parent
        Rectangle { anchors.fill: parent; color: "navy" }
    }
    Component {
        id: content
        Rectangle { objectName: "content"; property var dialog; width: 220; height: 140; color: "white" }
    }
    function openDialog(dismissible) {
        Dialogs.backdrop = page;
        dialog = Dialogs.showBlurredDialog(page, content, {}, dismissible);
        dialog.finished.connect(result => {
            outcome = result === undefined ? "none" : String(result);
            finishedCount++;
        });
    }
    function finishWith(value) { dialog.done(value) }
}
)";

} // namespace

class TestSharedElements : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every colour glides to the other theme over 200 ms; the mode itself flips at once.
    void themeSwitchIsAnimated()
    {
        VirtualAnimationTime animations;
        auto engine = makeEngine();
        std::unique_ptr<QObject> probe(createFromSource(*engine, R"(
            import QtQuick
            import Tidelark
            QtObject {
                property color page: Theme.pageBackground
                property color body: Theme.bodyMediumColor
                property bool dark: Theme.dark
            }
        )"));
        QVERIFY(probe);
        QVERIFY(AppRoot::current().theme().isDark());
        QCOMPARE(probe->property("page").value<QColor>(), QColor(u"#000000"_s));

        AppRoot::current().theme().toggle();
        // Checked before any animation time passes, which separates the immediate change of mode
        // from the gliding colours.
        QVERIFY(!probe->property("dark").toBool());
        animations.advance(100);
        // Red runs from 0x00 to 0xF8, so a linear glide would be near 0x7C after 100 of the 200
        // ms. The wide bounds allow for easing and still rule out a colour that has jumped to, or
        // not left, either end.
        const QColor halfway = probe->property("page").value<QColor>();
        QVERIFY2(halfway.red() > 0x20 && halfway.red() < 0xD8, qPrintable(halfway.name()));
        // 100 + 120 = 220 ms, just past the end of the glide, so the final colours must match
        // exactly.
        animations.advance(120);
        QCOMPARE(probe->property("page").value<QColor>(), QColor(u"#F8F9FA"_s));
        QCOMPARE(probe->property("body").value<QColor>(), QColor(u"#545B62"_s));

        AppRoot::current().theme().toggle();
        animations.advance(220);
        QVERIFY(probe->property("dark").toBool());
        QCOMPARE(probe->property("page").value<QColor>(), QColor(u"#000000"_s));
    }

    // Every shared element builds and draws in both themes without a single QML warning (a
    // misspelt property only warns at run time).
    void elementsBuildCleanly_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("dark theme") << true;
        QTest::newRow("light theme") << false;
    }
    void elementsBuildCleanly()
    {
        QFETCH(bool, dark);
        // The controller offers a toggle here, not a setter, so it is used only when the current
        // theme differs from the row's.
        if (AppRoot::current().theme().isDark() != dark)
            AppRoot::current().theme().toggle();
        // Set before the scene is created, since warnings about bad properties can already appear
        // while the source is being loaded.
        QTest::failOnWarning(QRegularExpression(u".*"_s));
        VirtualAnimationTime animations;
        auto engine = makeEngine();
        std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(createFromSource(*engine, R"(
            import QtQuick
            import QtQuick.Controls
            import Tidelark
            Window {
                width: 900; height: 640; visible: true
                color: Theme.pageBackground
                Image { id: wall; anchors.fill: parent; source: "qrc:/qt/qml/Tidelark/assets/images/welcomebackgorund.png" }
                Row {
                    x: 20; y: 20; spacing: 20
                    Column {
                        spacing: 12
                        GlassCard {
                            width: 260; backdrop: wall
                            Text { text: "Glass card"; color: Theme.headlineColor; font.pixelSize: 18 }
                        }
                        GlassActionButton { text: "Listen"; iconName: "play"; primary: true }
                        GlassActionButton { text: "Save"; iconName: "check"; highlighted: true }
                        GlassActionButton { text: "Share"; iconName: "info" }
                        GlassActionButton { text: "Read"; iconName: "book"; compact: true }
                        GlassActionButton { iconName: "headphones"; ToolTip.text: "Radio" }
                        ArticleImage { width: 260; height: 146; radius: 14; url: "" }
                    }
                    FeedShimmerList { width: 280 }
                    SavedItemCardShimmer { width: 280 }
                }
            }
        )")));
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        animations.advance(300);
        const QImage shot = window->grabWindow();
        QVERIFY(!shot.isNull());
        // Pictures are written only when the variable names a directory, and each theme has its
        // own file name, so the second row does not overwrite the first.
        if (const QByteArray dir = qgetenv("TIDELARK_SHOT_DIR"); !dir.isEmpty())
            shot.save(QString::fromLocal8Bit(dir) + (dark ? u"/elements-dark.png"_s : u"/elements-light.png"_s));
        // Back to dark, the theme that themeSwitchIsAnimated() expects to start from.
        if (!dark)
            AppRoot::current().theme().toggle();
    }

    void blurredDialog_data()
    {
        QTest::addColumn<bool>("dismissible");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("outcome");

        // The open column tells whether the dialog must survive the action. Rows that keep it open
        // expect "pending", because finished must not fire for an ignored press.
        QTest::newRow("escape closes without result") << true << u"escape"_s << false << u"none"_s;
        QTest::newRow("press outside closes without result") << true << u"outside"_s << false << u"none"_s;
        QTest::newRow("press on the content keeps it") << true << u"content"_s << true << u"pending"_s;
        QTest::newRow("content answers") << true << u"done"_s << false << u"saved"_s;
        QTest::newRow("not dismissible: escape ignored") << false << u"escape"_s << true << u"pending"_s;
        QTest::newRow("not dismissible: outside ignored") << false << u"outside"_s << true << u"pending"_s;
        QTest::newRow("not dismissible: content answers") << false << u"done"_s << false << u"saved"_s;
    }
    void blurredDialog()
    {
        QFETCH(bool, dismissible);
        QFETCH(QString, action);
        QFETCH(bool, open);
        QFETCH(QString, outcome);

        VirtualAnimationTime animations;
        auto engine = makeEngine();
        std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(createFromSource(*engine, dialogScene)));
        QVERIFY(window);
        // Key events go to the active window, so the Escape rows need more than an exposed one.
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QMetaObject::invokeMethod(window.get(), "openDialog", Q_ARG(QVariant, dismissible));
        // Lets the opening transition finish, so the presses below meet a dialog that is fully in
        // place.
        animations.advance(300);
        QQuickItem *content = findItem(window.get(), u"content"_s);
        QVERIFY(content);
        QVERIFY(content->isVisible());
        QVERIFY(content->property("dialog").value<QObject *>()); // the content can answer

        // The point (12, 12) is near the window's corner, away from the 220 by 140 content. The
        // final branch answers through the scene's own finishWith(), as the content would through
        // its dialog property.
        if (action == u"escape")
            QTest::keyClick(window.get(), Qt::Key_Escape);
        else if (action == u"outside")
            QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(12, 12));
        else if (action == u"content")
            QTest::mouseClick(window.get(), Qt::LeftButton, {}, centreOf(content));
        else
            QMetaObject::invokeMethod(window.get(), "finishWith", Q_ARG(QVariant, u"saved"_s));
        animations.advance(400);

        QCOMPARE(window->property("outcome").toString(), outcome);
        QCOMPARE(window->property("finishedCount").toInt(), open ? 0 : 1);
        // A finished dialog may already be destroyed, leaving a null reference, or may still exist
        // with opened false. Both count as closed, and the null check comes first so that opened
        // is not read from nothing.
        QCOMPARE(window->property("dialog").value<QObject *>() != nullptr
                     && window->property("dialog").value<QObject *>()->property("opened").toBool(),
                 open);
    }

    void articleImage_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("requested");

        QTest::newRow("ftp") << u"ftp://cdn.example.com/a.jpg"_s << false;
        QTest::newRow("only spaces") << u"   "_s << false;
        QTest::newRow("empty") << u""_s << false;
        QTest::newRow("not an address") << u"front page picture"_s << false;
        // QML reads local files without the network manager, so a count of 0 proves little for
        // this row; it is the visible fallback that shows the address was refused.
        QTest::newRow("file") << u"file:///etc/hostname"_s << false;
        // Nothing listens on the discard port: the download fails and the fallback shows.
        QTest::newRow("unreachable http") << u"http://127.0.0.1:9/a.jpg"_s << true;
    }
    void articleImage()
    {
        QFETCH(QString, url);
        QFETCH(bool, requested);

        // The engine does not take ownership of the factory. Declaring it first means it is
        // destroyed last, after the engine that may still use it.
        CountingFactory factory;
        g_requests = 0;
        auto engine = makeEngine();
        // Installed before the scene is created, so that no picture can be fetched through an
        // uncounted manager.
        engine->setNetworkAccessManagerFactory(&factory);
        std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(createFromSource(*engine, R"(
            import QtQuick
            import Tidelark
            Window {
                width: 400; height: 300; visible: true
                property alias url: image.url
                ArticleImage { id: image; objectName: "image"; width: 320; height: 180; radius: 12 }
            }
        )")));
        QVERIFY(window);
        window->setProperty("url", url);
        QQuickItem *fallback = findItem(window.get(), u"fallback"_s);
        QQuickItem *shimmer = findItem(window.get(), u"shimmer"_s);
        QVERIFY(fallback && shimmer);

        if (!requested) {
            QVERIFY(fallback->isVisible()); // at once, before any event is handled
            QVERIFY(!shimmer->isVisible());
            // Waiting for the window handles events, which gives a wrongly started load the chance
            // to show up in the count.
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            QCOMPARE(g_requests.load(), 0);
            return;
        }
        // The shimmer covers the time until the download fails. That failure arrives through the
        // event loop, so the fallback is awaited, and the two must then have changed places.
        QVERIFY(shimmer->isVisible());
        QVERIFY(!fallback->isVisible());
        QTRY_VERIFY(fallback->isVisible());
        QVERIFY(!shimmer->isVisible());
        // Exactly one: the failed download has not been tried again by the time the fallback
        // appears.
        QCOMPARE(g_requests.load(), 1);
    }
};

QTEST_MAIN(TestSharedElements)
#include "tst_sharedelements.moc"
