/*
 * Limits how many requests a client may make per bucket within a fixed time window. Rules are set
 * per bucket, and one lookup finds or restarts the client's window for the three public calls. Use
 * either the combined check and count, or the separate pair when only failures should count.
 */
#include "ratelimiter.h"

#include <QDateTime>

namespace tidelark::backend {

RateLimiter::RateLimiter(Clock clock)
    : m_clock(std::move(clock))
{
    if (!m_clock)
        m_clock = [] { return QDateTime::currentMSecsSinceEpoch(); };
}

void RateLimiter::setLimit(const QString &bucket, int limit, qint64 windowMs)
{
    m_rules.insert(bucket, Rule{limit, windowMs});
}

RateLimiter::Window *RateLimiter::window(const QString &bucket, const QString &client)
{
    // An unknown bucket yields a default rule with limit 0, so it is treated as unlimited, like a
    // disabled one.
    const Rule rule = m_rules.value(bucket);
    if (rule.limit <= 0 || rule.windowMs <= 0)
        return nullptr;
    const qint64 now = m_clock();
    // Keys include typed addresses: windows that ran out are dropped so the table stays small.
    if (m_windows.size() > 10000) {
        // A stored window does not carry its rule, so the longest one decides what is surely over.
        // This has to run before the reference below is taken, because removal can invalidate it.
        qint64 longest = 0;
        for (const Rule &r : std::as_const(m_rules))
            longest = qMax(longest, r.windowMs);
        m_windows.removeIf([&](const auto &it) { return now - it.value().start >= longest; });
    }
    Window &w = m_windows[bucket + QLatin1Char('\n') + client];
    if (now - w.start >= rule.windowMs) {
        w.start = now;
        w.count = 0;
    }
    return &w;
}

bool RateLimiter::allow(const QString &bucket, const QString &client)
{
    Window *w = window(bucket, client);
    if (!w)
        return true;
    // A refused request is not counted. With limit 3 and a 60000 ms window begun at 1000, the
    // fourth call is refused until 61000.
    if (w->count >= m_rules.value(bucket).limit)
        return false;
    ++w->count;
    return true;
}

bool RateLimiter::exceeded(const QString &bucket, const QString &client)
{
    const Window *w = window(bucket, client);
    return w && w->count >= m_rules.value(bucket).limit;
}

void RateLimiter::count(const QString &bucket, const QString &client)
{
    if (Window *w = window(bucket, client))
        ++w->count;
}

} // namespace tidelark::backend
