#pragma once

#include "core/preferencestore.h"
#include "persistedidset.h"

#include <QObject>
#include <QSet>

/// The articles the user opened, per machine, kept under "article_read_ids". Synchronous and
/// UI-thread only, like ArticleListenProgress.
class ArticleReadTracker : public QObject
{
    Q_OBJECT
public:
    static constexpr auto kKey = "article_read_ids";

    explicit ArticleReadTracker(PreferenceStore &store, QObject *parent = nullptr);

    void ensureLoaded();
    /// Against the set in place now; false for an empty id.
    [[nodiscard]] bool isRead(const QString &articleId) const;
    void mark(const QString &articleId);
    [[nodiscard]] QSet<QString> readIds() const;

Q_SIGNALS:
    /// Every time a new set is put in place (the first load included).
    void readIdsChanged(const QSet<QString> &ids);

private:
    PersistedIdSet m_ids;
};
