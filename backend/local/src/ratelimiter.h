#pragma once

#include <QHash>
#include <QString>

#include <functional>

namespace tidelark::backend {

// Fixed-window counters per (bucket, client). The clock is injectable so tests need no sleeps.
class RateLimiter
{
public:
    using Clock = std::function<qint64()>; // milliseconds

    explicit RateLimiter(Clock clock = {});

    // limit <= 0 disables the bucket.
    void setLimit(const QString &bucket, int limit, qint64 windowMs);
    // Counts the request; false when the client is over the bucket's limit.
    bool allow(const QString &bucket, const QString &client);
    // For limits on failures: whether the client is already over, and counting one more.
    bool exceeded(const QString &bucket, const QString &client);
    void count(const QString &bucket, const QString &client);

private:
    struct Window;
    Window *window(const QString &bucket, const QString &client);
    struct Rule
    {
        int limit = 0;
        qint64 windowMs = 0;
    };
    struct Window
    {
        qint64 start = 0;
        int count = 0;
    };
    Clock m_clock;
    QHash<QString, Rule> m_rules;
    QHash<QString, Window> m_windows;
};

} // namespace tidelark::backend
