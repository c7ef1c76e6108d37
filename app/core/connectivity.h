#pragma once

#include "core/scheduler.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>

class QJSEngine;
class QQmlEngine;

/// Whether the backend answers. The client reports each request: one that could not reach
/// the backend makes the run offline (one notice, not one per request), and a probe asks
/// again after 2 s, 4 s, 8 s ... up to a minute apart until the backend answers. Any answer,
/// the probe's or an ordinary request's, makes the run online again and fires restored()
/// once, so controllers send what they kept and load again.
class Connectivity : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool offline READ offline NOTIFY offlineChanged)
public:
    /// True when the backend answered.
    using Probe = std::function<QCoro::Task<bool>()>;

    static constexpr std::chrono::milliseconds kFirstRetry = std::chrono::seconds(2);
    static constexpr std::chrono::milliseconds kLongestRetry = std::chrono::seconds(60);

    /// Without a scheduler the run's is used at each wait.
    explicit Connectivity(Probe probe, Scheduler *scheduler = nullptr, QObject *parent = nullptr);

    static Connectivity *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    [[nodiscard]] bool offline() const { return m_offline; }
    /// The wait before the next probe while offline.
    [[nodiscard]] std::chrono::milliseconds retryDelay() const;

    /// A request could not reach the backend (refused, unreachable, timed out).
    void reportUnreachable(const QString &why);
    /// The backend answered a request, whatever the answer said.
    void reportAnswered();

Q_SIGNALS:
    void offlineChanged();
    void restored();

private:
    void scheduleProbe();
    QCoro::Task<> probe(quint64 outage);
    Scheduler &scheduler() const;

    Probe m_probe;
    Scheduler *m_scheduler;
    bool m_offline = false;
    int m_failedProbes = 0;
    // Bumped when the run comes back online: a probe of an earlier outage changes nothing.
    quint64 m_outage = 0;
    TimerHandle m_retry;
};
