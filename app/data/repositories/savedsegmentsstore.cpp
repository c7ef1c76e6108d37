/*
 * Stores a user's saved segments as a list of JSON strings under a key built from the user id.
 * Both save() and remove() load the list, change it in memory and write it back whole. The user id
 * and the time are asked for afresh on each call, so a change of user needs no reset here.
 */
#include "savedsegmentsstore.h"
#include "main/approot.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

SavedSegmentsStore::SavedSegmentsStore(PreferenceStore &store, const UserIdProvider &users, Scheduler &clock)
    : m_store(store)
    , m_users(&users)
    , m_clock(clock)
{
}

void SavedSegmentsStore::setUserIdProvider(const UserIdProvider &users)
{
    // Only the address is kept, and the next call already uses the new provider.
    m_users = &users;
}

QString SavedSegmentsStore::keyFor(const QString &userId) const
{
    return QString::fromLatin1(kKeyPrefix) + userId;
}

QList<DailySegment> SavedSegmentsStore::load() const
{
    const QString userId = m_users->currentUserId();
    if (userId.isEmpty())
        return {};
    const QStringList entries = m_store.getStringList(keyFor(userId)).value_or(QStringList());
    const QDateTime now = m_clock.now();
    // One cutoff serves the whole list: at noon on 20 March, an entry saved before noon on 6 March
    // is skipped, while one saved exactly then stays.
    const QDateTime oldestKept = now.addSecs(-kKeepSeconds);
    QList<DailySegment> out;
    out.reserve(entries.size());
    for (const QString &entry : entries) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(entry.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject())
            continue;
        DailySegment segment = DailySegment::fromMap(doc.object(), now);
        if (segment.id().isEmpty())
            continue;
        // A segment without a saving time passes this check and does not expire.
        if (segment.savedAt() && *segment.savedAt() < oldestKept)
            continue;
        out.append(std::move(segment));
    }
    return out;
}

void SavedSegmentsStore::save(const DailySegment &segment)
{
    const QString userId = m_users->currentUserId();
    if (userId.isEmpty() || segment.id().isEmpty())
        return;
    QList<DailySegment> segments = load();
    for (const DailySegment &kept : segments) {
        // Returning before write() also leaves skipped entries in storage until a later write.
        if (kept.id() == segment.id())
            return;
    }
    segments.prepend(segment.copyWith(m_clock.now()));
    write(userId, segments);
}

void SavedSegmentsStore::remove(const QString &segmentId)
{
    const QString userId = m_users->currentUserId();
    if (userId.isEmpty() || segmentId.isEmpty())
        return;
    QList<DailySegment> segments = load();
    segments.removeIf([&](const DailySegment &s) { return s.id() == segmentId; });
    // The list is written even when no id matched, which still clears out the entries load()
    // skipped.
    write(userId, segments);
}

void SavedSegmentsStore::replaceAll(const QList<DailySegment> &segments)
{
    const QString userId = m_users->currentUserId();
    // Nothing is filtered or stamped here, so the caller's saving times decide when load() starts
    // to skip each entry.
    if (!userId.isEmpty())
        write(userId, segments);
}

void SavedSegmentsStore::write(const QString &userId, const QList<DailySegment> &segments)
{
    QStringList entries;
    entries.reserve(segments.size());
    for (const DailySegment &segment : segments)
        entries.append(QString::fromUtf8(QJsonDocument(segment.toJson()).toJson(QJsonDocument::Compact)));
    m_store.setStringList(keyFor(userId), entries);
}
