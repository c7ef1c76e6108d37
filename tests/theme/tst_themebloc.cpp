/*
 * Checks theme switching at two levels: on a bloc of the test's own, through its state, signals
 * and palette, and through QML bindings on the bloc of the current AppRoot. The expected values
 * rest on dark being the starting mode, so an odd number of toggles gives light and an even number
 * dark.
 */
#include "main/approot.h"
#include "testsupport.h"
#include "theme/themebloc.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <memory>

// A statically linked QML module must be referenced like this, or the linker may drop it and the
// import in the probe below fails.
Q_IMPORT_QML_PLUGIN(TidelarkPlugin)

using namespace Qt::StringLiterals;

class TestThemeBloc : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void toggles_data()
    {
        QTest::addColumn<int>("toggles");
        QTest::addColumn<ThemeMode>("mode");
        QTest::newRow("none: starts dark") << 0 << ThemeMode::Dark;
        QTest::newRow("once: light") << 1 << ThemeMode::Light;
        QTest::newRow("twice: dark again") << 2 << ThemeMode::Dark;
        QTest::newRow("three times: light") << 3 << ThemeMode::Light;
    }
    void toggles()
    {
        QFETCH(int, toggles);
        QFETCH(ThemeMode, mode);
        ThemeBloc bloc(nullptr);
        QSignalSpy spy(&bloc, &BlocBase::stateChanged);
        for (int i = 0; i < toggles; ++i)
            bloc.add(ToggleTheme{});
        QCOMPARE(bloc.state().mode, mode);
        // The events are handled within add(): the count is compared without running an event
        // loop.
        QCOMPARE(spy.count(), toggles); // every toggle is a new state
        QCOMPARE(bloc.theme(), mode == ThemeMode::Dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
        QCOMPARE(bloc.theme()->dark(), mode == ThemeMode::Dark);
    }

    void choiceIsNeverStored()
    {
        // Declared outside the inner scope, so the store outlives the first bloc and can be
        // reopened from the same file for the second.
        TempPreferences prefs;
        {
            ThemeBloc bloc(nullptr);
            bloc.add(ToggleTheme{});
            QCOMPARE(bloc.state().mode, ThemeMode::Light);
        }
        prefs.reopen();
        QVERIFY(prefs.store().keys().isEmpty());
        ThemeBloc next(nullptr);
        QCOMPARE(next.state().mode, ThemeMode::Dark);
    }

    void closedBlocIgnoresToggle()
    {
        ThemeBloc bloc(nullptr);
        bloc.close();
        bloc.add(ToggleTheme{});
        // Dark is also the starting mode, so a toggle that got past close() would show as Light.
        QCOMPARE(bloc.state().mode, ThemeMode::Dark);
    }

    // Screens bind to ThemeBloc.theme; a toggle must redraw them from the other palette.
    void qmlBindingsFollowTheToggle()
    {
        QQmlEngine engine;
        engine.addImportPath(u"qrc:/qt/qml"_s);
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQml
            import Tidelark
            QtObject {
                property var page: ThemeBloc.theme.pageBackground
                property var body: ThemeBloc.theme.bodyMediumColor
                property bool dark: ThemeBloc.dark
                property var lightSurface: ThemeBloc.lightTheme.surface
            }
        )",
                          QUrl(u"qrc:/test/ThemeProbe.qml"_s));
        // create() returns null when the inline QML does not compile or an import is not found;
        // the check below then prints the reason.
        std::unique_ptr<QObject> probe(component.create());
        QVERIFY2(probe, qPrintable(component.errorString()));
        QVERIFY(AppRoot::current().theme().isDark());
        QCOMPARE(probe->property("page").value<QColor>(), QColor(u"#000000"_s));
        QCOMPARE(probe->property("body").value<QColor>(), QColor(u"#939398"_s));
        // Read while the dark theme is on: lightTheme must give the light palette whatever the
        // mode.
        QCOMPARE(probe->property("lightSurface").value<QColor>(), QColor(u"#FFFFFF"_s));
        QVERIFY(probe->property("dark").toBool());

        // The probe follows the root's bloc, so that one is toggled; a local ThemeBloc would leave
        // these bindings unchanged.
        AppRoot::current().theme().toggle();
        QCOMPARE(probe->property("page").value<QColor>(), QColor(u"#F8F9FA"_s));
        QCOMPARE(probe->property("body").value<QColor>(), QColor(u"#545B62"_s));
        QVERIFY(!probe->property("dark").toBool());
        AppRoot::current().theme().toggle();
        QVERIFY(probe->property("dark").toBool());
    }
};

QTEST_MAIN(TestThemeBloc)
#include "tst_themebloc.moc"
