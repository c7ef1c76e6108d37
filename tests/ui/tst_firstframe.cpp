// The real window started by runStartUp while the secret store that holds the session does
// not answer (a keychain waiting on its time-out): the first frame is drawn at once, the splash
// waits for the answer before routing, and its fail-safe still moves on when the answer never
// comes in time.
#include "core/logging.h"
#include "core/oneshot.h"
#include "core/startupgate.h"
#include "data/backend/secretstore.h"
#include "main/approot.h"
#include "main/appsetup.h"
#include "main/startup.h"
#include "testsupport.h"
#include "uitestsupport.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(TidelarkPlugin)

using namespace Qt::StringLiterals;

namespace {

// A store whose reads finish only when the test lets them, with nothing stored.
class HeldSecretStore final : public SecretStore
{
public:
    int reads = 0;
    OneShot<> answer;

    QCoro::Task<std::optional<QString>> read(QString) override
    {
        ++reads;
        co_await answer.wait();
        co_return std::nullopt;
    }
    QCoro::Task<> write(QString, QString) override { co_return; }
    QCoro::Task<> remove(QString) override { co_return; }
};

QString currentPage(QQuickWindow *window)
{
    QObject *stack = window->property("navigator").value<QObject *>();
    QObject *page = stack ? stack->property("currentItem").value<QObject *>() : nullptr;
    return page ? page->objectName() : u"<none>"_s;
}

} // namespace

class TestFirstFrame : public QObject
{
    Q_OBJECT
    TempPreferences m_prefs;
    VirtualTime m_time;

private Q_SLOTS:
    void initTestCase() { setUpApplicationLook(); }

    void windowDoesNotWaitForTheSecretStore_data()
    {
        QTest::addColumn<int>("answerAfterMs"); // virtual time; -1: only after the fail-safe
        QTest::addColumn<QString>("routedBy");
        QTest::newRow("store answers after 1.5 s") << 1500 << u"[SplashScreen] Routing with status"_s;
        QTest::newRow("store outlasts the fail-safe") << -1 << u"[SplashScreen] Failsafe fired"_s;
    }
    void windowDoesNotWaitForTheSecretStore()
    {
        QFETCH(int, answerAfterMs);
        QFETCH(QString, routedBy);

        auto store = std::make_shared<HeldSecretStore>();
        QQmlApplicationEngine engine;
        engine.addImportPath(u"qrc:/qt/qml"_s);
        LogCapture capture;

        auto startUp = runStartUp(engine, StartUpOptions{.secretStore = store});
        // The window exists before start-up first waits for anything.
        QCOMPARE(engine.rootObjects().size(), 1);
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        QVERIFY(window);
        bool drawn = false;
        connect(
            window, &QQuickWindow::frameSwapped, this, [&drawn] { drawn = true; }, Qt::QueuedConnection);
        QTRY_VERIFY(drawn);
        // Drawn while the store is still asked: the session read came after the frame.
        QTRY_COMPARE(store->reads, 1);
        QVERIFY(!store->answer.isDone());
        QVERIFY(!AppRoot::current().get<StartUpGate>().isOpen());
        QCOMPARE(currentPage(window), u"splashScreen"_s);

        if (answerAfterMs >= 0) {
            m_time.advance(std::chrono::milliseconds(answerAfterMs));
            QCOMPARE(currentPage(window), u"splashScreen"_s); // nothing routes before the answer
            store->answer.complete();
        } else {
            m_time.advance(std::chrono::milliseconds(2500));
        }
        QTRY_COMPARE(currentPage(window), u"onboardingPage"_s);
        store->answer.complete();
        QTRY_VERIFY(startUp.isReady());
        QVERIFY(AppRoot::current().get<StartUpGate>().isOpen());

        const QString log = capture.lines().join(u'\n');
        QVERIFY2(log.contains(routedBy), qPrintable(log));
        QCOMPARE(log.count(u"[SplashScreen] Routing with status"_s), 1);
        QVERIFY2(log.contains(u"First frame shown"_s), qPrintable(log));
        QVERIFY2(log.indexOf(u"First frame shown"_s) < log.indexOf(u"Initializing Supabase client"_s), qPrintable(log));
    }
};

int main(int argc, char **argv)
{
    // A loopback port nobody listens on, and no session bus: nothing outside the test answers.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    qputenv("TIDELARK_BACKEND_URL", "http://127.0.0.1:" + QByteArray::number(probe.serverPort()));
    probe.close();
    qputenv("TIDELARK_PUBLISHABLE_KEY", "first-frame-test-key");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    QGuiApplication app(argc, argv);
    TestFirstFrame test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_firstframe.moc"
