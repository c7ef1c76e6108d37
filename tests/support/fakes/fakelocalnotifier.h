/*
 * Keeps notifications in memory instead of handing them to the platform. Scheduling adds to a
 * pending table keyed by id and to a running history, while cancelling and firing take from the
 * table only. The overrides pass one failure check before they touch any record.
 */
#pragma once

#include "platform/desktopnotifier.h"

#include <QHash>
#include <QList>

#include <optional>

/// Records what is scheduled instead of showing it; fire() plays the moment it falls due.
class FakeLocalNotifier final : public LocalNotifier
{
public:
    struct Scheduled
    {
        int id = 0;
        QDateTime when;
        QString title;
        QString body;
    };

    /// When set, every call throws NotificationError with this text.
    std::optional<QString> failure;
    QList<Scheduled> history;
    int cancels = 0;

    void initialize() override { fail(); }
    void scheduleOnce(int id, const QDateTime &when, const QString &title, const QString &body) override
    {
        fail();
        // An id that is already pending has its entry replaced here, while history keeps both.
        m_pending.insert(id, {id, when, title, body});
        history.append({id, when, title, body});
    }
    void cancel(int id) override
    {
        fail();
        ++cancels;
        m_pending.remove(id);
    }

    [[nodiscard]] std::optional<Scheduled> pending(int id) const
    {
        if (!m_pending.contains(id))
            return std::nullopt;
        return m_pending.value(id);
    }
    void fire(int id)
    {
        // Removed before the signal, so a slot that schedules the same id again keeps its new
        // entry.
        m_pending.remove(id);
        Q_EMIT delivered(id);
    }

private:
    void fail() const
    {
        if (failure)
            throw NotificationError(failure->toStdString());
    }
    QHash<int, Scheduled> m_pending;
};
