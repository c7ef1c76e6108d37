#pragma once

#include "core/preferencestore.h"

#include <QSet>
#include <QString>

/// A set of ids kept under one preference key as a list of texts: loaded once per run,
/// written through on every change. Shared by the listened and read trackers.
class PersistedIdSet
{
public:
    PersistedIdSet(PreferenceStore &store, QString key);

    /// Reads the key the first time; true when this call did the load.
    bool ensureLoaded();
    [[nodiscard]] bool isLoaded() const { return m_loaded; }
    [[nodiscard]] bool contains(const QString &id) const { return !id.isEmpty() && m_ids.contains(id); }
    [[nodiscard]] const QSet<QString> &ids() const { return m_ids; }
    /// Loads if needed, then adds id and writes the whole set; false when id is empty or
    /// already there. Throws PreferenceStoreError when the write fails (nothing changes then).
    bool insert(const QString &id);

private:
    PreferenceStore &m_store;
    QString m_key;
    QSet<QString> m_ids;
    bool m_loaded = false;
};
