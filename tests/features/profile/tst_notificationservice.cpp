/*
 * Checks when the daily segments reminder is armed, in which language, and how the stored switches
 * decide between scheduling and cancelling. The service runs on virtual time and a fake notifier,
 * so each test sets a clock and a zone, calls the service and reads back the pending reminder. A
 * reminder needs both the master and the daily switch. Calls that give a language apply the
 * schedule directly, while the switch setters work with the saved language. After a delivery the
 * service arms the following morning by itself.
 */
#include "features/profile/notificationservice.h"

#include "core/logging.h"
#include "fakes/fakelocalnotifier.h"
#include "testsupport.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
constexpr int kId = NotificationService::dailySegmentsNotificationId;

// Builds a wall-clock time in the named zone.
QDateTime at(const char *zone, QDate date, QTime time)
{
    return QDateTime(date, time, QTimeZone(zone));
}

// One service over a temporary store, a fake facility and virtual time in a fixed zone.
struct Fixture
{
    // The two arguments are independent: zoneName is what the machine reports as its zone, now is
    // the instant the clock starts at. The default is noon, after 06:00, so a reminder falls on
    // the next day. The lambda keeps its own copy of the name, because the service may ask for it
    // after the constructor has returned.
    explicit Fixture(QByteArray zoneName = "Europe/Kyiv", QDateTime now = at("Europe/Kyiv", {2025, 3, 7}, {12, 0}))
        : scheduler(now)
        , service(prefs.store(), notifier, scheduler, [zoneName] { return zoneName; })
    {
    }
    // Empty when nothing is pending under the reminder's id, so tests use it both as a yes-or-no
    // answer and for the details.
    [[nodiscard]] std::optional<FakeLocalNotifier::Scheduled> reminder() const { return notifier.pending(kId); }

    // The service is declared last because it is constructed from the three members above it.
    TempPreferences prefs;
    FakeLocalNotifier notifier;
    ManualScheduler scheduler;
    NotificationService service;
};
} // namespace

class TestNotificationService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row gives the machine's zone, the current instant and the expected reminder. For the
    // New York row, 10:30 UTC is 05:30 there, so 06:00 of the same day is still ahead.
    void reminderTime_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("expected");
        const QDate day(2025, 3, 7);
        QTest::newRow("05:59 gives 06:00 today")
            << "Europe/Kyiv"_ba << at("Europe/Kyiv", day, {5, 59}) << at("Europe/Kyiv", day, {6, 0});
        QTest::newRow("06:01 gives 06:00 tomorrow")
            << "Europe/Kyiv"_ba << at("Europe/Kyiv", day, {6, 1}) << at("Europe/Kyiv", day.addDays(1), {6, 0});
        // The boundary belongs to today: a reminder is moved to the next day when 06:00 has
        // passed, not when it has just been reached.
        QTest::newRow("06:00 on the dot is still today")
            << "Europe/Kyiv"_ba << at("Europe/Kyiv", day, {6, 0}) << at("Europe/Kyiv", day, {6, 0});
        // The clock reads local time in the machine's zone, whatever zone "now" came in.
        QTest::newRow("now given in UTC")
            << "America/New_York"_ba << at("UTC", day, {10, 30}) << at("America/New_York", day, {6, 0});
        // 07:00 in Kyiv is 05:00 UTC on this date, so once UTC is used, 06:00 UTC of the same day
        // is still to come.
        QTest::newRow("unknown zone falls back to UTC")
            << "Mars/Olympus_Mons"_ba << at("Europe/Kyiv", day, {7, 0}) << at("UTC", day, {6, 0});
        QTest::newRow("no zone name falls back to UTC")
            << QByteArray() << at("UTC", day, {5, 0}) << at("UTC", day, {6, 0});
        // 24 hours of elapsed time: the night the clocks go forward moves it to 07:00.
        QTest::newRow("across the spring clock change")
            << "Europe/Kyiv"_ba << at("Europe/Kyiv", {2025, 3, 29}, {6, 1}) << at("Europe/Kyiv", {2025, 3, 30}, {7, 0});
    }
    void reminderTime()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, expected);
        LogCapture log;
        Fixture f(zone, now);
        f.service.initialize(u"en"_s);
        QVERIFY(f.reminder());
        // QDateTime compares instants, so the zone either side is expressed in does not matter. In
        // the spring row, 06:00 on 29 March is 04:00 UTC; 24 hours later 04:00 UTC reads 07:00 in
        // Kyiv.
        QCOMPARE(f.reminder()->when, expected);
        // An empty name and one Qt doesn't know both lead to UTC, and each must be logged exactly
        // once; a valid zone must log no fallback.
        const bool fallback = zone.isEmpty() || !QTimeZone(zone).isValid();
        QCOMPARE(log.matching(u"[Notifications] timezone fallback UTC: "_s).size(), fallback ? 1 : 0);
        QVERIFY(log.contains(u"✅ NotificationService initialized"_s));
        // The log line gives the time in the zone the service ended up with, so the expected value
        // is converted to that zone first.
        QVERIFY(log.contains(u"[Notifications] Daily segments reminder set for "_s
                             + expected.toTimeZone(f.service.timeZone()).toString(Qt::ISODate) + u" (en)"_s));
    }

    // The saved code may be a country code ("ua") or carry a region ("es-MX"); a missing key and
    // an unsupported language both give the English texts.
    void textsFollowTheSavedLanguage_data()
    {
        QTest::addColumn<QString>("saved"); // null: no "app_language" key
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        const QString englishBody = u"Fresh cultural traditions, horoscopes, and historical milestones are live. "
                                    u"Add them to your personal radio!"_s;
        QTest::newRow("missing gives English") << QString() << u"Today's Segments Are Ready"_s << englishBody;
        QTest::newRow("ua gives Ukrainian")
            << u"ua"_s << u"Щоденні сегменти вже зібрані"_s
            << u"Свіжі традиції, гороскопи та видатні постаті дня вже готові. Додайте їх до свого персонального радіо!"_s;
        QTest::newRow("es-MX gives Spanish")
            << u"es-MX"_s << u"Los segmentos de hoy están listos"_s
            << u"Las tradiciones culturales, horóscopos y figuras del día ya están disponibles. ¡Agrégalos a tu radio personal!"_s;
        QTest::newRow("de gives English") << u"de"_s << u"Today's Segments Are Ready"_s << englishBody;
    }
    void textsFollowTheSavedLanguage()
    {
        QFETCH(QString, saved);
        QFETCH(QString, title);
        QFETCH(QString, body);
        Fixture f;
        if (!saved.isNull())
            f.prefs.store().setString(u"app_language"_s, saved);
        f.service.initialize();
        QVERIFY(!f.reminder()); // no language given: nothing applied yet
        // Turning the switch on applies the schedule without being given a language, so the texts
        // come from the stored "app_language".
        f.service.setDailySegmentsEnabled(true);
        QVERIFY(f.reminder());
        QCOMPARE(f.reminder()->title, title);
        QCOMPARE(f.reminder()->body, body);
    }

    void languageChangeReplacesTheTexts()
    {
        LogCapture log;
        Fixture f;
        f.service.initialize(u"en"_s);
        // The code is matched without regard to case: "UK" is logged as "uk".
        f.service.applyScheduledNotifications(u"UK"_s);
        QCOMPARE(f.reminder()->title, u"Щоденні сегменти вже зібрані"_s);
        // Two schedule calls, the English one from initialize() and the Ukrainian one, while a
        // single reminder stays pending under the same id.
        QCOMPARE(f.notifier.history.size(), 2);
        // The last five characters are the space, the brackets and the two-letter code.
        QCOMPARE(log.matching(u"[Notifications] Daily segments reminder set for "_s).last().right(5), u" (uk)"_s);
    }

    void freshInstallationHasEverySwitchOn()
    {
        Fixture f;
        QSignalSpy changed(&f.service, &NotificationService::changed);
        QVERIFY(!f.service.isReady());
        f.service.applyScheduledNotifications(u"en"_s); // initialises first, then applies
        QVERIFY(f.service.isReady());
        QVERIFY(f.service.masterEnabled());
        QVERIFY(f.service.dailySegmentsEnabled());
        QVERIFY(f.service.superHotNewsEnabled());
        QVERIFY(f.service.originalsEnabled());
        QVERIFY(f.reminder());
        // The number of signals is left open; what counts is that listeners hear of the change at
        // least once.
        QVERIFY(changed.count() >= 1);
    }

    // The reminder is expected only when both switches are on.
    void storedSwitchesAreLoaded_data()
    {
        QTest::addColumn<bool>("master");
        QTest::addColumn<bool>("daily");
        QTest::addColumn<bool>("scheduled");
        QTest::newRow("both on") << true << true << true;
        QTest::newRow("master off") << false << true << false;
        QTest::newRow("daily off") << true << false << false;
    }
    void storedSwitchesAreLoaded()
    {
        QFETCH(bool, master);
        QFETCH(bool, daily);
        QFETCH(bool, scheduled);
        Fixture f;
        f.prefs.store().setBool(u"notifications_master_enabled"_s, master);
        f.prefs.store().setBool(u"notify_daily_segments"_s, daily);
        // One push switch is stored as off and the other is left out of the store, so the checks
        // below cover a loaded value next to a default of true.
        f.prefs.store().setBool(u"notify_super_hot_news"_s, false);
        f.service.initialize(u"en"_s);
        QCOMPARE(f.service.masterEnabled(), master);
        QCOMPARE(f.service.dailySegmentsEnabled(), daily);
        QVERIFY(!f.service.superHotNewsEnabled());
        QVERIFY(f.service.originalsEnabled());
        QCOMPARE(bool(f.reminder()), scheduled);
    }

    void dailyOnWhileMasterOffStoresAndCancels()
    {
        LogCapture log;
        Fixture f;
        f.service.initialize(u"en"_s);
        f.service.setMasterEnabled(false);
        QVERIFY(!f.reminder());
        // Taken after the master switch has already cancelled once, so the next check counts just
        // the cancel caused by the daily switch.
        const int cancels = f.notifier.cancels;
        f.service.setDailySegmentsEnabled(true);
        QVERIFY(!f.reminder());
        // With the master off, switching daily on goes through the cancelling path again instead
        // of scheduling.
        QCOMPARE(f.notifier.cancels, cancels + 1);
        // Each switch is stored on its own: the daily choice is remembered as on although the
        // master keeps it from taking effect.
        QCOMPARE(f.prefs.store().getBool(u"notify_daily_segments"_s), std::optional(true));
        QCOMPARE(f.prefs.store().getBool(u"notifications_master_enabled"_s), std::optional(false));
        QVERIFY(log.contains(u"[Notifications] Daily segments reminder cancelled"_s));
    }

    void masterOffAndOnReschedulesOnlyWithDaily_data()
    {
        QTest::addColumn<bool>("daily");
        QTest::newRow("daily on") << true;
        QTest::newRow("daily off") << false;
    }
    void masterOffAndOnReschedulesOnlyWithDaily()
    {
        QFETCH(bool, daily);
        Fixture f;
        // The switch setters take no language, so the Spanish title after switching back on
        // depends on the language known from here and from initialize().
        f.prefs.store().setString(u"app_language"_s, u"es"_s);
        f.service.initialize(u"es"_s);
        f.service.setDailySegmentsEnabled(daily);
        f.service.setMasterEnabled(false);
        QVERIFY(!f.reminder());
        f.service.setMasterEnabled(true);
        // The master switch leaves the daily choice untouched, so turning it back on brings the
        // reminder back only if daily was on.
        QCOMPARE(bool(f.reminder()), daily);
        if (daily)
            QCOMPARE(f.reminder()->title, u"Los segmentos de hoy están listos"_s);
    }

    void pushSwitchesOnlyStore()
    {
        Fixture f;
        f.service.initialize(u"en"_s);
        // Counts taken after initialize(), which has already scheduled once. The two push switches
        // must not add to either of them.
        const int scheduled = f.notifier.history.size();
        const int cancels = f.notifier.cancels;
        QSignalSpy changed(&f.service, &NotificationService::changed);
        f.service.setSuperHotNewsEnabled(false);
        f.service.setTidelarkOriginalsEnabled(false);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(f.notifier.history.size(), scheduled);
        QCOMPARE(f.notifier.cancels, cancels);
        // Reads the values back from a reopened store, so they must really have been written.
        f.prefs.reopen();
        QCOMPARE(f.prefs.store().getBool(u"notify_super_hot_news"_s), std::optional(false));
        QCOMPARE(f.prefs.store().getBool(u"notify_tidelark_originals"_s), std::optional(false));
    }

    void facilityFailureIsLoggedAndKeepsTheSwitches()
    {
        LogCapture log;
        Fixture f;
        // Makes both scheduling and cancelling fail in the fake, so the two error messages below
        // can be checked in turn.
        f.notifier.failure = u"no D-Bus session bus: not connected"_s;
        f.service.initialize(u"en"_s);
        QVERIFY(f.service.isReady());
        QVERIFY(
            log.contains(u"❌ Failed to schedule daily segments notification: no D-Bus session bus: not connected"_s));
        f.service.setMasterEnabled(false);
        // The switch takes its new value even though the cancel that follows from it fails.
        QVERIFY(!f.service.masterEnabled());
        QVERIFY(log.contains(u"❌ Failed to cancel daily segments notification: no D-Bus session bus: not connected"_s));
    }

    void deliveredReminderArmsTheNextMorning()
    {
        Fixture f(QByteArrayLiteral("Europe/Kyiv"), at("Europe/Kyiv", {2025, 3, 7}, {5, 0}));
        f.service.initialize(u"uk"_s);
        QCOMPARE(f.reminder()->when, at("Europe/Kyiv", {2025, 3, 7}, {6, 0}));
        // The clock stands at exactly 06:00 at the moment of delivery, as it would in a real run.
        f.scheduler.setNow(at("Europe/Kyiv", {2025, 3, 7}, {6, 0}));
        f.notifier.fire(kId);
        QVERIFY(f.reminder());
        // Here 06:00 on the dot must give the next day, whereas a fresh initialize() at the same
        // instant gives today. Without that difference the delivered reminder would be due again
        // at once.
        QCOMPARE(f.reminder()->when, at("Europe/Kyiv", {2025, 3, 8}, {6, 0}));
        QCOMPARE(f.reminder()->title, u"Щоденні сегменти вже зібрані"_s);

        // Switched off in the meantime: nothing is armed after the last one.
        f.service.setDailySegmentsEnabled(false);
        // Fires after the reminder was switched off, like a delivery that arrives late; the
        // service must check the switches before arming another.
        f.notifier.fire(kId);
        QVERIFY(!f.reminder());
    }
};

QTEST_GUILESS_MAIN(TestNotificationService)
#include "tst_notificationservice.moc"
