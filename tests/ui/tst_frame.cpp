/*
 * Drives the real Main.qml window with mouse clicks and direct window-state calls, then checks the
 * window's state, the title bar's buttons and the message bar. A fresh engine and window are built
 * before each test and torn down after it, while the SnackBar comes from AppRoot and outlives
 * them, so it is hidden before each window is made. Items are found by object name in the live
 * window. The message bar tests replace real time with virtual clocks, so they can step to an
 * exact millisecond.
 */
#include "main/approot.h"
#include "main/appsetup.h"
#include "testsupport.h"
#include "theme/snackbar.h"
#include "uitestsupport.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(TidelarkPlugin)

using namespace Qt::StringLiterals;

// The application's window as the program builds it: Main.qml with its title bar, page
// stack and message bar.
class TestFrame : public QObject
{
    Q_OBJECT

    std::unique_ptr<QQmlEngine> m_engine;
    // Declared after the engine so that it is destroyed first, the same order cleanup() uses:
    // objects made from QML must not outlive their engine.
    std::unique_ptr<QQuickWindow> m_window;

    // Gives null after a warning when the name is not found. Several tests use the result
    // unchecked, so a renamed item crashes them, and the warning then tells which name was
    // missing.
    QQuickItem *item(const QString &name)
    {
        QQuickItem *found = findItem(m_window.get(), name);
        if (!found)
            qWarning("no item %s", qPrintable(name));
        return found;
    }
    // QVERIFY returns only from this helper: a missing item marks the test as failed, but the
    // calling test runs on to its next line.
    void click(const QString &name)
    {
        QQuickItem *target = item(name);
        QVERIFY(target);
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centreOf(target));
    }

private Q_SLOTS:
    void initTestCase() { setUpApplicationLook(); }
    void init()
    {
        AppRoot::current().get<SnackBar>().hide();
        m_engine = makeEngine();
        QQmlComponent component(m_engine.get(), QUrl(u"qrc:/qt/qml/Tidelark/main/Main.qml"_s));
        m_window.reset(qobject_cast<QQuickWindow *>(component.create()));
        QVERIFY2(m_window, qPrintable(component.errorString()));
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup()
    {
        m_window.reset();
        m_engine.reset();
    }

    void windowIsFramelessAndSized()
    {
        QVERIFY(m_window->flags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(m_window->title(), u"Tidelark"_s);
        QCOMPARE(m_window->size(), QSize(1300, 820));
        QCOMPARE(m_window->minimumSize(), QSize(1150, 720));
        QVERIFY(item(u"titleArea"_s));
        QCOMPARE(item(u"titleArea"_s)->mapToScene({0, 0}).y(), 0.0);
    }

    // Each row lists the actions to perform in order, then the final state and the tip the middle
    // button must show. The button keeps its object name in both states, so restoring clicks
    // "maximizeButton" a second time.
    void captionButtons_data()
    {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<QString>("middleTip");

        QTest::newRow("fresh window") << QStringList{} << false << u"Maximize"_s;
        QTest::newRow("maximise button") << QStringList{u"maximizeButton"_s} << true << u"Restore"_s;
        QTest::newRow("restore button") << QStringList{u"maximizeButton"_s, u"maximizeButton"_s} << false
                                        << u"Maximize"_s;
        QTest::newRow("double-click on the title") << QStringList{u"double-click title"_s} << true << u"Restore"_s;
        QTest::newRow("double-click twice restores")
            << QStringList{u"double-click title"_s, u"double-click title"_s} << false << u"Maximize"_s;
        // Maximised by the keyboard or the window manager, not through the bar.
        QTest::newRow("system maximise") << QStringList{u"system maximise"_s} << true << u"Restore"_s;
        QTest::newRow("system restore") << QStringList{u"system maximise"_s, u"system restore"_s} << false
                                        << u"Maximize"_s;
    }
    void captionButtons()
    {
        QFETCH(QStringList, actions);
        QFETCH(bool, maximized);
        QFETCH(QString, middleTip);

        // Follows the state after each action, not just the last: two double-clicks go false,
        // true, false. A first action without effect therefore fails at once, although the final
        // state would look right.
        bool expected = false;
        for (const QString &action : std::as_const(actions)) {
            if (action == u"double-click title") {
                const QPoint at = item(u"titleArea"_s)->mapToScene({200, 19}).toPoint();
                QTest::mouseDClick(m_window.get(), Qt::LeftButton, {}, at);
                expected = !expected;
            } else if (action == u"system maximise") {
                m_window->showMaximized();
                expected = true;
            } else if (action == u"system restore") {
                m_window->showNormal();
                expected = false;
            } else {
                click(action);
                expected = !expected;
            }
            // The state change may reach the window later than the click, so each action waits for
            // it before the next one starts.
            QTRY_COMPARE(m_window->visibility() == QWindow::Maximized, expected);
        }
        QTRY_COMPARE(m_window->visibility() == QWindow::Maximized, maximized);
        QTRY_COMPARE(item(u"maximizeButton"_s)->property("tip").toString(), middleTip);
        QCOMPARE(item(u"maximizeButton"_s)->property("iconName").toString(), maximized ? u"restore"_s : u"maximize"_s);
    }

    void minimiseButton()
    {
        click(u"minimizeButton"_s);
        QTRY_VERIFY(m_window->windowStates().testFlag(Qt::WindowMinimized));
    }

    void closeButton()
    {
        click(u"closeButton"_s);
        // Closing only hides the window; m_window still owns the object, so it can be asked here.
        QTRY_VERIFY(!m_window->isVisible());
    }

    void snackBarKinds_data()
    {
        QTest::addColumn<SnackBar::Kind>("kind");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("default") << SnackBar::Kind::Default << QColor(u"#2C2C34"_s);
        QTest::newRow("success is green") << SnackBar::Kind::Success << QColor(u"#2E7D32"_s);
        QTest::newRow("error is red") << SnackBar::Kind::Error << QColor(u"#C62828"_s);
    }
    void snackBarKinds()
    {
        QFETCH(SnackBar::Kind, kind);
        QFETCH(QColor, colour);
        // Set up before show(), so that the bar's entrance runs on the virtual clock; 400 ms later
        // it must have ended, as the opacity is compared with exactly 1.0.
        VirtualAnimationTime animations;
        AppRoot::current().get<SnackBar>().show(u"Profile saved"_s, kind);
        animations.advance(400);
        QQuickItem *bar = item(u"snackBar"_s);
        QVERIFY(bar);
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->opacity(), 1.0);
        QCOMPARE(bar->property("color").value<QColor>(), colour);
        QCOMPARE(item(u"snackMessage"_s)->property("text").toString(), u"Profile saved"_s);
    }

    // On the virtual clock "first" shows at 0 s and "second" at 3 s. The checks fall at 5 s, 6.999
    // s and 7 s, so the second message lasts exactly 4000 ms from its own show().
    void snackBarTiming()
    {
        VirtualTime time;
        SnackBar &snack = AppRoot::current().get<SnackBar>();
        snack.show(u"first"_s, SnackBar::Kind::Error);
        time.advance(3s);
        snack.show(u"second"_s);
        time.advance(2s); // the first message's time is up; the second keeps its own
        QVERIFY(snack.isShowing());
        QCOMPARE(snack.message(), u"second"_s);
        time.advance(1999ms);
        QVERIFY(snack.isShowing());
        time.advance(1ms);
        QVERIFY(!snack.isShowing());
    }

    void snackBarClickDismisses()
    {
        // This clock is never advanced, so the message cannot run out by itself and only the click
        // can end it.
        VirtualTime time;
        VirtualAnimationTime animations;
        AppRoot::current().get<SnackBar>().show(u"Link copied"_s, SnackBar::Kind::Success);
        animations.advance(400);
        click(u"snackBar"_s);
        // The state changes at once with the click, while the opacity reaches 0 only after the
        // fade, hence the second advance.
        QVERIFY(!AppRoot::current().get<SnackBar>().isShowing());
        animations.advance(400);
        QCOMPARE(item(u"snackBar"_s)->opacity(), 0.0);
    }
};

QTEST_MAIN(TestFrame)
#include "tst_frame.moc"
