#pragma once

#include "core/preferencestore.h"
#include "core/scheduler.h"
#include "data/models/dailysegment.h"
#include "useridprovider.h"

#include <QList>
#include <QString>

/// The daily segments the signed-in user saved, newest saving first, kept 14 days, under
/// "saved_daily_segments_" + user id.
///
/// Every call reads, changes and writes the whole list synchronously on the UI thread (the
/// preference store opens synchronously), so save() and remove() always run one after
/// another and no saving or removal can be lost. Keep them free of waiting points.
class SavedSegmentsStore
{
public:
    static constexpr auto kKeyPrefix = "saved_daily_segments_";
    static constexpr qint64 kKeepSeconds = 14 * 24 * 60 * 60;

    SavedSegmentsStore(PreferenceStore &store, const UserIdProvider &users, Scheduler &clock);
    /// The provider must outlive this store (or be replaced before it dies).
    void setUserIdProvider(const UserIdProvider &users);

    /// The current user's saved segments; corrupt, id-less and expired entries are skipped
    /// (and dropped from storage at the next write). Empty when signed out.
    [[nodiscard]] QList<DailySegment> load() const;
    /// Adds the segment, saved now, in front; nothing when signed out, the id is empty or it
    /// is saved already (the first saving time stays). Throws PreferenceStoreError on a failed write.
    void save(const DailySegment &segment);
    /// Drops every entry with the id; nothing when signed out or the id is empty.
    void remove(const QString &segmentId);
    /// Replaces the current user's whole list (kept in the order given, newest saving first
    /// expected); nothing when signed out. Throws PreferenceStoreError on a failed write.
    void replaceAll(const QList<DailySegment> &segments);

private:
    [[nodiscard]] QString keyFor(const QString &userId) const;
    void write(const QString &userId, const QList<DailySegment> &segments);

    PreferenceStore &m_store;
    const UserIdProvider *m_users;
    Scheduler &m_clock;
};
