/*
 * Keeps one offline flag from request reports and timed probes. reportUnreachable() sets it and
 * starts a chain in which scheduleProbe() and probe() call each other; an answer from either side
 * ends in reportAnswered(), which clears it and cancels the timer. m_outage numbers the offline
 * periods, so a probe that outlives its own stops without effect.
 */
#include "connectivity.h"

#include "core/handlerscope.h"
#include "core/logging.h"
#include "main/approot.h"

#include <QJSEngine>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
constexpr auto kTag = u"[Connectivity] ";
}

Connectivity::Connectivity(Probe probe, Scheduler *scheduler, QObject *parent)
    : QObject(parent)
    , m_probe(std::move(probe))
    , m_scheduler(scheduler)
{
}

Connectivity *Connectivity::create(QQmlEngine *, QJSEngine *)
{
    Connectivity *self = &AppRoot::current().get<Connectivity>();
    QJSEngine::setObjectOwnership(self, QJSEngine::CppOwnership);
    return self;
}

Scheduler &Connectivity::scheduler() const
{
    return m_scheduler ? *m_scheduler : AppRoot::current().scheduler();
}

// Doubles once per failed probe: 0 failures give 2 s, 4 give 32 s, and 5 reach 64 s, cut to 60 s.
// The loop stops at the cap, so a long outage cannot overflow the delay.
std::chrono::milliseconds Connectivity::retryDelay() const
{
    auto delay = kFirstRetry;
    for (int i = 0; i < m_failedProbes && delay < kLongestRetry; ++i)
        delay *= 2;
    return std::min(delay, kLongestRetry);
}

void Connectivity::reportUnreachable(const QString &why)
{
    if (m_offline)
        return; // the probes already run
    m_offline = true;
    m_failedProbes = 0;
    logTagged(kTag, u"Backend unreachable, working offline: "_s + why);
    Q_EMIT offlineChanged();
    scheduleProbe();
}

void Connectivity::reportAnswered()
{
    if (!m_offline)
        return;
    m_offline = false;
    ++m_outage;
    m_retry.cancel();
    logTagged(kTag, u"Backend reachable again"_s);
    Q_EMIT offlineChanged();
    Q_EMIT restored();
}

void Connectivity::scheduleProbe()
{
    m_retry.cancel();
    const quint64 outage = m_outage;
    m_retry = scheduler().singleShot(retryDelay(), this, [this, outage] { ::start(probe(outage)); });
}

QCoro::Task<> Connectivity::probe(quint64 outage)
{
    const HandlerScope live(*this, &m_outage);
    bool answered = false;
    // A probe that throws counts as unanswered. HandlerCancelled is no std::exception, so a stale
    // scope unwinds past this catch.
    try {
        answered = co_await live(m_probe());
    } catch (const std::exception &) {
        answered = false;
    }
    if (outage != m_outage || !m_offline)
        co_return; // an ordinary request got through meanwhile
    if (answered) {
        reportAnswered();
        co_return;
    }
    ++m_failedProbes;
    scheduleProbe();
}
