/*
 * Checks that one switch of language reaches C++ texts, Qt's own texts and live QML bindings
 * alike. The tests share the L10n object held by the current AppRoot, so a locale set by one would
 * carry over to the next; init puts English back before each. A test then switches with setLocale
 * and reads the result through qtTrId, AppLocalizations or the properties of small QML objects.
 */
#include "l10n/l10n.h"
#include "main/approot.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <memory>

// Pulls in the statically linked plugin; without this reference the import of Tidelark in the QML
// below could fail.
Q_IMPORT_QML_PLUGIN(TidelarkPlugin)

using namespace Qt::StringLiterals;

namespace {

const QString genericEn = u"Something went wrong. Please try again."_s;
const QString genericEs = u"Algo salió mal. Inténtalo de nuevo."_s;
const QString genericUk = u"Щось пішло не так. Спробуйте ще раз."_s;

// Compiles the given QML and returns the root object, owned by the caller, or null after printing
// the errors. The engine must outlive the object, so the tests declare it first.
std::unique_ptr<QObject> create(QQmlEngine &engine, const QByteArray &qml)
{
    QQmlComponent component(&engine);
    component.setData(qml, QUrl(u"qrc:/test/Probe.qml"_s));
    std::unique_ptr<QObject> object(component.create());
    if (!object)
        qWarning().noquote() << component.errorString();
    return object;
}

} // namespace

class TestL10n : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { AppRoot::current().get<L10n>().setLocale(QLocale(QLocale::English)); }

    void startsInEnglishWithTheIdNeverShown()
    {
        QCOMPARE(AppRoot::current().get<L10n>().language(), u"en"_s);
        // For an id it cannot find, qtTrId returns the id itself, so getting the sentence proves
        // that the English catalogue is installed.
        QCOMPARE(qtTrId("authErrorGeneric"), genericEn);
    }

    void switchingInstallsTheLanguage_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("displayCode");
        QTest::addColumn<QString>("generic");
        // Number of languageChanged signals expected when starting from English, which init has
        // set.
        QTest::addColumn<int>("changes");
        QTest::newRow("es with country") << QLocale(QLocale::Spanish, QLocale::Mexico) << u"es"_s << u"ES"_s
                                         << genericEs << 1;
        QTest::newRow("uk") << QLocale(QLocale::Ukrainian) << u"uk"_s << u"UK"_s << genericUk << 1;
        QTest::newRow("same language again")
            << QLocale(QLocale::English, QLocale::UnitedKingdom) << u"en"_s << u"EN"_s << genericEn << 0;
        // German ends up as English, which is already in use, so no signal is sent.
        QTest::newRow("unsupported falls back to English")
            << QLocale(QLocale::German) << u"en"_s << u"EN"_s << genericEn << 0;
    }
    void switchingInstallsTheLanguage()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, language);
        QFETCH(QString, displayCode);
        QFETCH(QString, generic);
        QFETCH(int, changes);
        L10n &l10n = AppRoot::current().get<L10n>();
        QSignalSpy spy(&l10n, &L10n::languageChanged);
        l10n.setLocale(locale);
        QCOMPARE(spy.count(), changes);
        QCOMPARE(l10n.language(), language);
        QCOMPARE(l10n.displayCode(), displayCode);
        QCOMPARE(qtTrId("authErrorGeneric"), generic);
        QCOMPARE(AppLocalizations::of().authMessage(QString()), generic);
        // The default QLocale has to move too. It is compared with the locale L10n settled on, not
        // with the one asked for, as the two differ for German.
        QCOMPARE(QLocale().language(), l10n.locale().language());
    }

    // Dialog buttons and other texts of Qt itself come from Qt's catalogues for the language.
    void qtOwnTextsFollowTheLanguage()
    {
        AppRoot::current().get<L10n>().setLocale(QLocale(QLocale::Ukrainian));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"Скасувати"_s);
        QCOMPARE(qtTrId("authErrorGeneric"), genericUk);
        AppRoot::current().get<L10n>().setLocale(QLocale(QLocale::Spanish));
        // Going straight from Ukrainian to Spanish also shows that the earlier Qt catalogue no
        // longer answers.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"Cancelar"_s);
        AppRoot::current().get<L10n>().setLocale(QLocale(QLocale::English));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"Cancel"_s);
    }

    // Notification texts are made in the saved language while the interface shows another.
    void textInAnotherLanguageLeavesTheInterfaceAlone()
    {
        AppRoot::current().get<L10n>().setLocale(QLocale(QLocale::Spanish));
        QSignalSpy spy(&AppRoot::current().get<L10n>(), &L10n::languageChanged);
        const AppLocalizations &uk = lookupAppLocalizations(localeFromLanguageCode(u"ua"_s));
        QCOMPARE(uk.dailySegmentsNotificationTitle(), u"Щоденні сегменти вже зібрані"_s);
        // No code at all means English, even while the interface is in Spanish.
        QCOMPARE(lookupAppLocalizations(localeFromLanguageCode()).dailySegmentsNotificationTitle(),
                 u"Today's Segments Are Ready"_s);
        QCOMPARE(uk.categoryLabel(u"Sports"_s), u"Спорт"_s);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(AppRoot::current().get<L10n>().language(), u"es"_s);
        QCOMPARE(qtTrId("authErrorGeneric"), genericEs);
    }

    // Every text on screen follows a switch at once, on the same objects.
    void qmlTextsFollowTheLanguage()
    {
        QQmlEngine engine;
        engine.addImportPath(u"qrc:/qt/qml"_s);
        // Three ways to a text: an id looked up in QML, a call on the l10n object and a plain
        // property. All of them must be evaluated again after the switch, without creating the
        // object anew.
        auto probe = create(engine, R"(
            import QtQml
            import Tidelark
            QtObject {
                property string plain: qsTrId("authErrorGeneric")
                property string label: L10n.l10n.categoryLabel("Sports")
                property string chip: L10n.displayCode
            }
        )");
        QVERIFY(probe);
        // Uses only qsTrId, so only the engine's retranslation can update it.
        QQmlEngine plainEngine;
        // The QML for this engine does not import Tidelark, so the engine is registered by hand;
        // the test does not do that for the first one.
        AppRoot::current().get<L10n>().registerEngine(&plainEngine);
        auto plainProbe = create(plainEngine, R"(
            import QtQml
            QtObject { property string plain: qsTrId("authErrorGeneric") }
        )");
        QVERIFY(plainProbe);
        QCOMPARE(probe->property("plain").toString(), genericEn);
        QCOMPARE(probe->property("label").toString(), u"Sports"_s);

        AppRoot::current().get<L10n>().setLocale(QLocale(QLocale::Ukrainian));
        QCOMPARE(probe->property("plain").toString(), genericUk);
        QCOMPARE(probe->property("label").toString(), u"Спорт"_s);
        QCOMPARE(probe->property("chip").toString(), u"UK"_s);
        QCOMPARE(plainProbe->property("plain").toString(), genericUk);
        QCOMPARE(engine.uiLanguage(), u"uk"_s);
    }

    void destroyedEngineIsForgotten()
    {
        {
            QQmlEngine engine;
            AppRoot::current().get<L10n>().registerEngine(&engine);
        }
        // The engine was registered and then destroyed without being taken off by hand. The switch
        // has to leave it out, or it would work on a dangling pointer.
        AppRoot::current().get<L10n>().setLocale(QLocale(QLocale::Spanish));
        QCOMPARE(AppRoot::current().get<L10n>().language(), u"es"_s);
    }
};

QTEST_MAIN(TestL10n)
#include "tst_l10n.moc"
