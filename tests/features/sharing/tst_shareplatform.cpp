/*
 * Checks the platform pieces behind sharing on their own: finding an application for a link
 * scheme, refusing schemes that must not be opened, saving pictures to a folder and keeping the
 * card file private. Each test that touches the disk builds its own temporary tree and passes it
 * in as a path or through XDG_RUNTIME_DIR, so the results do not depend on what the machine has
 * installed. The two table-driven tests take their cases from the matching _data functions.
 */
#include "testsupport.h"

#include "features/sharing/storycardcapture.h"
#include "platform/gallerysaver.h"
#include "platform/linkopener.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Creates the parent folders first, so a test can name a deep path in an empty tree. The file is
// flushed and closed when it goes out of scope, before the caller reads it.
void writeFile(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

class TestSharePlatform : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // An application for a scheme is found the way xdg-open finds one; a stale association
    // (its .desktop file gone) or a hidden entry does not count.
    void schemeHandlers_data()
    {
        QTest::addColumn<QString>("mimeapps");
        QTest::addColumn<QString>("desktopFile");
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<bool>("found");
        const QString whatsapp = u"[Desktop Entry]\nType=Application\nMimeType=x-scheme-handler/whatsapp;\n"_s;
        QTest::newRow("nothing installed") << QString() << QString() << u"whatsapp"_s << false;
        QTest::newRow("a .desktop file declares it") << QString() << whatsapp << u"whatsapp"_s << true;
        QTest::newRow("a .desktop file for another scheme") << QString() << whatsapp << u"tg"_s << false;
        // The entry declares the right scheme, so only Hidden=true can make the lookup fail.
        QTest::newRow("hidden .desktop file")
            << QString() << u"[Desktop Entry]\nHidden=true\nMimeType=x-scheme-handler/tg;\n"_s << u"tg"_s << false;
        // The same key counts only inside the [Desktop Entry] group; a parser that ignored groups
        // would wrongly find a handler here.
        QTest::newRow("MimeType outside the entry group")
            << QString() << u"[Desktop Action x]\nMimeType=x-scheme-handler/tg;\n"_s << u"tg"_s << false;
        // This .desktop file declares no MimeType, so the match can come only from the list, and
        // the named app.desktop does exist.
        QTest::newRow("default in mimeapps.list") << u"[Default Applications]\nx-scheme-handler/tg=app.desktop;\n"_s
                                                  << u"[Desktop Entry]\nType=Application\n"_s << u"tg"_s << true;
        QTest::newRow("stale default: its .desktop file is gone")
            << u"[Default Applications]\nx-scheme-handler/tg=gone.desktop;\n"_s << QString() << u"tg"_s << false;
        // Differs from the working default above only in the group name, which shows that the
        // group is taken into account.
        QTest::newRow("removed associations do not count")
            << u"[Removed Associations]\nx-scheme-handler/tg=app.desktop;\n"_s
            << u"[Desktop Entry]\nType=Application\n"_s << u"tg"_s << false;
    }
    // Lays out one config and one data folder per row. An empty column means that file is not
    // written at all, so its folder does not even exist and the lookup has to cope with that.
    void schemeHandlers()
    {
        QFETCH(QString, mimeapps);
        QFETCH(QString, desktopFile);
        QFETCH(QString, scheme);
        QFETCH(bool, found);
        QTemporaryDir root;
        const QString config = root.path() + u"/config"_s;
        const QString data = root.path() + u"/data"_s;
        if (!mimeapps.isEmpty())
            writeFile(config + u"/mimeapps.list"_s, mimeapps.toUtf8());
        if (!desktopFile.isEmpty())
            writeFile(data + u"/applications/app.desktop"_s, desktopFile.toUtf8());
        QCOMPARE(SchemeHandlers({config}, {data}).hasHandler(scheme), found);
    }

    // Only web, mail, text messages and the five services ever reach the desktop.
    void openableSchemes_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("openable");
        QTest::newRow("web") << u"https://x.com/intent/tweet"_s << true;
        QTest::newRow("service app") << u"whatsapp://send?text=a"_s << true;
        QTest::newRow("sms") << u"sms:&body=a"_s << true;
        QTest::newRow("local file") << u"file:///etc/passwd"_s << false;
        QTest::newRow("own scheme") << u"tidelark://login-callback"_s << false;
        QTest::newRow("script") << u"javascript:alert(1)"_s << false;
    }
    void openableSchemes()
    {
        QFETCH(QString, url);
        QFETCH(bool, openable);
        QCOMPARE(isOpenableScheme(QUrl(url).scheme()), openable);
        // Only refused links go to the real opener; an accepted one would start an application on
        // the machine that runs the test.
        if (!openable)
            QVERIFY(!DesktopLinkOpener().openExternal(QUrl(url)));
    }

    // Saved pictures never overwrite each other; a folder that cannot be written is no access.
    void gallerySaver()
    {
        // Nothing here advances the virtual clock, so both saves below fall at the same virtual
        // moment.
        VirtualTime time;
        QTemporaryDir root;
        QFile source(root.path() + u"/card.png"_s);
        QVERIFY(source.open(QIODevice::WriteOnly));
        source.write("png bytes");
        source.close();
        PicturesFolderSaver saver(root.path() + u"/Pictures/Tidelark"_s);
        // The target folder does not exist yet, which counts as no access; requestAccess then has
        // to make it usable.
        QVERIFY(!saver.hasAccess());
        QVERIFY(saver.requestAccess());
        const QString first = saver.putImage(source.fileName());
        // The same source is saved twice to force a name clash. The second copy gets " (2)" before
        // the extension and the first stays, which leaves two files.
        const QString second = saver.putImage(source.fileName());
        QVERIFY(!first.isEmpty());
        QVERIFY(!second.isEmpty());
        QVERIFY(first != second);
        QCOMPARE(QDir(saver.folder()).entryList(QDir::Files).size(), 2);
        QVERIFY(second.endsWith(u" (2).png"_s));

        // A plain file in the place of a parent folder blocks creation for every user, while
        // permission bits would not stop root.
        writeFile(root.path() + u"/blocked"_s, "a file where the folder should be");
        PicturesFolderSaver blocked(root.path() + u"/blocked/Tidelark"_s);
        QVERIFY(!blocked.requestAccess());
        // Failure is reported as an empty string, the same value a caller has to test for after
        // any save.
        QVERIFY(blocked.putImage(source.fileName()).isEmpty());
    }

    // The card file lives in a folder only the user can enter and is replaced whole.
    void cardFileIsPrivateAndReplaced()
    {
        QTemporaryDir runtime;
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        const QString folder = StoryCardCapture::privateFolder();
        QCOMPARE(folder, runtime.path() + u"/tidelark"_s);
        // In Qt's permission flags the two low hex digits are group and others. A folder with
        // 0x7700 gives 0 under this mask, one with 0x7777 gives 0x77 and fails.
        QCOMPARE(QFileInfo(folder).permissions() & 0x0077, QFileDevice::Permissions());
        // A folder left open to others is closed again.
        QFile::setPermissions(folder, QFileDevice::Permissions(0x7777));
        // The second call meets an existing folder, so it has to repair the permissions as well as
        // set them on creation.
        QCOMPARE(StoryCardCapture::privateFolder(), folder);
        QCOMPARE(QFileInfo(folder).permissions() & 0x0077, QFileDevice::Permissions());

        const QString path = StoryCardCapture::writeCardFile(folder, "first picture");
        // The second text is shorter on purpose: written over the first without truncation it
        // would read "secondpicture".
        QCOMPARE(StoryCardCapture::writeCardFile(folder, "second"), path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("second"));
        // Hidden files are listed too, so a temporary file left behind by the replacement would
        // show up.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{u"share_card.png"_s});
    }

    // A link planted where the folder belongs is refused, never followed.
    void cardFolderLinkRefused()
    {
        QTemporaryDir runtime;
        QTemporaryDir elsewhere;
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        // The link points to a real, usable folder, so being a link is the only reason left to
        // refuse it.
        QVERIFY(QFile::link(elsewhere.path(), runtime.path() + u"/tidelark"_s));
        QVERIFY_THROWS_EXCEPTION(StoryCardCaptureError, (void)StoryCardCapture::privateFolder());
    }
};

// Nothing here needs a window or a clipboard, so a core application is enough and no display is
// required.
QTEST_GUILESS_MAIN(TestSharePlatform)
#include "tst_shareplatform.moc"
