/*
 * Turns dates into local calendar-day text and uses that text to decide when the digest directory
 * must be emptied. The public purge call wraps purge(), which compares the day in a marker file
 * with today, clears the directory if they differ, then writes a marker and removes the legacy
 * cache. The day and directory of the last completed run are remembered in the object, so repeated
 * calls on one day return early.
 */
#include "appstorage.h"

#include "core/errortext.h"
#include "core/logging.h"
#include "data/models/recordparsing.h"
#include "main/approot.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <exception>

using namespace Qt::StringLiterals;

namespace {
const QString kDailyDigest = u"daily_digest"_s;
const QString kMarker = u".day"_s;
const QString kLegacyCache = u"zeziridodu_cache"_s;

void log(const QString &message)
{
    logTagged(AppStorage::kTag, message);
}
} // namespace

AppStorage::AppStorage(PreferenceStore &store, Scheduler &clock, QString cacheDir, QString tempDir)
    : m_store(store)
    , m_clock(clock)
    , m_cacheDir(std::move(cacheDir))
    , m_tempDir(std::move(tempDir))
{
}

QString AppStorage::calendarDayOf(const QDateTime &date)
{
    // Converting to local time first can move the day: 23:30 UTC on 7 March is already 8 March at
    // UTC+2.
    return RecordParsing::dateOnly(date.toLocalTime().date());
}

QString AppStorage::calendarDay(const std::optional<QDateTime> &date) const
{
    return calendarDayOf(date.value_or(m_clock.now()));
}

QString AppStorage::dailyDigestDir() const
{
    return QDir(m_cacheDir).filePath(kDailyDigest);
}

void AppStorage::purgeStaleDailyCache()
{
    // Housekeeping must never stop start-up.
    try {
        purge();
    } catch (const std::exception &e) {
        log(u"purge failed: "_s + failureText(e));
    }
}

void AppStorage::purge()
{
    const QString today = calendarDay();
    const QString dirPath = dailyDigestDir();
    // The existence check lets a directory deleted during the day be created again.
    if (m_purgedDay == today && m_purgedDir == dirPath && QDir(dirPath).exists())
        return;

    if (!QDir().mkpath(dirPath)) {
        log(u"purge failed: cannot create "_s + dirPath);
        return;
    }
    const QString markerPath = QDir(dirPath).filePath(kMarker);
    QString marker;
    {
        // The inner scope closes the marker before the directory is removed, since Windows can
        // refuse to delete an open file.
        QFile file(markerPath);
        if (file.open(QIODevice::ReadOnly))
            marker = QString::fromUtf8(file.readAll()).trimmed();
    }

    // Any different day counts, even a later one after the clock was set back. Without a marker
    // the contents are kept.
    if (!marker.isEmpty() && marker != today) {
        log(u"midnight purge of "_s + kDailyDigest + u" ("_s + marker + u" → "_s + today + u")"_s);
        QDir dir(dirPath);
        if (!dir.removeRecursively())
            log(u"purge failed: could not remove everything in "_s + dirPath);
        // The removal takes the directory itself too, so it must exist again before the marker is
        // written.
        if (!QDir().mkpath(dirPath)) {
            log(u"purge failed: cannot create "_s + dirPath);
            return;
        }
    }

    if (!QFile::exists(markerPath)) {
        // QSaveFile replaces the target only on commit, so an interrupted write leaves no partial
        // marker.
        QSaveFile file(markerPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(today.toUtf8()) < 0 || !file.commit())
            log(u"purge failed: cannot write "_s + markerPath + u": "_s + file.errorString());
    }

    const QString legacy = QDir(m_tempDir).filePath(kLegacyCache);
    if (QFileInfo::exists(legacy)) {
        if (QDir(legacy).removeRecursively())
            log(u"removed legacy zeziridodu_cache"_s);
        else
            log(u"legacy cache cleanup failed: could not remove "_s + legacy);
    }

    // Set last, so a run that returned early because the directory could not be created is tried
    // again on the next call.
    m_purgedDir = dirPath;
    m_purgedDay = today;
}
