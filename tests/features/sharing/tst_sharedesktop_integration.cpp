/*
 * Runs the desktop share path against a real session bus, clipboard and file system, with a stub
 * file manager as a separate process that logs its calls to a text file. The suite first points
 * the XDG variables at a temporary home, so pictures and the card file land there. Two tests drive
 * a FreedesktopShare directly through a small coroutine wrapper and poll its result. The last one
 * puts whole sheet controllers on real services and moves virtual time forward until the sheet
 * closes or its message shows. The clipboard, the snackbar and the call log are shared between
 * tests, so each test resets what it later reads.
 */
#include "fakes/fakesharetargets.h"
#include "main/approot.h"
#include "testsupport.h"
#include "uitestsupport.h"

#include "features/sharing/sharesheetcontroller.h"
#include "features/sharing/storycardcapture.h"
#include "l10n/l10n.h"
#include "platform/gallerysaver.h"
#include "platform/systemclipboard.h"
#include "platform/systemshare.h"
#include "theme/snackbar.h"

#include <QBuffer>
#include <QClipboard>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

// A static QML plugin is not referenced by any other symbol, so without this import the linker may
// drop it and the module's types would not be found when the engine loads.
Q_IMPORT_QML_PLUGIN(TidelarkPlugin)

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Used only to ask the bus whether the name is taken; it has to match the name the stub registers.
const QString fileManagerName = u"org.freedesktop.FileManager1"_s;

// Filled in by runShare and polled by the tests. After done turns true, either outcome holds a
// value or error holds the exception's text.
struct ShareResult
{
    bool done = false;
    std::optional<SystemShare::Outcome> outcome;
    QString error;
};

// Turns an awaited share into a flag a test can poll. The payload is taken by value so that it
// lives in the coroutine frame across the suspension; share and out are plain pointers and must
// outlive the call, which is why callers wait for done before they leave.
QCoro::Task<> runShare(SystemShare *share, SharePayload payload, ShareResult *out)
{
    try {
        out->outcome = co_await share->share(payload);
    } catch (const std::exception &e) {
        // An exception must not leave the coroutine: the callers drop the returned task, so nobody
        // would see it there.
        out->error = QString::fromUtf8(e.what());
    }
    // Set last and on both paths, so a reader that sees done also sees the final outcome or error.
    out->done = true;
}

FeedItem story()
{
    FeedItem::Fields fields;
    fields.id = u"a1"_s;
    fields.title = u"Harbour towns rebuild their piers"_s;
    fields.summary = u"Volunteers work as the tide rises."_s;
    fields.category = u"Science"_s;
    return FeedItem(fields);
}

// Encodes an 8 by 8 picture of one colour in memory. PNG is lossless, so a test can compare a
// pixel exactly after the round trip through file and clipboard.
QByteArray pngOf(const QColor &colour)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Lets the real pieces run while virtual time moves on to each timer as it comes due (the
// card's settle time, the wait before the system share).
bool driveUntil(VirtualTime &time, const std::function<bool()> &done)
{
    // Measures real time, because virtual time is being moved by the loop itself and could not
    // bound it. The limit is 20 seconds.
    QElapsedTimer watch;
    watch.start();
    while (!done() && watch.elapsed() < 20000) {
        // Jumps exactly to the next timer and no further, so timers fire in order. A 200 ms delay
        // costs one turn of about 5 ms real time. With nothing pending there is no next time to
        // ask for, and the loop just waits for real events.
        if (time.scheduler().pendingCount() > 0)
            time.advance(std::chrono::milliseconds(time.scheduler().msUntilNext()));
        // Spins the event loop, which lets rendering, bus replies and coroutine resumptions happen
        // between the jumps.
        QTest::qWait(5);
    }
    // Asks once more, so a condition met during the last wait still counts even if the limit has
    // passed.
    return done();
}

} // namespace

class TestShareDesktopIntegration : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    // The stub's process; it may outlive a single test, and stopFileManager ends it at the latest
    // in cleanupTestCase.
    QProcess m_fileManager;
    QString m_calls;

    // One entry per logged call. A missing log file reads as no calls, which is the normal state
    // after a test has removed it and before the stub has written.
    QStringList recordedCalls() const
    {
        QFile file(m_calls);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    void startFileManager()
    {
        m_fileManager.setProgram(QStringLiteral(FILEMANAGER_STUB));
        m_fileManager.setArguments({m_calls});
        m_fileManager.start();
        QVERIFY(m_fileManager.waitForStarted());
        // A started process does not own its bus name yet. Sharing before the name is registered
        // would look like a desktop without a file manager.
        QTRY_VERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(fileManagerName));
    }
    void stopFileManager()
    {
        // Lets the tests and the final cleanup call this whether or not the stub was ever started.
        if (m_fileManager.state() == QProcess::NotRunning)
            return;
        m_fileManager.terminate();
        QVERIFY(m_fileManager.waitForFinished(5000));
        // The bus releases the name when the process's connection drops, which this side may learn
        // a little after the exit; the next share must not find the old owner.
        QTRY_VERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(fileManagerName));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Never the user's own bus or Pictures folder: ctest runs this under dbus-run-session.
        QVERIFY2(qEnvironmentVariableIsSet("TIDELARK_PRIVATE_BUS"),
                 "run through ctest (dbus-run-session gives it a bus of its own)");
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        // The sheet test compares snackbar messages with their English texts, so the machine's own
        // locale must not decide them.
        AppRoot::current().get<L10n>().setLocale(QLocale(QLocale::English));
        m_calls = m_home.path() + u"/calls.txt"_s;
        const QString config = m_home.path() + u"/config"_s;
        QDir().mkpath(config);
        // Qt reads the Pictures location from user-dirs.dirs in the config folder, so this file
        // plus XDG_CONFIG_HOME redirects saved pictures into the temporary home.
        QFile dirs(config + u"/user-dirs.dirs"_s);
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_PICTURES_DIR=\"" + m_home.path().toUtf8() + "/Pictures\"\n");
        dirs.close();
        qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
        QDir().mkpath(m_home.path() + u"/runtime"_s);
        // A runtime directory is expected to be open to its owner alone, and Qt checks its
        // permissions before using it.
        QFile::setPermissions(m_home.path() + u"/runtime"_s, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", (m_home.path() + u"/runtime"_s).toLocal8Bit());
        // Proves the redirection took hold before any test saves a picture.
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation), m_home.path() + u"/Pictures"_s);
    }
    void cleanupTestCase() { stopFileManager(); }

    // No share service on Linux: the picture goes on the clipboard as image/png, with the
    // text beside it, and the file manager on the bus is asked to show the file; without one,
    // its folder is opened.
    void shareShowsFileAndCopiesPicture_data()
    {
        QTest::addColumn<bool>("fileManager");
        QTest::newRow("file manager answers") << true;
        QTest::newRow("no file manager: the folder opens") << false;
    }
    void shareShowsFileAndCopiesPicture()
    {
        QFETCH(bool, fileManager);
        // The stub appends, so calls from an earlier row would otherwise be counted in this one.
        QFile::remove(m_calls);
        if (fileManager)
            startFileManager();
        else
            stopFileManager();
        // The spaces matter: the expected URI has them as %20, and the log separates URIs by plain
        // spaces.
        const QString file = m_home.path() + u"/card with space.png"_s;
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(pngOf(Qt::red));
        out.close();

        QList<QUrl> folders;
        // The callback stands in for opening a folder: it notes the URL and reports success, so
        // the test can tell which of the two routes was taken.
        FreedesktopShare share(AppRoot::current().get<SystemClipboard>(), QDBusConnection::sessionBus(),
                               [&](const QUrl &folder) {
                                   folders.append(folder);
                                   return true;
                               });
        ShareResult result;
        runShare(&share, {file, u"image/png"_s, u"🎙️ Story & more\n\n🎧 Listen"_s, u"subject"_s, {}}, &result);
        QTRY_VERIFY(result.done);
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
        QCOMPARE(*result.outcome, SystemShare::Outcome::ImageOnClipboard);

        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data && data->hasFormat(u"image/png"_s));
        QCOMPARE(QImage::fromData(data->data(u"image/png"_s)).pixelColor(2, 2), QColor(Qt::red));
        // No Linux target takes the share text: it travels in the same clipboard entry.
        QCOMPARE(data->text(), u"🎙️ Story & more\n\n🎧 Listen"_s);
        if (fileManager) {
            // The log is written by another process, so the comparison is retried until the line
            // arrives.
            QTRY_COMPARE(recordedCalls(),
                         QStringList{u"ShowItems "_s + QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)});
            QVERIFY(folders.isEmpty());
        } else {
            // The fallback gets the folder that holds the picture, not the picture's own URL.
            QCOMPARE(folders, QList<QUrl>{QUrl::fromLocalFile(m_home.path())});
        }
    }

    // The path names a file that was never created. The share has to end with an error text
    // instead of an outcome, and it has to end at all.
    void unreadablePictureFails()
    {
        FreedesktopShare share(AppRoot::current().get<SystemClipboard>(), QDBusConnection::sessionBus(),
                               [](const QUrl &) { return true; });
        ShareResult result;
        runShare(&share, {m_home.path() + u"/missing.png"_s, u"image/png"_s, {}, {}, {}}, &result);
        QTRY_VERIFY(result.done);
        QVERIFY(!result.error.isEmpty());
    }

    // The sheet's Save image and Share via... through the real pieces: the card rendered in a
    // window, the Pictures folder of the user-dirs file, the clipboard, the bus.
    void sheetThroughRealPieces()
    {
        QFile::remove(m_calls);
        startFileManager();
        VirtualTime time;
        // The snackbar lives in the shared AppRoot, so an old message could satisfy a check below.
        AppRoot::current().get<SnackBar>().hide();
        auto engine = makeEngine();
        std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(createFromSource(*engine, R"(
            import QtQuick
            Window { width: 500; height: 500; visible: true; Item { objectName: "host"; anchors.fill: parent } }
        )")));
        QVERIFY(window);
        // The card is rendered inside this window, so the window has to be on screen before a
        // share starts.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        FakeLinkOpener opener; // no link is opened by these two channels
        // The folder callback reports failure, so the share through More has to rely on the file
        // manager.
        FreedesktopShare share(AppRoot::current().get<SystemClipboard>(), QDBusConnection::sessionBus(),
                               [](const QUrl &) { return false; });
        ShareServices services{
            opener, AppRoot::current().get<SystemClipboard>(), AppRoot::current().get<GallerySaver>(),
            share,  AppRoot::current().get<CardRenderer>(),    u"https://tidelark.test"_s};

        ShareSheetController save(services);
        save.setItem(story());
        save.setCaptureHost(findItem(window.get(), u"host"_s));
        save.share(ShareSheetController::Channel::SaveImage);
        // Closing is the sign that saving is over; the message and the saved file are checked only
        // after it.
        QVERIFY(driveUntil(time, [&] { return !save.isOpen(); }));
        QCOMPARE(AppRoot::current().get<SnackBar>().message(), u"Saved to Photos"_s);
        const QDir gallery(m_home.path() + u"/Pictures/Tidelark"_s);
        const QStringList saved = gallery.entryList({u"*.png"_s}, QDir::Files);
        QCOMPARE(saved.size(), 1);
        QCOMPARE(QImage(gallery.filePath(saved.first())).size(), QSize(1080, 1350));

        ShareSheetController more(services);
        more.setItem(story());
        more.setCaptureHost(findItem(window.get(), u"host"_s));
        more.share(ShareSheetController::Channel::More);
        // Waits for the message rather than for the sheet to close, since this channel hands over
        // the picture after closing. The text left by the save above is different, so it cannot
        // end the wait early.
        QVERIFY(driveUntil(time, [&] {
            return AppRoot::current().get<SnackBar>().message()
                   == u"Story card and text copied: paste them into your post"_s;
        }));
        // The card file sits in the runtime folder set up in initTestCase, and the file manager is
        // shown that very file.
        const QString card = m_home.path() + u"/runtime/tidelark/share_card.png"_s;
        QCOMPARE(recordedCalls(),
                 QStringList{u"ShowItems "_s + QUrl::fromLocalFile(card).toString(QUrl::FullyEncoded)});
        QCOMPARE(QImage::fromData(QGuiApplication::clipboard()->mimeData()->data(u"image/png"_s)).size(),
                 QSize(1080, 1350));
        QVERIFY(opener.attempts.isEmpty());
    }
};

QTEST_MAIN(TestShareDesktopIntegration)
#include "tst_sharedesktop_integration.moc"
