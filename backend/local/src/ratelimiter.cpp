#include "ratelimiter.h"

#include <QDateTime>

namespace tidelark::backend {

RateLimiter::RateLimiter(Clock clock) : m_clock(std::move(clock))
{
    if (!m_clock)
        m_clock = [] { return QDateTime::currentMSecsSinceEpoch(); };
}

void RateLimiter::setLimit(const QString &bucket, int limit, qint64 windowMs)
{
    m_rules.insert(bucket, Rule{limit, windowMs});
}

bool RateLimiter::allow(const QString &bucket, const QString &client)
{
    const Rule rule = m_rules.value(bucket);
    if (rule.limit <= 0 || rule.windowMs <= 0)
        return true;
    const qint64 now = m_clock();
    Window &w = m_windows[bucket + QLatin1Char('\n') + client];
    if (now - w.start >= rule.windowMs) {
        w.start = now;
        w.count = 0;
    }
    if (w.count >= rule.limit)
        return false;
    ++w.count;
    return true;
}

} // namespace tidelark::backend
