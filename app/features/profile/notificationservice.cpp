/*
 * Keeps one daily reminder pending at the notifier, in line with the stored switches. Loading
 * happens on first use through ensureReady; a switch setter then updates its member, stores it,
 * signals and, where the reminder depends on it, reschedules or cancels. The notifier shows a
 * reminder once, so onDelivered arms the next one in the language that schedule remembered.
 * Failures of the notifier, the time zone or the texts are caught and logged, so the switches
 * remain usable.
 */
#include "features/profile/notificationservice.h"

#include "core/errortext.h"
#include "core/logging.h"
#include "l10n/applocalizations.h"
#include "main/approot.h"

#include <QJSEngine>

using namespace Qt::StringLiterals;

namespace {
constexpr auto logTag = u"[Notifications] ";
// The stored choices live under these keys; renaming one would make its switch fall back to on.
const QString kMaster = u"notifications_master_enabled"_s;
const QString kDailySegments = u"notify_daily_segments"_s;
const QString kSuperHotNews = u"notify_super_hot_news"_s;
const QString kOriginals = u"notify_tidelark_originals"_s;
const QString kAppLanguage = u"app_language"_s;

const QString kEnglishTitle = u"Today's Segments Are Ready"_s;
const QString kEnglishBody =
    u"Fresh cultural traditions, horoscopes, and historical milestones are live. Add them to your personal radio!"_s;

} // namespace

NotificationService::NotificationService(PreferenceStore &store, LocalNotifier &notifier, Scheduler &scheduler,
                                         ZoneNameSource zoneName, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_notifier(notifier)
    , m_scheduler(scheduler)
    , m_zoneName(std::move(zoneName))
{
    connect(&m_notifier, &LocalNotifier::delivered, this, &NotificationService::onDelivered);
}

NotificationService *NotificationService::create(QQmlEngine *, QJSEngine *)
{
    NotificationService *service = &AppRoot::current().get<NotificationService>();
    // The composition root owns the service; without this the QML engine could delete it.
    QJSEngine::setObjectOwnership(service, QJSEngine::CppOwnership);
    return service;
}

void NotificationService::initialize(std::optional<QString> languageCode)
{
    if (!m_ready) {
        try {
            const QByteArray name = m_zoneName ? m_zoneName() : QByteArray();
            // An absent name and an unknown one both throw into the catch below, which settles on
            // UTC.
            if (name.isEmpty())
                throw std::runtime_error("the machine has no time-zone name");
            const QTimeZone zone(name);
            if (!zone.isValid())
                throw std::runtime_error("unknown time zone " + name.toStdString());
            m_zone = zone;
        } catch (const std::exception &error) {
            m_zone = QTimeZone::utc();
            logTagged(logTag, u"timezone fallback UTC: "_s + failureText(error));
        }
        try {
            m_notifier.initialize();
        } catch (const std::exception &error) {
            // Scheduling reports the same fault again with its own line; the switches still load.
            logTagged(logTag, u"notifier initialisation failed: "_s + failureText(error));
        }
        // A switch that was never stored counts as on.
        m_masterEnabled = m_store.getBool(kMaster).value_or(true);
        m_dailySegmentsEnabled = m_store.getBool(kDailySegments).value_or(true);
        m_superHotNewsEnabled = m_store.getBool(kSuperHotNews).value_or(true);
        m_originalsEnabled = m_store.getBool(kOriginals).value_or(true);
        checkSystemPermission();
        // Set before the signal and before the schedule is applied: listeners of that signal see a
        // ready service, and applyScheduledNotifications does not come back here.
        m_ready = true;
        Q_EMIT changed();
        logLine(u"✅ NotificationService initialized"_s);
    }
    // Outside the one-time block, so a later call with a language still reschedules.
    if (languageCode)
        applyScheduledNotifications(*languageCode);
}

void NotificationService::ensureReady()
{
    if (!m_ready)
        initialize();
}

void NotificationService::applyScheduledNotifications(const QString &languageCode)
{
    // initialize calls back with m_ready set, so this detour is taken once and the schedule is
    // applied there.
    if (!m_ready) {
        initialize(languageCode);
        return;
    }
    if (m_masterEnabled && m_dailySegmentsEnabled)
        scheduleDailySegmentsNotification(languageCode);
    else
        cancelDailySegmentsNotification();
}

void NotificationService::scheduleDailySegmentsNotification(const QString &languageCode)
{
    schedule(languageCode, m_scheduler.now());
}

QDateTime NotificationService::nextReminderTime(const QDateTime &now, const QTimeZone &zone)
{
    // With now at 05:30 UTC and a zone two hours ahead, local time is 07:30, today's 06:00 has
    // passed and tomorrow's is returned; at exactly 06:00 today's is kept.
    const QDateTime localNow = now.toTimeZone(zone);
    QDateTime candidate(localNow.date(), QTime(6, 0), zone);
    // Elapsed seconds, not a calendar day: across a clock change the reminder moves by an hour.
    if (candidate < localNow)
        candidate = candidate.addSecs(86400);
    // When clocks go forward overnight, 06:00 plus 86400 seconds reads 07:00; the delivery that
    // follows computes from the date anew and returns to 06:00.
    return candidate;
}

void NotificationService::schedule(const QString &languageCode, const QDateTime &reference)
{
    try {
        ensureReady();
        // Callers can reach this with a switch off, so both are checked here and a pending
        // reminder is removed.
        if (!m_masterEnabled || !m_dailySegmentsEnabled) {
            cancelDailySegmentsNotification();
            return;
        }
        // Kept when the localized texts fail to load, so the reminder is still scheduled.
        QString title = kEnglishTitle;
        QString body = kEnglishBody;
        try {
            const AppLocalizations &texts = AppLocalizationsDelegate::load(localeFromLanguageCode(languageCode));
            title = texts.dailySegmentsNotificationTitle();
            body = texts.dailySegmentsNotificationBody();
        } catch (const std::exception &error) {
            logTagged(logTag, u"l10n load failed, using English: "_s + failureText(error));
        }
        const QDateTime when = nextReminderTime(reference, m_zone);
        // Removes the earlier reminder under this id first, so a new language or time replaces it.
        m_notifier.cancel(dailySegmentsNotificationId);
        m_notifier.scheduleOnce(dailySegmentsNotificationId, when, title, body);
        // Remembered once scheduling succeeded, because a delivery reports an id but no language.
        m_scheduledLanguage = languageCode;
        logTagged(logTag, u"Daily segments reminder set for "_s + when.toString(Qt::ISODate) + u" ("_s
                              + languageCode.toLower() + u")"_s);
    } catch (const std::exception &error) {
        logLine(u"❌ Failed to schedule daily segments notification: "_s + failureText(error));
    }
}

void NotificationService::cancelDailySegmentsNotification()
{
    try {
        ensureReady();
        m_notifier.cancel(dailySegmentsNotificationId);
        logTagged(logTag, u"Daily segments reminder cancelled"_s);
    } catch (const std::exception &error) {
        logLine(u"❌ Failed to cancel daily segments notification: "_s + failureText(error));
    }
}

void NotificationService::onDelivered(int id)
{
    // A reminder delivered after a switch went off is not renewed. Otherwise a delivery at
    // 05:59:59 gives the reference 06:00:59, past today's 06:00, so tomorrow's is chosen.
    if (id != dailySegmentsNotificationId || !m_masterEnabled || !m_dailySegmentsEnabled)
        return;
    // The facility shows a reminder once; arm the next morning's. Computed from a minute on,
    // so a timer that fired on the dot (or a hair early) cannot pick the same 06:00 again.
    schedule(m_scheduledLanguage, m_scheduler.now().addSecs(60));
}

QString NotificationService::currentLanguage() const
{
    // The switch setters receive no language, so they schedule in the stored one, or in English
    // when none is stored.
    return m_store.getString(kAppLanguage).value_or(u"en"_s);
}

void NotificationService::store(const QString &key, bool value)
{
    try {
        m_store.setBool(key, value);
    } catch (const std::exception &error) {
        // The switch keeps the value the user set for this run.
        logTagged(logTag, u"could not store "_s + key + u": "_s + failureText(error));
    }
}

void NotificationService::setMasterEnabled(bool enabled)
{
    // Must come before the assignment: a first load reads the stored switches and would overwrite
    // the new value.
    ensureReady();
    m_masterEnabled = enabled;
    store(kMaster, enabled);
    Q_EMIT changed();
    if (enabled) {
        // A refusal is just logged; the switch and the schedule go ahead regardless.
        if (!requestSystemPermission())
            logTagged(logTag, u"System permission denied; in-app pref kept on"_s);
        if (m_dailySegmentsEnabled)
            scheduleDailySegmentsNotification(currentLanguage());
    } else {
        cancelDailySegmentsNotification();
    }
}

void NotificationService::setDailySegmentsEnabled(bool enabled)
{
    ensureReady();
    m_dailySegmentsEnabled = enabled;
    store(kDailySegments, enabled);
    Q_EMIT changed();
    // Turning the daily switch on while the master is off ends in a cancel; the stored choice
    // takes effect once the master is turned on.
    if (m_masterEnabled && enabled)
        scheduleDailySegmentsNotification(currentLanguage());
    else
        cancelDailySegmentsNotification();
}

void NotificationService::setSuperHotNewsEnabled(bool enabled)
{
    ensureReady();
    m_superHotNewsEnabled = enabled;
    store(kSuperHotNews, enabled);
    // No rescheduling follows, because the reminder depends on the master and daily switches
    // alone.
    Q_EMIT changed();
}

void NotificationService::setTidelarkOriginalsEnabled(bool enabled)
{
    ensureReady();
    m_originalsEnabled = enabled;
    store(kOriginals, enabled);
    Q_EMIT changed();
}

bool NotificationService::checkSystemPermission()
{
    m_systemPermissionGranted = true;
    Q_EMIT changed();
    return true;
}

bool NotificationService::requestSystemPermission()
{
    return checkSystemPermission();
}
