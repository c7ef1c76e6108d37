#pragma once

#include "core/preferencestore.h"
#include "core/scheduler.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

/// The calendar-day text and the start-up housekeeping of the daily cache directory.
class AppStorage
{
public:
    static constexpr auto kTag = u"[AppStorage] ";

    /// cacheDir is the application's cache directory ("daily_digest" lives under it);
    /// tempDir the system's temporary directory (for the legacy cache).
    AppStorage(PreferenceStore &store, Scheduler &clock, QString cacheDir, QString tempDir);

    /// The local date as "2025-03-07"; now when no date is given.
    [[nodiscard]] QString calendarDay(const std::optional<QDateTime> &date = std::nullopt) const;
    [[nodiscard]] static QString calendarDayOf(const QDateTime &date);

    /// Empties "daily_digest" when its ".day" marker names an earlier day, writes today's
    /// marker when there is none, and removes the legacy temporary cache. Never throws;
    /// failures are logged.
    void purgeStaleDailyCache();

    [[nodiscard]] QString dailyDigestDir() const;

private:
    void purge();

    PreferenceStore &m_store;
    Scheduler &m_clock;
    QString m_cacheDir;
    QString m_tempDir;
    QString m_purgedDir;
    QString m_purgedDay;
};
