#include "relativetime.h"

#include "core/scheduler.h"
#include "main/approot.h"
#include "recordparsing.h"

using namespace Qt::StringLiterals;

namespace {

enum class Unit { Minutes, Hours, Days };

QString phrase(const QString &key, qint64 n, Unit unit)
{
    const QString number = QString::number(n);
    // Ukrainian writes a space between the number and its abbreviated unit.
    if (key == u"uk") {
        switch (unit) {
        case Unit::Minutes: return number + u" хв тому"_s;
        case Unit::Hours: return number + u" год тому"_s;
        case Unit::Days: return number + u" дн тому"_s;
        }
    }
    if (key == u"es") {
        switch (unit) {
        case Unit::Minutes: return u"hace "_s + number + u'm';
        case Unit::Hours: return u"hace "_s + number + u'h';
        case Unit::Days: return u"hace "_s + number + u'd';
        }
    }
    switch (unit) {
    case Unit::Minutes: return number + u"m ago"_s;
    case Unit::Hours: return number + u"h ago"_s;
    case Unit::Days: return number + u"d ago"_s;
    }
    return {};
}

QString relativeTimeAt(const QDateTime &time, const QString &language, qint64 nowMs)
{
    const QString key = languageKey(language);
    // The difference of the two instants equals local minus local, needs no time-zone lookup,
    // and a daylight-saving change in between does not shift the count.
    const qint64 elapsedMs = nowMs - time.toMSecsSinceEpoch();
    constexpr qint64 minute = 60'000;
    constexpr qint64 hour = 60 * minute;
    constexpr qint64 day = 24 * hour;
    if (elapsedMs < minute) {
        if (key == u"uk")
            return u"щойно"_s;
        if (key == u"es")
            return u"ahora"_s;
        return u"just now"_s;
    }
    if (elapsedMs < hour)
        return phrase(key, elapsedMs / minute, Unit::Minutes);
    if (elapsedMs < day)
        return phrase(key, elapsedMs / hour, Unit::Hours);
    return phrase(key, elapsedMs / day, Unit::Days);
}

// Local-time arithmetic in Qt 6.4 asks the C library for the zone on every call (a stat of
// /etc/localtime each time), which dominated building a feed. On the real clock only the
// instant is needed, and that is cheap to read.
qint64 currentEpochMs()
{
    Scheduler &clock = AppRoot::current().scheduler();
    if (dynamic_cast<QtScheduler *>(&clock))
        return QDateTime::currentMSecsSinceEpoch();
    return clock.now().toMSecsSinceEpoch();
}

} // namespace

QString relativeTime(const std::optional<QDateTime> &time, const QString &language, const QDateTime &now)
{
    if (!time || !time->isValid())
        return {};
    return relativeTimeAt(*time, language, now.toMSecsSinceEpoch());
}

QString relativeTime(const std::optional<QDateTime> &time, const QString &language)
{
    if (!time || !time->isValid())
        return {};
    return relativeTimeAt(*time, language, currentEpochMs());
}
