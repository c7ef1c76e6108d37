/*
 * Opens the share sheet for a sample story in a real window, clicks its buttons and checks what
 * the fake share targets received and whether the sheet closed. init() puts the virtual clocks and
 * the fakes in place before the QML engine exists, and each test then calls openSheet(), which
 * goes through StoryActions. The fake renderer's gate is the main lever: while it holds, a tapped
 * button leaves the sheet busy, and releasing or failing it plays out the result. Lookups start
 * inside the sheet, so they need one to exist.
 */
#include "fakes/fakesharetargets.h"
#include "localaudioserver.h"
#include "main/approot.h"
#include "testsupport.h"
#include "uitestsupport.h"

#include "features/feed/storyactions.h"
#include "features/sharing/sharesheetcontroller.h"
#include "theme/snackbar.h"
#include "theme/themebloc.h"

#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(TidelarkPlugin)

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

using Busy = ShareSheetController::Busy;

namespace {

// The root exposes the host's current sheet as a property, which is how sheet() reaches it from
// C++. The root must stay a window type, because init() casts it to QQuickWindow and fails the
// test otherwise.
const QByteArray scene = R"(
import QtQuick
import QtQuick.Controls
import Tidelark
ApplicationWindow {
    width: 900; height: 760; visible: true
    color: Theme.pageBackground
    readonly property var sheet: host.sheet
    Image {
        id: page
        anchors.fill: parent
        source: "qrc:/qt/qml/Tidelark/assets/images/welcomebackgorund.png"
        fillMode: Image.PreserveAspectCrop
        Component.onCompleted: Dialogs.backdrop = page
    }
    ShareSheetHost { id: host }
}
)";

// The default empty image address keeps most tests free of image loading; only the theme test
// passes one. The title is compared again in previewFitsItsBox().
FeedItem story(const QString &imageUrl = {})
{
    FeedItem::Fields fields;
    fields.imageUrl = imageUrl;
    fields.id = u"a1"_s;
    fields.title = u"Moon plan takes shape"_s;
    fields.summary = u"Crews return to the Moon within the decade."_s;
    fields.category = u"Technology"_s;
    return FeedItem(fields);
}

// Together the two lists name ten buttons. They feed both the spinner check and the closing check,
// so a name added here is covered by both.
const QStringList socialButtons{u"shareX"_s, u"shareThreads"_s, u"shareFacebook"_s, u"shareTelegram"_s,
                                u"shareWhatsApp"_s};
const QStringList utilityButtons{u"shareSaveImage"_s, u"shareCopyLink"_s, u"shareMessages"_s, u"shareMail"_s,
                                 u"shareMore"_s};

} // namespace

class TestShareSheet : public QObject
{
    Q_OBJECT

    std::unique_ptr<VirtualTime> m_time;
    std::unique_ptr<VirtualAnimationTime> m_animations;
    std::unique_ptr<FakeShareTargets> m_targets;
    // Owned by this class through a plain pointer, which is also handed to setDefaults().
    // cleanup() therefore clears the default before deleting it.
    ShareServices *m_services = nullptr;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;

    QObject *sheet() const { return m_window->property("sheet").value<QObject *>(); }
    bool sheetOpen() const { return sheet() && sheet()->property("opened").toBool(); }
    QQuickItem *button(const QString &name) const
    {
        return findItem(sheet()->property("contentItem").value<QQuickItem *>(), name);
    }
    // A missing button marks the test as failed but returns from this helper only; the calling
    // test runs on.
    void click(const QString &name)
    {
        QQuickItem *target = button(name);
        QVERIFY2(target, qPrintable(name));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centreOf(target));
    }
    // Animations follow the virtual clock, so the last step moves it 300 ms by hand and lets
    // opening movement finish before a click is aimed at a button's centre.
    void openSheet(const FeedItem &item = story())
    {
        AppRoot::current().get<StoryActions>().showArticleShareSheet(item);
        QTRY_VERIFY(sheetOpen());
        m_animations->advance(300);
    }
    ShareSheetController *controller() const { return sheet()->property("controller").value<ShareSheetController *>(); }

private Q_SLOTS:
    // The snack bar belongs to the application root and outlives a test, so a message left by the
    // previous one is hidden first. The share services become the default before the engine and
    // the scene are made, so that nothing in the scene can start with other services.
    void init()
    {
        AppRoot::current().get<SnackBar>().hide();
        m_time = std::make_unique<VirtualTime>();
        m_animations = std::make_unique<VirtualAnimationTime>();
        m_targets = std::make_unique<FakeShareTargets>();
        m_services = new ShareServices(m_targets->services());
        ShareServices::setDefaults(m_services);
        m_engine = makeEngine();
        m_window.reset(qobject_cast<QQuickWindow *>(createFromSource(*m_engine, scene)));
        QVERIFY(m_window);
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    // Takes things down in reverse: the window before the engine that runs its QML, the services
    // before the fakes they were built from, and the clocks last.
    void cleanup()
    {
        m_window.reset();
        m_engine.reset();
        ShareServices::setDefaults(nullptr);
        delete m_services;
        m_targets.reset();
        m_animations.reset();
        m_time.reset();
    }

    // Copy link while Save image renders the card does nothing; the sheet stays open.
    void busyGuard()
    {
        openSheet();
        // Holding the gate keeps the render unfinished, so the sheet stays in Busy::Save while the
        // next two clicks arrive.
        m_targets->renderer.gate.holding = true;
        click(u"shareSaveImage"_s);
        QCOMPARE(controller()->busy(), Busy::Save);
        click(u"shareCopyLink"_s);
        click(u"shareMail"_s);
        QVERIFY(m_targets->clipboard.text.isEmpty());
        QVERIFY(m_targets->opener.attempts.isEmpty());
        QVERIFY(sheetOpen());
        // The empty clipboard and opener show that the clicks had no effect; this shows that the
        // button was also disabled.
        QCOMPARE(button(u"shareCopyLink"_s)->isEnabled(), false);
        QVERIFY(m_targets->renderer.gate.release(u"render"_s));
        QTRY_VERIFY(!sheetOpen());
        QCOMPARE(m_targets->gallery.saved.size(), 1);
        QCOMPARE(AppRoot::current().get<SnackBar>().message(), u"Saved to Photos"_s);
    }

    // The spinner takes the icon's place on the buttons of the running kind only; Copy link
    // and Mail never show one.
    void spinnersPerBusyKind_data()
    {
        QTest::addColumn<QString>("tapped");
        QTest::addColumn<QStringList>("spinning");
        QTest::newRow("save image") << u"shareSaveImage"_s << QStringList{u"shareSaveImage"_s};
        // Six of the ten buttons spin here: the five social ones and Messages. The other four must
        // be disabled without a spinner.
        QTest::newRow("facebook: the social row and Messages")
            << u"shareFacebook"_s << (socialButtons + QStringList{u"shareMessages"_s});
        QTest::newRow("share via") << u"shareMore"_s << QStringList{u"shareMore"_s};
    }
    void spinnersPerBusyKind()
    {
        QFETCH(QString, tapped);
        QFETCH(QStringList, spinning);
        openSheet();
        m_targets->renderer.gate.holding = true;
        click(tapped);
        for (const QString &name : socialButtons + utilityButtons) {
            QQuickItem *spinner = findItem(button(name), u"spinner"_s);
            QVERIFY2(spinner, qPrintable(name));
            QCOMPARE(spinner->isVisible(), spinning.contains(name));
            QCOMPARE(button(name)->isEnabled(), false);
        }
        // Lets the held render finish before cleanup() removes the sheet and the fakes.
        QVERIFY(m_targets->renderer.gate.release(u"render"_s));
    }

    // Every path closes the sheet: each channel, the close button, Escape.
    void sheetClosesOnEveryPath_data()
    {
        QTest::addColumn<QString>("action");
        for (const QString &name : socialButtons + utilityButtons)
            QTest::newRow(qPrintable(name)) << name;
        QTest::newRow("close button") << u"closeSheet"_s;
        QTest::newRow("Escape") << u"escape"_s;
    }
    void sheetClosesOnEveryPath()
    {
        QFETCH(QString, action);
        openSheet();
        // QPointer turns null when the sheet is destroyed, so the checks below can tell a closed
        // sheet from a deleted one without touching freed memory.
        QPointer<QObject> shown = sheet();
        if (action == u"escape")
            QTest::keyClick(m_window.get(), Qt::Key_Escape);
        else
            click(action);
        m_time->advance(1s);
        m_animations->advance(500);
        QTRY_VERIFY(!shown || !shown->property("opened").toBool());
        QTRY_VERIFY(!shown); // built for one story, gone once closed
    }

    // A failed render keeps the sheet open with every button usable again.
    void renderFailureKeepsSheet()
    {
        openSheet();
        m_targets->renderer.gate.holding = true;
        click(u"shareMore"_s);
        // The exception is delivered to the waiting render. The user sees the general "Try Again"
        // text, not the exception's own message.
        QVERIFY(m_targets->renderer.gate.fail(
            u"render"_s, std::make_exception_ptr(StoryCardCaptureError("Story card was not ready to capture."))));
        QVERIFY(sheetOpen());
        QCOMPARE(button(u"shareCopyLink"_s)->isEnabled(), true);
        QCOMPARE(AppRoot::current().get<SnackBar>().message(), u"Try Again"_s);
    }

    // The sheet builds without a single QML warning in both themes (a misspelt property only
    // warns at run time); with TIDELARK_SCREENSHOT_DIR set it is also photographed.
    void buildsCleanlyInBothThemes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("dark") << true;
        QTest::newRow("light") << false;
    }
    void buildsCleanlyInBothThemes()
    {
        QFETCH(bool, dark);
        // The theme is shared by the whole run, so it is toggled only when it differs from the
        // wanted one. The end of the test puts it back to dark.
        if (AppRoot::current().theme().isDark() != dark)
            AppRoot::current().theme().toggle();
        m_animations->advance(300);
        LocalAudioServer server;
        QFile cover(QStringLiteral(TIDELARK_SOURCE_DIR) + u"/app/assets/images/pic2.jpeg"_s);
        QVERIFY(cover.open(QIODevice::ReadOnly));
        server.add(u"/cover.jpeg"_s, cover.readAll(), "image/jpeg");
        // The pattern matches every message, so it is set after the preparation and before the
        // sheet is built, which is the part under test.
        QTest::failOnWarning(QRegularExpression(u".*"_s));
        openSheet(story(server.url(u"/cover.jpeg"_s)));
        QQuickItem *preview = button(u"preview"_s);
        // The picture arrives over the local server, so the grab waits until the preview reports
        // its images settled.
        QTRY_VERIFY(preview->property("imagesSettled").toBool());
        m_animations->advance(500);
        const QImage shot = m_window->grabWindow();
        QVERIFY(!shot.isNull());
        const QByteArray dir = qgetenv("TIDELARK_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            QVERIFY(
                shot.save(QString::fromLocal8Bit(dir) + (dark ? u"/sharesheet.png"_s : u"/sharesheet-light.png"_s)));
        if (!AppRoot::current().theme().isDark())
            AppRoot::current().theme().toggle();
    }

    // The 360 × 450 card is scaled down into the full-width box 210 high, centred.
    void previewFitsItsBox()
    {
        openSheet();
        QQuickItem *box = button(u"previewBox"_s);
        QQuickItem *preview = button(u"preview"_s);
        QVERIFY(box && preview);
        QCOMPARE(box->height(), 210.0);
        // Mapping into the box applies the preview's scale. The factor is 210 / 450, so the 360
        // wide card measures 168 in the box.
        const QRectF inBox = preview->mapRectToItem(box, QRectF(0, 0, preview->width(), preview->height()));
        QCOMPARE(inBox.height(), 210.0);
        QCOMPARE(inBox.width(), 360.0 * 210 / 450);
        QCOMPARE(inBox.top(), 0.0);
        QCOMPARE(inBox.center().x(), box->width() / 2);
        // The headline carries a no-break space between its last two words, so they wrap together
        // and "shape" can't stand alone on a line.
        QCOMPARE(findItem(preview, u"cardHeadline"_s)->property("text").toString(), u"Moon plan takes\u00A0shape"_s);
    }
};

QTEST_MAIN(TestShareSheet)
#include "tst_sharesheet.moc"
