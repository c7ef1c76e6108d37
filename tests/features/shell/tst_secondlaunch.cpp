/*
 * Plays the running program inside the test and starts the real binary as the second launch. The
 * test process listens under a private name, and the child gets that name through its environment,
 * so the two can meet. The child's launch arrives here as signals, which the spies count and which
 * restore a minimized window.
 */
#include "platform/deeplinkreceiver.h"
#include "platform/singleinstance.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>
#include <QWindow>

using namespace Qt::StringLiterals;

// Starting the program again while it runs: the running window comes to the front, and the
// new launch ends.
class TestSecondLaunch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void secondLaunchBringsTheWindowForward_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("links");
        QTest::newRow("from the menu, no link") << QStringList{} << 0;
        QTest::newRow("with a callback link") << QStringList{u"tidelark://login-callback?code=abc"_s} << 1;
    }
    void secondLaunchBringsTheWindowForward()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, links);

        QWindow window;
        window.resize(400, 300);
        window.show();
        window.setWindowStates(Qt::WindowMinimized);
        // Without this the later check could pass on a window that was not minimized at all.
        QVERIFY(window.windowStates() & Qt::WindowMinimized);

        // A fresh name for each row keeps an already running copy or a parallel test from
        // answering.
        const QString name = u"tidelark-test-"_s + QUuid::createUuid().toString(QUuid::Id128).left(12);
        DeepLinkReceiver receiver;
        SingleInstance instance(name);
        QVERIFY(instance.listen(receiver));
        QSignalSpy linksReceived(&receiver, &DeepLinkReceiver::linkReceived);
        QSignalSpy activations(&instance, &SingleInstance::activationRequested);
        connect(&instance, &SingleInstance::activationRequested, &window,
                [&window] { SingleInstance::bringToFront(&window); });

        QProcess second;
        // The child's environment is replaced as a whole, so start from the current one and add to
        // it.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"TIDELARK_INSTANCE_NAME"_s, name);
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        second.setProcessEnvironment(environment);
        second.start(QStringLiteral(TIDELARK_HOST_BINARY), arguments);
        QVERIFY(second.waitForStarted(5000));
        // The event loop must run: this program answers the second launch.
        QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 20000);
        // The exit code has a meaning only after a normal exit.
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);

        QTRY_COMPARE(activations.count(), 1);
        QCOMPARE(linksReceived.count(), links);
        QVERIFY(!(window.windowStates() & Qt::WindowMinimized));
        QVERIFY(window.isVisible());
    }
};

QTEST_MAIN(TestSecondLaunch)
#include "tst_secondlaunch.moc"
