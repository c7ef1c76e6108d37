/*
 * Drives the share sheet's controller through each kind of channel with fakes in place of the link
 * opener, clipboard, gallery, renderer and system share. A Rig bundles one controller with those
 * fakes, a virtual clock and a spy on the close request; a test sets up the fakes, calls share and
 * reads back what they recorded. Holding the renderer's gate freezes a share in the middle, so a
 * test can send a second request, fail the render or take the sheet away before it goes on.
 * Messages are read from the application-wide snackbar, which each Rig hides first.
 */
#include "fakes/fakesharetargets.h"
#include "main/approot.h"
#include "testsupport.h"

#include "core/logging.h"
#include "features/sharing/sharesheetcontroller.h"
#include "l10n/l10n.h"
#include "theme/snackbar.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

using Channel = ShareSheetController::Channel;
using Busy = ShareSheetController::Busy;

namespace {

// The title is what the tests look for later, in the copied text, the subject and the share text.
FeedItem story()
{
    FeedItem::Fields fields;
    fields.id = u"a1"_s;
    fields.title = u"Moon plan"_s;
    fields.summary = u"Crews return."_s;
    return FeedItem(fields);
}

/// One sheet's controller on fakes, with virtual time and the message bar watched.
struct Rig
{
    // Declared first, so virtual time is in place before the controller is built and is still
    // there when it is destroyed.
    VirtualTime time;
    // The controller works on services taken from these fakes, so they must be declared before it
    // and outlive it.
    FakeShareTargets targets;
    // Held by pointer so that a test can destroy it halfway through a share, as happens when the
    // sheet goes away.
    std::unique_ptr<ShareSheetController> controller;
    std::unique_ptr<QSignalSpy> closes;

    Rig()
    {
        // A message still showing from an earlier row would be read as this row's result.
        AppRoot::current().get<SnackBar>().hide();
        controller = std::make_unique<ShareSheetController>(targets.services());
        controller->setItem(story());
        closes = std::make_unique<QSignalSpy>(controller.get(), &ShareSheetController::closeRequested);
    }
    // Empty means no message is showing; the text alone would not tell, since the bar may still
    // hold an old one.
    [[nodiscard]] QString snack() const
    {
        return AppRoot::current().get<SnackBar>().isShowing() ? AppRoot::current().get<SnackBar>().message()
                                                              : QString();
    }
};

// The text given here is expected again at the end of the logged failure line.
std::exception_ptr renderError()
{
    return std::make_exception_ptr(StoryCardCaptureError("Story card encode failed."));
}

} // namespace

class TestShareSheetController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { AppRoot::current().get<L10n>().setLocale(QLocale(QLocale::English)); }

    // The app's link first, then the web; a scheme with no application falls back, and when
    // nothing opens the sheet is already closed and the retry message shows.
    void linkChannels_data()
    {
        // The handled column lists the schemes the fake opener accepts, and tried lists the
        // schemes the controller must attempt, in order.
        QTest::addColumn<Channel>("channel");
        QTest::addColumn<QStringList>("handled");
        QTest::addColumn<QStringList>("tried");
        QTest::addColumn<QString>("snack");
        QTest::newRow("WhatsApp installed")
            << Channel::WhatsApp << QStringList{u"whatsapp"_s} << QStringList{u"whatsapp"_s} << QString();
        QTest::newRow("no WhatsApp app: the web")
            << Channel::WhatsApp << QStringList{u"https"_s} << QStringList{u"whatsapp"_s, u"https"_s} << QString();
        // With nothing handled, whatsapp fails, then https fails, and only then does the retry
        // message show.
        QTest::newRow("no WhatsApp app, no browser: try again")
            << Channel::WhatsApp << QStringList{} << QStringList{u"whatsapp"_s, u"https"_s} << u"Try Again"_s;
        QTest::newRow("X falls back to its web intent")
            << Channel::X << QStringList{u"https"_s} << QStringList{u"twitter"_s, u"https"_s} << QString();
        QTest::newRow("Threads") << Channel::Threads << QStringList{u"threads"_s} << QStringList{u"threads"_s}
                                 << QString();
        QTest::newRow("Telegram falls back")
            << Channel::Telegram << QStringList{u"https"_s} << QStringList{u"tg"_s, u"https"_s} << QString();
        // A browser is available in this row, yet https must not be tried: a text message has no
        // web page to fall back to.
        QTest::newRow("Messages has no fallback")
            << Channel::Messages << QStringList{u"https"_s} << QStringList{u"sms"_s} << u"Try Again"_s;
        QTest::newRow("Mail") << Channel::Mail << QStringList{u"mailto"_s} << QStringList{u"mailto"_s} << QString();
    }
    void linkChannels()
    {
        QFETCH(Channel, channel);
        QFETCH(QStringList, handled);
        QFETCH(QStringList, tried);
        QFETCH(QString, snack);
        Rig rig;
        rig.targets.opener.handledSchemes = QSet<QString>(handled.begin(), handled.end());
        rig.controller->share(channel);
        // Once in every row, even when no link opens, because the sheet does not wait for the
        // outcome.
        QCOMPARE(rig.closes->count(), 1);
        QStringList schemes;
        // Only the schemes are compared, so the table does not depend on how the message text is
        // encoded in each link.
        for (const QString &a : rig.targets.opener.attempts)
            schemes << QUrl(a).scheme();
        QCOMPARE(schemes, tried);
        QCOMPARE(rig.snack(), snack);
        QCOMPARE(rig.controller->busy(), Busy::None);
    }

    // Only one long share at a time: everything else is ignored until it settles.
    void busyGuard_data()
    {
        QTest::addColumn<Channel>("first");
        QTest::addColumn<Busy>("busy");
        QTest::addColumn<Channel>("second");
        QTest::newRow("copy link during save image") << Channel::SaveImage << Busy::Save << Channel::CopyLink;
        QTest::newRow("mail during facebook") << Channel::Facebook << Busy::Social << Channel::Mail;
        QTest::newRow("save during more") << Channel::More << Busy::More << Channel::SaveImage;
    }
    // Each second channel would leave a trace of its own if it got through: CopyLink in the
    // clipboard, Mail among the opener's attempts, SaveImage as a second render.
    void busyGuard()
    {
        QFETCH(Channel, first);
        QFETCH(Busy, busy);
        QFETCH(Channel, second);
        Rig rig;
        // The render stays suspended, so the first share is still busy when the second one
        // arrives.
        rig.targets.renderer.gate.holding = true;
        rig.controller->share(first);
        QCOMPARE(rig.controller->busy(), busy);
        rig.controller->share(second);
        // Exactly one render proves both that the first share really started and that the second
        // did not start another.
        QCOMPARE(rig.targets.renderer.renders, 1);
        QVERIFY(rig.targets.clipboard.text.isEmpty());
        QVERIFY(rig.targets.opener.attempts.isEmpty());
        QCOMPARE(rig.closes->count(), 0);
        QCOMPARE(rig.snack(), QString());
    }

    void copyLink()
    {
        Rig rig;
        rig.controller->share(Channel::CopyLink);
        // Title and link on separate lines; the link is the bare site address.
        QCOMPARE(rig.targets.clipboard.text, u"Moon plan\nhttps://tidelark.test"_s);
        QCOMPARE(rig.closes->count(), 1);
        QCOMPARE(rig.snack(), u"Link copied"_s);
    }

    // Saving: access asked for when missing; a copy that did not land is a failure too.
    void saveImage_data()
    {
        // The access column is the state before the share, grant is the answer if access is asked
        // for, and requests is how often that may happen.
        QTest::addColumn<bool>("access");
        QTest::addColumn<bool>("grant");
        QTest::addColumn<bool>("writeFails");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QString>("snack");
        QTest::newRow("saved") << true << false << false << 0 << u"Saved to Photos"_s;
        QTest::newRow("access granted on request") << false << true << false << 1 << u"Saved to Photos"_s;
        QTest::newRow("access refused") << false << false << false << 1 << u"Try Again"_s;
        // Access is already there, so it is not asked for again; the failure comes from the write
        // itself.
        QTest::newRow("folder not writable") << true << false << true << 0 << u"Try Again"_s;
    }
    void saveImage()
    {
        QFETCH(bool, access);
        QFETCH(bool, grant);
        QFETCH(bool, writeFails);
        QFETCH(int, requests);
        QFETCH(QString, snack);
        Rig rig;
        rig.targets.gallery.access = access;
        rig.targets.gallery.grantOnRequest = grant;
        rig.targets.gallery.writeFails = writeFails;
        rig.controller->share(Channel::SaveImage);
        QCOMPARE(rig.targets.gallery.accessRequests, requests);
        // The sheet closes in the failing rows too. That differs from a failed render, which
        // leaves it open.
        QCOMPARE(rig.closes->count(), 1);
        QCOMPARE(rig.snack(), snack);
    }

    // A render that fails while the sheet is open: busy goes back, the sheet stays, retry.
    void renderFailureInSheet_data()
    {
        QTest::addColumn<Channel>("channel");
        QTest::addColumn<QString>("log");
        QTest::newRow("save") << Channel::SaveImage << u"[ShareHub] save failed: Story card encode failed."_s;
        QTest::newRow("facebook") << Channel::Facebook << u"[ShareHub] facebook failed: Story card encode failed."_s;
        QTest::newRow("more") << Channel::More << u"[ShareHub] more failed: Story card encode failed."_s;
    }
    void renderFailureInSheet()
    {
        QFETCH(Channel, channel);
        QFETCH(QString, log);
        // Set up before the share so that the failure line is caught.
        LogCapture logs;
        Rig rig;
        rig.targets.renderer.gate.holding = true;
        rig.controller->share(channel);
        // Resumes the held render with an exception. The share has already marked itself busy by
        // now, so the checks below cover the way back.
        QVERIFY(rig.targets.renderer.gate.fail(u"render"_s, renderError()));
        QCOMPARE(rig.controller->busy(), Busy::None);
        QCOMPARE(rig.closes->count(), 0);
        QCOMPARE(rig.snack(), u"Try Again"_s);
        // On failure the whole captured log is printed, since a missing line alone would say
        // little.
        QVERIFY2(logs.lines().contains(log), qPrintable(logs.lines().join(u'\n')));
        // The picture never existed, so nothing may reach the system share.
        QVERIFY(rig.targets.share.shared.isEmpty());
    }

    // The sheet closed while the card rendered: nothing more happens, nothing shows.
    void sheetGoneDuringRender_data()
    {
        // With destroy false only the close is reported and the controller lives on; with true it
        // is deleted as well, so the resumed share must not touch it.
        QTest::addColumn<Channel>("channel");
        QTest::addColumn<bool>("destroy");
        QTest::newRow("save, sheet closed") << Channel::SaveImage << false;
        QTest::newRow("facebook, sheet destroyed") << Channel::Facebook << true;
        QTest::newRow("more, sheet destroyed") << Channel::More << true;
    }
    void sheetGoneDuringRender()
    {
        QFETCH(Channel, channel);
        QFETCH(bool, destroy);
        Rig rig;
        rig.targets.renderer.gate.holding = true;
        rig.controller->share(channel);
        rig.controller->sheetClosed();
        if (destroy)
            rig.controller.reset();
        // The render succeeds, but too late: its result has to be dropped rather than saved or
        // shared.
        QVERIFY(rig.targets.renderer.gate.release(u"render"_s));
        // Longer than the 200 ms that More waits before sharing, so a share still scheduled would
        // have run by now.
        rig.time.advance(1s);
        QVERIFY(rig.targets.gallery.saved.isEmpty());
        QVERIFY(rig.targets.share.shared.isEmpty());
        QVERIFY(rig.targets.opener.attempts.isEmpty());
        QCOMPARE(rig.snack(), QString());
    }

    // More: the sheet closes, 200 ms later the picture goes to the system share, even when
    // the sheet is gone by then; a share failure afterwards is only logged.
    void more_data()
    {
        QTest::addColumn<bool>("shareFails");
        QTest::newRow("shared") << false;
        QTest::newRow("share fails after close") << true;
    }
    void more()
    {
        QFETCH(bool, shareFails);
        LogCapture logs;
        Rig rig;
        rig.targets.share.fails = shareFails;
        rig.controller->share(Channel::More, QRectF(10, 20, 300, 400));
        // Requested before any virtual time has passed, so closing does not wait for the share.
        QCOMPARE(rig.closes->count(), 1);
        rig.controller.reset(); // the sheet goes away with its close animation
        // Stops one millisecond short of the 200 ms delay, and the single step below completes it.
        // Together they pin the delay exactly: 199 ms shares nothing, 200 ms does.
        rig.time.advance(199ms);
        QVERIFY(rig.targets.share.shared.isEmpty());
        QVERIFY(!logs.lines().join(u'\n').contains(u"more failed"_s));
        rig.time.advance(1ms);
        if (shareFails) {
            QVERIFY(logs.lines().contains(u"[ShareHub] more failed: share refused"_s));
            // The sheet is gone, so there is nothing to retry from and no message may show.
            QCOMPARE(rig.snack(), QString());
            return;
        }
        QCOMPARE(rig.targets.share.shared.size(), 1);
        const SharePayload payload = rig.targets.share.shared.first();
        QCOMPARE(payload.filePath, u"/private/share_card.png"_s);
        QCOMPARE(payload.mimeType, u"image/png"_s);
        QCOMPARE(payload.subject, u"Moon plan"_s);
        QVERIFY(payload.text.startsWith(u"🎙️ Moon plan"_s));
        // The rectangle given to share has to survive the wait and the loss of the controller
        // unchanged.
        QCOMPARE(payload.origin, QRectF(10, 20, 300, 400));
        QCOMPARE(rig.snack(), u"Story card and text copied: paste them into your post"_s);
    }

    // Facebook: the picture to the system share, then the sharer page in the browser.
    void facebook_data()
    {
        QTest::addColumn<bool>("browser");
        QTest::addColumn<QString>("snack");
        QTest::newRow("sharer page opens") << true << u"Story card and text copied: paste them into your post"_s;
        QTest::newRow("no browser: try again") << false << u"Try Again"_s;
    }
    void facebook()
    {
        QFETCH(bool, browser);
        QFETCH(QString, snack);
        Rig rig;
        // Without handled schemes the sharer page cannot open; the other row keeps the fake's own
        // set.
        if (!browser)
            rig.targets.opener.handledSchemes.clear();
        // An empty rectangle stands for no known origin and must arrive as a null one.
        rig.controller->share(Channel::Facebook, QRectF());
        QCOMPARE(rig.closes->count(), 1);
        // Checked without advancing the clock, so unlike More this channel shares at once. The
        // picture is shared in both rows, before the browser can fail.
        QCOMPARE(rig.targets.share.shared.size(), 1);
        QVERIFY(rig.targets.share.shared.first().origin.isNull());
        QCOMPARE(rig.targets.opener.attempts.size(), 1);
        // Both parameters must be percent-encoded, or the link's own colon and slashes would mix
        // with the page's address. %F0%9F%8E%99 is the UTF-8 form of the microphone that opens the
        // share text; the rest is left unchecked.
        QVERIFY(rig.targets.opener.attempts.first().startsWith(
            u"https://www.facebook.com/sharer/sharer.php?u=https%3A%2F%2Ftidelark.test&quote=%F0%9F%8E%99"_s));
        QCOMPARE(rig.snack(), snack);
    }
};

QTEST_MAIN(TestShareSheetController)
#include "tst_sharesheetcontroller.moc"
