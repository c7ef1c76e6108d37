#pragma once

#include "core/preferencestore.h"
#include "core/scheduler.h"
#include "platform/desktopnotifier.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimeZone>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QJSEngine;
class QQmlEngine;

/// The listener's notification switches and the one local notification: the daily-segments
/// reminder at 06:00 local time, in the language given. The other two switches are only
/// stored (the backend delivers those pushes); the master switch also governs the reminder.
class NotificationService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isReady READ isReady NOTIFY changed)
    Q_PROPERTY(bool masterEnabled READ masterEnabled WRITE setMasterEnabled NOTIFY changed)
    Q_PROPERTY(bool dailySegmentsEnabled READ dailySegmentsEnabled WRITE setDailySegmentsEnabled NOTIFY changed)
    Q_PROPERTY(bool superHotNewsEnabled READ superHotNewsEnabled WRITE setSuperHotNewsEnabled NOTIFY changed)
    Q_PROPERTY(bool originalsEnabled READ originalsEnabled WRITE setTidelarkOriginalsEnabled NOTIFY changed)
    Q_PROPERTY(bool systemPermissionGranted READ systemPermissionGranted NOTIFY changed)
public:
    /// The reminder's id with the notification facility.
    static constexpr int dailySegmentsNotificationId = 6001;

    using ZoneNameSource = std::function<QByteArray()>;

    /// zoneName gives the machine's time-zone name (the system's by default).
    NotificationService(PreferenceStore &store, LocalNotifier &notifier, Scheduler &scheduler,
                        ZoneNameSource zoneName = &QTimeZone::systemTimeZoneId, QObject *parent = nullptr);

    static NotificationService *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    [[nodiscard]] bool isReady() const { return m_ready; }
    [[nodiscard]] bool masterEnabled() const { return m_masterEnabled; }
    [[nodiscard]] bool dailySegmentsEnabled() const { return m_dailySegmentsEnabled; }
    [[nodiscard]] bool superHotNewsEnabled() const { return m_superHotNewsEnabled; }
    [[nodiscard]] bool originalsEnabled() const { return m_originalsEnabled; }
    [[nodiscard]] bool systemPermissionGranted() const { return m_systemPermissionGranted; }
    /// The zone the reminder is computed in (UTC when the machine's zone is unknown).
    [[nodiscard]] QTimeZone timeZone() const { return m_zone; }

    /// Loads the switches once; with a language code, then applies the schedule in it.
    void initialize(std::optional<QString> languageCode = std::nullopt);
    /// Schedules the reminder when both the master and the daily switch are on, else cancels it.
    Q_INVOKABLE void applyScheduledNotifications(const QString &languageCode);
    Q_INVOKABLE void scheduleDailySegmentsNotification(const QString &languageCode);
    Q_INVOKABLE void cancelDailySegmentsNotification();

    Q_INVOKABLE void setMasterEnabled(bool enabled);
    Q_INVOKABLE void setDailySegmentsEnabled(bool enabled);
    Q_INVOKABLE void setSuperHotNewsEnabled(bool enabled);
    Q_INVOKABLE void setTidelarkOriginalsEnabled(bool enabled);

    /// The desktop has no notification permission to ask for: both report granted.
    Q_INVOKABLE bool checkSystemPermission();
    Q_INVOKABLE bool requestSystemPermission();
    /// The desktop has no application badge.
    Q_INVOKABLE void clearBadgeCount() {}

    /// The next 06:00 in zone at or after now; a 06:00 already past moves 24 hours on.
    [[nodiscard]] static QDateTime nextReminderTime(const QDateTime &now, const QTimeZone &zone);

Q_SIGNALS:
    /// After every change of a switch and every permission check.
    void changed();

private:
    void ensureReady();
    void schedule(const QString &languageCode, const QDateTime &reference);
    [[nodiscard]] QString currentLanguage() const;
    void store(const QString &key, bool value);
    void onDelivered(int id);

    PreferenceStore &m_store;
    LocalNotifier &m_notifier;
    Scheduler &m_scheduler;
    ZoneNameSource m_zoneName;
    QTimeZone m_zone = QTimeZone::utc();
    QString m_scheduledLanguage; // language of the pending reminder, for its next day
    bool m_ready = false;
    bool m_masterEnabled = true;
    bool m_dailySegmentsEnabled = true;
    bool m_superHotNewsEnabled = true;
    bool m_originalsEnabled = true;
    bool m_systemPermissionGranted = true;
};
