/*
 * Checks how a language choice travels through LanguageBloc: the new state is published first,
 * then the code is persisted through the repository, and after that the daily reminder is
 * rescheduled with texts in the new language. The fake repository can hold or fail the persist
 * step, which lets the tests look at the moments in between. The notification service is the real
 * one, so the title pending in the fake notifier shows which language reached it.
 */
#include "features/profile/languagebloc.h"
#include "features/profile/notificationservice.h"
#include "l10n/applocalizations.h"

#include "core/logging.h"
#include "fakes/fakeapprepository.h"
#include "fakes/fakelocalnotifier.h"
#include "testsupport.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// A controller over a scripted repository and a real notification service whose reminder
// goes to a fake facility.
struct Fixture
{
    // initialize() without a language arms no reminder, so any title found later was put there by
    // a bloc.
    explicit Fixture(const QString &initial = u"en"_s)
        : notifications(prefs.store(), notifier, time, [] { return "UTC"_ba; })
        , bloc(localeFromLanguageCode(initial), repository, notifications)
    {
        notifications.initialize();
    }
    // An empty string means that no reminder is pending.
    [[nodiscard]] QString reminderTitle() const
    {
        const auto pending = notifier.pending(NotificationService::dailySegmentsNotificationId);
        return pending ? pending->title : QString();
    }

    // The order matters: the service and the bloc are constructed from the members above them and
    // are destroyed before them.
    TempPreferences prefs;
    ManualScheduler time;
    FakeLocalNotifier notifier;
    FakeAppRepository repository;
    NotificationService notifications;
    LanguageBloc bloc;
};

const QString kSpanishTitle = u"Los segmentos de hoy están listos"_s;
} // namespace

class TestLanguageBloc : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Both the country code "UA" and the language code "uk" give Ukrainian; a missing key and the
    // unsupported "de" give English.
    void savedLocale_data()
    {
        QTest::addColumn<QString>("saved"); // null: no key
        QTest::addColumn<QLocale::Language>("language");
        QTest::newRow("missing") << QString() << QLocale::English;
        QTest::newRow("UA") << u"UA"_s << QLocale::Ukrainian;
        QTest::newRow("uk") << u"uk"_s << QLocale::Ukrainian;
        QTest::newRow("es") << u"es"_s << QLocale::Spanish;
        QTest::newRow("de") << u"de"_s << QLocale::English;
    }
    void savedLocale()
    {
        QFETCH(QString, saved);
        QFETCH(QLocale::Language, language);
        TempPreferences prefs;
        // A null string leaves the key out of the store, which is a different case from storing an
        // empty one.
        if (!saved.isNull())
            prefs.store().setString(u"app_language"_s, saved);
        QCOMPARE(LanguageBloc::loadSavedLocale(prefs.store()).language(), language);
    }

    void statesCompareByLanguageOnly()
    {
        // The territory is ignored: es-MX equals plain es.
        QCOMPARE(LanguageState{QLocale(QLocale::Spanish, QLocale::Mexico)}, LanguageState{QLocale(QLocale::Spanish)});
        QVERIFY(!(LanguageState{QLocale(QLocale::Spanish)} == LanguageState{QLocale(QLocale::English)}));
    }

    void changePublishesPersistsAndReschedules()
    {
        Fixture f;
        QSignalSpy published(&f.bloc, &BlocBase::stateChanged);
        QSignalSpy codes(&f.bloc, &LanguageBloc::languageCodeChanged);
        // Holds the persist call, so the state before storing can be checked.
        f.repository.gate.holding = true;
        // The region part is dropped on the way: "es-MX" is published and persisted as "es".
        f.bloc.setLanguage(u"es-MX"_s);

        // Published at once; the schedule follows only once the choice is stored.
        QCOMPARE(published.count(), 1);
        QCOMPARE(f.bloc.languageCode(), u"es"_s);
        QCOMPARE(codes.count(), 1);
        QCOMPARE(codes.at(0).at(0).toString(), u"es"_s);
        QVERIFY(f.reminderTitle().isEmpty());
        QVERIFY(f.repository.gate.release(u"persistAppLanguage"_s));
        QCOMPARE(f.repository.persistedLanguages, QStringList{u"es"_s});
        QCOMPARE(f.reminderTitle(), kSpanishTitle);
    }

    void sameLanguageStillPersistsAndReschedules()
    {
        Fixture f(u"es"_s);
        QSignalSpy published(&f.bloc, &BlocBase::stateChanged);
        QSignalSpy codes(&f.bloc, &LanguageBloc::languageCodeChanged);
        // Spain's Spanish equals the current state, so nothing is published, yet the code is
        // stored again and the reminder is set once.
        f.bloc.add(SetLanguage{QLocale(QLocale::Spanish, QLocale::Spain)});
        QCOMPARE(published.count(), 0);
        QCOMPARE(codes.count(), 0);
        QCOMPARE(f.repository.persistedLanguages, QStringList{u"es"_s});
        QCOMPARE(f.notifier.history.size(), 1);
        QCOMPARE(f.reminderTitle(), kSpanishTitle);
    }

    void unsupportedLocaleBecomesEnglish()
    {
        // Starting from Ukrainian makes the fallback to English a visible change.
        Fixture f(u"uk"_s);
        f.bloc.add(SetLanguage{QLocale(QLocale::German)});
        QCOMPARE(f.bloc.languageCode(), u"en"_s);
        QCOMPARE(f.bloc.locale().language(), QLocale::English);
        QCOMPARE(f.repository.persistedLanguages, QStringList{u"en"_s});
    }

    void persistFailureIsLoggedAndChangesNothingElse()
    {
        LogCapture log;
        Fixture f;
        // The persist call will throw this; the bloc logs it, keeps the new language and still
        // reschedules the reminder.
        f.repository.failures.insert(u"persistAppLanguage"_s, std::make_exception_ptr(std::runtime_error("disk full")));
        f.bloc.setLanguage(u"es"_s);
        QCOMPARE(f.bloc.languageCode(), u"es"_s);
        QVERIFY(log.contains(u"Language persist failed: disk full"_s));
        QCOMPARE(f.reminderTitle(), kSpanishTitle);
    }

    void destroyedWhilePersistingDoesNotResume()
    {
        Fixture f;
        f.repository.gate.holding = true;
        // A second bloc on the heap, so that it can be deleted while its persist call is held. The
        // fixture's own bloc stays idle.
        auto *bloc = new LanguageBloc(QLocale(QLocale::English), f.repository, f.notifications);
        bloc->setLanguage(u"uk"_s);
        delete bloc;
        // The held call completes after the bloc is gone. An empty title afterwards shows that the
        // rescheduling step did not run.
        QVERIFY(f.repository.gate.release(u"persistAppLanguage"_s));
        QVERIFY(f.reminderTitle().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestLanguageBloc)
#include "tst_languagebloc.moc"
