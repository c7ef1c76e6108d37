// The real program started against a backend address where nobody listens: start-up logs
// what failed and goes on, the first frame is shown, and the window opens on the page the
// listener needs next. Each run has a profile of its own and no session bus.
#include "core/preferencestore.h"
#include "data/backend/blockingwait.h"
#include "data/backend/secretstore.h"
#include "data/storage/onboardingprefs.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// A loopback port that was free a moment ago; nothing of this test listens on it.
quint16 deadPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

// A signed-in listener's stored session, due for a refresh at the next start.
QString expiringSession()
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QJsonObject session{{u"access_token"_s, u"stale-access"_s},
                              {u"refresh_token"_s, u"stale-refresh"_s},
                              {u"token_type"_s, u"bearer"_s},
                              {u"expires_in"_s, 3600},
                              {u"expires_at"_s, now + 5},
                              {u"user"_s, QJsonObject{{u"id"_s, QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                                      {u"email"_s, u"offline@example.com"_s}}}};
    return QString::fromUtf8(QJsonDocument(session).toJson(QJsonDocument::Compact));
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void unreachableBackendStillOpensTheWindow_data()
    {
        QTest::addColumn<bool>("onboardingSeen");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("page");
        QTest::newRow("first start") << false << false << u"❌ Failed to schedule daily segments notification: "_s
                                     << u"onboardingPage"_s;
        QTest::newRow("signed out") << true << false << u"❌ Failed to schedule daily segments notification: "_s
                                    << u"loginPage"_s;
        QTest::newRow("signed in, session due for refresh")
            << true << true << u"[Supabase] Stored session could not be refreshed: NetworkException: Network error: "_s
            << u"mainScreen"_s;
    }
    void unreachableBackendStillOpensTheWindow()
    {
        QFETCH(bool, onboardingSeen);
        QFETCH(bool, signedIn);
        QFETCH(QString, failure);
        QFETCH(QString, page);

        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString dataDir = home.filePath(u"data/Tidelark/Tidelark"_s);
        const QString preferences = home.filePath(u"tidelark.ini"_s);
        const QUrl backend(u"http://127.0.0.1:%1"_s.arg(deadPort()));
        if (onboardingSeen) {
            PreferenceStore store(preferences);
            OnboardingPrefs(store).markSeen();
        }
        if (signedIn) {
            // Where the program keeps its session when no keychain answers (no session bus here).
            FileSecretStore secrets(dataDir + u"/secrets.json"_s);
            blockingWait(secrets.write(u"sb-127-auth-token"_s, expiringSession()));
        }

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
        environment.insert(u"XDG_DATA_HOME"_s, home.filePath(u"data"_s));
        environment.insert(u"XDG_CACHE_HOME"_s, home.filePath(u"cache"_s));
        environment.insert(u"XDG_STATE_HOME"_s, home.filePath(u"state"_s));
        environment.insert(u"TIDELARK_PREFERENCES_FILE"_s, preferences);
        environment.insert(u"TIDELARK_BACKEND_URL"_s, backend.toString());
        environment.insert(u"TIDELARK_PUBLISHABLE_KEY"_s, u"startup-test-key"_s);
        environment.insert(u"TIDELARK_INSTANCE_NAME"_s,
                           u"tidelark-startup-"_s + QUuid::createUuid().toString(QUuid::Id128));
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        environment.remove(u"DBUS_SESSION_BUS_ADDRESS"_s);
        environment.remove(u"TIDELARK_SCREENSHOT"_s);

        QProcess program;
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::MergedChannels);
        QString output;
        connect(&program, &QProcess::readyRead, this, [&] { output += QString::fromUtf8(program.readAll()); });
        program.start(QStringLiteral(TIDELARK_HOST_BINARY), {});
        QVERIFY2(program.waitForStarted(10000), qPrintable(program.errorString()));

        const QString shown = u"[Navigator] Showing "_s + page;
        const auto reached = [&] {
            return (output.contains(u"✅ First frame shown at "_s) && output.contains(shown))
                   || program.state() == QProcess::NotRunning;
        };
        QTRY_VERIFY_WITH_TIMEOUT(reached(), 60000);
        const bool stillRunning = program.state() == QProcess::Running;
        program.terminate();
        if (!program.waitForFinished(10000))
            program.kill();
        output += QString::fromUtf8(program.readAll());

        QVERIFY2(stillRunning, qPrintable(output));
        QVERIFY2(output.count(u"✅ First frame shown at "_s) == 1, qPrintable(output));
        // Without a sound server the run says so once and plays on.
        QVERIFY2(output.count(u"🔇 No audio output detected"_s) + output.count(u"✅ Audio output ready: "_s) == 1,
                 qPrintable(output));
        QVERIFY2(output.contains(shown), qPrintable(output));
        QVERIFY2(output.contains(failure), qPrintable(output));
        QVERIFY2(!output.contains(u"UNCAUGHT PLATFORM ERROR"_s), qPrintable(output));
        // Only QML and script errors earn the root-error line, and this start has none.
        QVERIFY2(!output.contains(u"❌ ROOT ERROR"_s), qPrintable(output));
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
