#include "persistedidset.h"

PersistedIdSet::PersistedIdSet(PreferenceStore &store, QString key)
    : m_store(store)
    , m_key(std::move(key))
{
}

bool PersistedIdSet::ensureLoaded()
{
    if (m_loaded)
        return false;
    const QStringList stored = m_store.getStringList(m_key).value_or(QStringList());
    m_ids = QSet<QString>(stored.cbegin(), stored.cend());
    m_loaded = true;
    return true;
}

bool PersistedIdSet::insert(const QString &id)
{
    if (id.isEmpty())
        return false;
    ensureLoaded();
    if (m_ids.contains(id))
        return false;
    QSet<QString> next = m_ids;
    next.insert(id);
    QStringList list(next.cbegin(), next.cend());
    // Sorted so the stored text does not churn with hash order.
    list.sort();
    // Written before it is put in place: a failed write leaves memory and disk agreeing.
    m_store.setStringList(m_key, list);
    m_ids = std::move(next);
    return true;
}
