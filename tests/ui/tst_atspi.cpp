// The real window on the real AT-SPI bus, as Orca meets it: a separate client (pyatspi) finds
// the dock's Play button by its name, presses it through its accessible action, and the story
// plays. Runs under dbus-run-session and Xvfb (see
// CMakeLists.txt) and fails, never skips, when the bus is not there.
#include "accessibilityaudit.h"
#include "main/approot.h"
#include "mainwindowdriver.h"
#include "testsupport.h"
#include "uitestsupport.h"

#include "features/listening/playbackbloc.h"
#include "main/appsetup.h"

#include <QProcess>
#include <QQuickItem>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(TidelarkPlugin)

using namespace Qt::StringLiterals;

class TestAtSpi : public QObject
{
    Q_OBJECT

    TempPreferences m_prefs;

private Q_SLOTS:
    void initTestCase()
    {
        const QString failed = MainWindowDriver::startRun();
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }
    void cleanup() { AppRoot::current().playback().cutPlaybackImmediate(); }

    void screenReaderPressesPlay()
    {
        MainWindowDriver app;
        QVERIFY(app.open());
        QVERIFY(app.enterAsGuest());
        // A story loaded and paused: the dock's round button reads "Play".
        QVERIFY(app.listenToFirstStory());
        PlaybackBloc &playback = AppRoot::current().playback();
        playback.togglePlayPause();
        QTRY_COMPARE_WITH_TIMEOUT(playback.state().status, PlaybackStatus::Paused, 10000);

        QProcess client;
        client.setProcessChannelMode(QProcess::SeparateChannels);
        // The system's Python, which the python3-pyatspi package serves.
        client.start(u"/usr/bin/python3"_s,
                     {QStringLiteral(TIDELARK_ATSPI_CLIENT), QCoreApplication::applicationName(), u"40"_s});
        QVERIFY2(client.waitForStarted(), qPrintable(client.errorString()));
        // The client's calls are answered by this event loop, so wait in it.
        QTRY_VERIFY_WITH_TIMEOUT(client.state() == QProcess::NotRunning, 90000);
        const QString said = QString::fromUtf8(client.readAllStandardOutput() + client.readAllStandardError());
        QVERIFY2(client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0, qPrintable(said));
        QTRY_COMPARE_WITH_TIMEOUT(playback.state().status, PlaybackStatus::Playing, 10000);
    }
};

QTEST_MAIN(TestAtSpi)
#include "tst_atspi.moc"
