// The reminder over a real D-Bus: a private bus daemon for the run, a notification server on
// one connection, the program's notifier on another.
#include "features/profile/notificationservice.h"
#include "platform/desktopnotifier.h"

#include "core/logging.h"
#include "testsupport.h"

#include <QDBusConnection>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

// Stands in for the desktop's notification service: every Notify call is recorded in `shown`,
// which the tests then inspect. The Q_CLASSINFO line sets the D-Bus interface name under which Qt
// exports the slots; without it Qt would derive one from the class name, and calls addressed to
// org.freedesktop.Notifications would not match.
class NotificationServer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Shown
    {
        QString app;
        uint replaces;
        QString summary;
        QString body;
        int timeout;
    };
    QList<Shown> shown;

public Q_SLOTS:
    // Qt builds the D-Bus signature from these parameter types, so their number, order and types
    // must stay as they are, including the unnamed ones. The return value travels back to the
    // caller as the reply.
    uint Notify(const QString &app, uint replacesId, const QString &, const QString &summary, const QString &body,
                const QStringList &, const QVariantMap &, int timeout)
    {
        shown.append({app, replacesId, summary, body, timeout});
        // The size is read after the append, so the first notification gets id 101 and the second
        // 102.
        return 100 + uint(shown.size());
    }
};

class TestDesktopNotifier : public QObject
{
    Q_OBJECT
private:
    QProcess m_daemon;
    QString m_address;
    // Counts up over the whole run and is not reset between tests, because connectToBus hands back
    // an existing connection when a name is used twice.
    int m_connections = 0;

    // Qt names of the connections opened by the current test, kept so that cleanup() can close
    // them.
    QStringList m_names;

    // Opens a new connection to the private bus on each call, so server and notifier talk as two
    // separate clients. The name hides QObject::connect inside this class.
    QDBusConnection connect()
    {
        m_names << u"tidelark-test-"_s + QString::number(++m_connections);
        return QDBusConnection::connectToBus(m_address, m_names.last());
    }

    // A server answering as org.freedesktop.Notifications on its own connection.
    bool serve(NotificationServer &server)
    {
        // The object is registered before the service name is claimed, so a client that finds the
        // name also finds the object behind it.
        QDBusConnection bus = connect();
        return bus.registerObject(u"/org/freedesktop/Notifications"_s, &server, QDBusConnection::ExportAllSlots)
               && bus.registerService(u"org.freedesktop.Notifications"_s);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A skip in initTestCase() skips all the tests of this class, since none can run without
        // the daemon.
        if (QStandardPaths::findExecutable(u"dbus-daemon"_s).isEmpty())
            QSKIP("dbus-daemon is not installed");
        // With --nofork the daemon stays the direct child of m_daemon, so kill() reaches it;
        // --print-address=1 writes its address to standard output, where readLine() picks it up.
        m_daemon.start(u"dbus-daemon"_s, {u"--session"_s, u"--nofork"_s, u"--nosyslog"_s, u"--print-address=1"_s});
        QVERIFY(m_daemon.waitForStarted());
        QVERIFY(m_daemon.waitForReadyRead(10000));
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        QVERIFY(!m_address.isEmpty());
    }
    // Each test starts without a server: a closed connection gives its service name back.
    void cleanup()
    {
        // std::exchange empties m_names for the next test while the loop runs over the old list.
        // Qt closes a connection once no QDBusConnection object refers to it, which holds here
        // because the test's locals are already gone.
        for (const QString &name : std::exchange(m_names, {}))
            QDBusConnection::disconnectFromBus(name);
    }
    void cleanupTestCase()
    {
        m_daemon.kill();
        m_daemon.waitForFinished();
    }

    void deliversWhenDueAndReplacesTheLastOne()
    {
        NotificationServer server;
        QVERIFY(serve(server));
        ManualScheduler time;
        DesktopNotifier notifier(connect(), time);
        QSignalSpy delivered(&notifier, &LocalNotifier::delivered);

        notifier.scheduleOnce(7, time.now().addSecs(3600), u"Title"_s, u"Body"_s);
        // One second short of the 3600 s. Events are processed before the check so that a
        // premature D-Bus call would have a chance to arrive.
        time.advance(3599s);
        QCoreApplication::processEvents();
        QVERIFY(server.shown.isEmpty());
        QVERIFY(notifier.isPending(7));
        time.advance(1s);
        QCOMPARE(delivered.count(), 1);
        // The call crosses the bus asynchronously, so the server side is polled, while `delivered`
        // has already been counted.
        QTRY_COMPARE(server.shown.size(), 1);
        QCOMPARE(server.shown[0].app, u"Tidelark"_s);
        QCOMPARE(server.shown[0].summary, u"Title"_s);
        QCOMPARE(server.shown[0].body, u"Body"_s);
        QCOMPARE(server.shown[0].replaces, 0u);
        QCOMPARE(server.shown[0].timeout, -1);
        QVERIFY(!notifier.isPending(7));
        // The id comes with the server's reply, which can arrive after the server has recorded the
        // call, hence the polling.
        QTRY_COMPARE(notifier.serverId(7), 101u);

        // A moment already past shows at once, replacing what the server showed before.
        notifier.scheduleOnce(7, time.now().addSecs(-10), u"Again"_s, u"Body"_s);
        time.runDue();
        QTRY_COMPARE(server.shown.size(), 2);
        QCOMPARE(server.shown[1].replaces, 101u);
    }

    void cancelledOrReplacedNeverShows()
    {
        NotificationServer server;
        QVERIFY(serve(server));
        ManualScheduler time;
        DesktopNotifier notifier(connect(), time);
        notifier.scheduleOnce(1, time.now().addSecs(60), u"Cancelled"_s, u"x"_s);
        notifier.scheduleOnce(2, time.now().addSecs(60), u"Replaced"_s, u"x"_s);
        notifier.scheduleOnce(2, time.now().addSecs(120), u"Kept"_s, u"x"_s);
        notifier.cancel(1);
        // Passes both the 60 s and the 120 s moments, so the cancelled entry and the first version
        // of id 2 would also come due if they were still armed.
        time.advance(120s);
        QTRY_COMPARE(server.shown.size(), 1);
        QCOMPARE(server.shown[0].summary, u"Kept"_s);
    }

    void missingServerIsLogged()
    {
        LogCapture log;
        ManualScheduler time;
        DesktopNotifier notifier(connect(), time);
        notifier.scheduleOnce(3, time.now(), u"Nobody listens"_s, u"x"_s);
        time.runDue();
        // No server was started in this test, so the call comes back as an error reply through the
        // event loop.
        QTRY_COMPARE(log.matching(u"[Notifications] delivery failed: "_s).size(), 1);
    }

    void withoutABusSchedulingFails()
    {
        ManualScheduler time;
        DesktopNotifier notifier(QDBusConnection::connectToBus(u"unix:path=/nonexistent/tidelark-bus"_s, u"nobus"_s),
                                 time);
        QVERIFY_THROWS_EXCEPTION(NotificationError, notifier.scheduleOnce(1, time.now(), u"t"_s, u"b"_s));
        // The failed call must leave no timer behind in the scheduler.
        QCOMPARE(time.pendingCount(), 0);

        LogCapture log;
        TempPreferences prefs;
        // The service catches the same failure and logs it, so initialize() returns normally.
        NotificationService service(prefs.store(), notifier, time, [] { return "UTC"_ba; });
        service.initialize(u"en"_s);
        QCOMPARE(log.matching(u"❌ Failed to schedule daily segments notification: no D-Bus session bus"_s).size(), 1);
    }

    void morningReminderReachesTheDesktopAndRearms()
    {
        NotificationServer server;
        QVERIFY(serve(server));
        const QTimeZone kyiv("Europe/Kyiv");
        // One minute before the reminder: 59 s gives 05:59:59, and one more second 06:00.
        ManualScheduler time(QDateTime(QDate(2025, 3, 7), QTime(5, 59), kyiv));
        DesktopNotifier notifier(connect(), time);
        TempPreferences prefs;
        NotificationService service(prefs.store(), notifier, time, [] { return "Europe/Kyiv"_ba; });
        service.initialize(u"uk"_s);

        time.advance(59s);
        QCoreApplication::processEvents();
        QVERIFY(server.shown.isEmpty());
        time.advance(1s);
        QTRY_COMPARE(server.shown.size(), 1);
        QCOMPARE(server.shown[0].summary, u"Щоденні сегменти вже зібрані"_s);
        // The service has armed the next morning under the same id, which is why another 24 hours
        // bring a second notification.
        QVERIFY(notifier.isPending(NotificationService::dailySegmentsNotificationId));

        time.advance(24h);
        QTRY_COMPARE(server.shown.size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestDesktopNotifier)
#include "tst_desktopnotifier.moc"
