#include "relativetime.h"

#include "core/scheduler.h"
#include "recordparsing.h"

using namespace Qt::StringLiterals;

namespace {

enum class Unit { Minutes, Hours, Days };

QString phrase(const QString &key, qint64 n, Unit unit)
{
    const QString number = QString::number(n);
    if (key == u"uk") {
        switch (unit) {
        case Unit::Minutes: return number + u"хв тому"_s;
        case Unit::Hours: return number + u"год тому"_s;
        case Unit::Days: return number + u"дн тому"_s;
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

} // namespace

QString relativeTime(const std::optional<QDateTime> &time, const QString &language, const QDateTime &now)
{
    if (!time || !time->isValid())
        return {};
    const QString key = languageKey(language);
    // Elapsed real time, so a daylight-saving change in between does not shift the count.
    const qint64 elapsedMs = time->toLocalTime().msecsTo(now.toLocalTime());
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

QString relativeTime(const std::optional<QDateTime> &time, const QString &language)
{
    return relativeTime(time, language, Scheduler::instance().now());
}
