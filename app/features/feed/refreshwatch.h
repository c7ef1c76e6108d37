#pragma once

#include "core/scheduler.h"

#include <QMetaObject>
#include <QObject>

#include <chrono>
#include <functional>

class BlocBase;

/// Pull-to-refresh's busy flag, shared by the feed and the originals: busy from the refresh
/// until the controller publishes an answer, says its refresh settled (an answer equal to the
/// list shown publishes nothing), or fifteen seconds pass.
class RefreshWatch : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kLimit{15000};

    using QObject::QObject;
    ~RefreshWatch() override;

    [[nodiscard]] bool running() const { return m_running; }

    /// Starts watching bloc, subscribed before the caller sends its refresh so no answer is
    /// missed: answered() is asked after every published state. settled is one of bloc's
    /// signals. False, and nothing changes, while a watch runs.
    template<typename Bloc, typename Signal>
    bool start(Bloc *bloc, std::function<bool()> answered, Signal settled)
    {
        if (m_running || !bloc)
            return false;
        begin(bloc, std::move(answered));
        m_settled = connect(bloc, settled, this, &RefreshWatch::finish);
        return true;
    }
    /// Ends the watch (also when none runs).
    void finish();

Q_SIGNALS:
    void runningChanged();

private:
    void begin(BlocBase *bloc, std::function<bool()> answered);

    bool m_running = false;
    QMetaObject::Connection m_states;
    QMetaObject::Connection m_settled;
    TimerHandle m_limit;
};
