/*
 * Turns raw times, volumes, drag distances and animation positions into the values the player
 * controls show. Times arrive as double milliseconds, and most pass through wholeMs, which drops
 * the fraction and turns NaN or infinity into 0. A duration below 1 ms therefore counts as none:
 * the timeline stays at 0, nothing remains and seeking is off. No state is kept between calls, and
 * the speed functions hand over to NarrationSpeed.
 */
#include "playerrules.h"

#include "features/listening/narrationspeed.h"

#include "data/storage/audiosettingsprefs.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

qint64 wholeMs(double ms)
{
    // Converting NaN or infinity to an integer is undefined in C++, so they are caught first.
    return std::isfinite(ms) ? qint64(ms) : 0;
}

QString two(qint64 n)
{
    return QString::number(n).rightJustified(2, u'0');
}

} // namespace

QString PlayerRules::dockTime(double ms)
{
    const qint64 total = std::max<qint64>(0, wholeMs(ms)) / 1000;
    const qint64 h = total / 3600;
    // For 3725000 ms the total is 3725 s: 62 minutes wrap to 2, giving "1:02:05".
    const qint64 m = total / 60 % 60;
    const qint64 s = total % 60;
    if (h > 0)
        return QString::number(h) + u':' + two(m) + u':' + two(s);
    return QString::number(m) + u':' + two(s);
}

QString PlayerRules::playerTime(double ms)
{
    const qint64 total = std::max<qint64>(0, wholeMs(ms)) / 1000;
    return two(total / 60 % 60) + u':' + two(total % 60);
}

bool PlayerRules::previousEnabled(int queuePosition, int queueLength)
{
    return queueLength >= 2 && queuePosition >= 1;
}

bool PlayerRules::nextEnabled(int queuePosition, int queueLength)
{
    // Positions count from 0, so in a queue of 3 the last one with a next item is 1.
    return queueLength >= 2 && queuePosition < queueLength - 1;
}

QString PlayerRules::queueCounter(int queuePosition, int queueLength, bool compact)
{
    if (queueLength < 2)
        return {};
    const QString n = QString::number(queuePosition + 1);
    const QString m = QString::number(queueLength);
    if (compact)
        return QString(n + u'/' + m + QStringLiteral(" • "));
    return QString(n + QStringLiteral(" / ") + m);
}

double PlayerRules::timelineFraction(double positionMs, double durationMs)
{
    const qint64 d = wholeMs(durationMs);
    if (d < 1)
        return 0;
    // d is at least 1 here, which keeps the clamp bounds in order and the divisor above zero.
    // 30000 of 120000 ms gives 0.25; a position past the end gives 1.
    return double(std::clamp(wholeMs(positionMs), qint64(0), d)) / double(d);
}

double PlayerRules::remainingMs(double positionMs, double durationMs)
{
    const qint64 d = wholeMs(durationMs);
    if (d < 1)
        return 0;
    return double(d - std::clamp(wholeMs(positionMs), qint64(0), d));
}

bool PlayerRules::canSeek(bool active, double durationMs)
{
    return active && wholeMs(durationMs) >= 1;
}

double PlayerRules::seekTarget(double fraction, double durationMs)
{
    if (!std::isfinite(fraction))
        return 0;
    return double(std::llround(fraction * double(wholeMs(durationMs))));
}

int PlayerRules::sliderMaximum(double durationMs)
{
    // The minimum of 1 gives even a 500 ms narration a usable slider range and keeps the clamp
    // bounds in sliderValue valid.
    return int(std::max<qint64>(1, wholeMs(durationMs) / 1000));
}

double PlayerRules::sliderValue(double positionMs, double durationMs)
{
    return double(std::clamp<qint64>(wholeMs(positionMs) / 1000, 0, sliderMaximum(durationMs)));
}

double PlayerRules::releasedSeekMs(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0)
        return 0;
    return std::trunc(seconds) * 1000;
}

double PlayerRules::clampMasterVolume(double volume)
{
    // Comparisons with NaN are false, so clamp would let it through; it becomes full volume
    // instead.
    return std::isfinite(volume) ? std::clamp(volume, 0.0, 1.0) : 1.0;
}

double PlayerRules::clampBackgroundVolume(double volume)
{
    if (!std::isfinite(volume))
        return AudioSettingsPrefs::kDefaultVolume;
    return std::clamp(volume, AudioSettingsPrefs::kMinVolume, AudioSettingsPrefs::kMaxVolume);
}

double PlayerRules::dragOffset(double previous, double delta)
{
    // An upward drag at the top is ignored; clamping to zero does exactly that.
    return std::clamp(previous + delta, 0.0, kMaxDragOffset);
}

double PlayerRules::dragOpacity(double offset)
{
    // An offset of 120 gives 0.75. The floor of 0.45 is reached at 264, before the drag limit.
    return std::clamp(1.0 - offset / 480.0, 0.45, 1.0);
}

bool PlayerRules::dismissesOnRelease(double offset, double downwardVelocity)
{
    // Either is enough, so a short but fast flick dismisses too.
    return offset > kDismissOffset || downwardVelocity > kDismissVelocity;
}

double PlayerRules::equaliserBar(double base, int index, double t)
{
    const double x = 0.33 * index + t;
    // Subtracting the floor leaves the fraction, so each bar climbs from 0.4 towards 1.3 times
    // base and drops back. Index 2 at t 0.5 has x 1.16, which gives 0.544 times base.
    return base * (0.4 + 0.9 * (x - std::floor(x)));
}

double PlayerRules::curatingWave(int index, double t)
{
    // Each dot starts 0.15 after the one before and rests at 0.5 until then. Index 2 at t 0.55 has
    // v 0.25, the peak of 1.
    const double v = std::clamp(t - 0.15 * index, 0.0, 1.0);
    return (std::sin(2 * std::numbers::pi * v) + 1) / 2;
}

QVariantList PlayerRules::speeds()
{
    QVariantList out;
    for (double s : NarrationSpeed::kSteps)
        out.append(s);
    return out;
}

double PlayerRules::fasterSpeed(double speed)
{
    return NarrationSpeed::faster(speed);
}

double PlayerRules::slowerSpeed(double speed)
{
    return NarrationSpeed::slower(speed);
}

double PlayerRules::cycledSpeed(double speed)
{
    return NarrationSpeed::cycled(speed);
}

QString PlayerRules::speedLabel(double speed)
{
    return NarrationSpeed::label(speed);
}

double PlayerRules::realMs(double storyMs, double speed)
{
    if (!std::isfinite(storyMs))
        return 0;
    return storyMs / NarrationSpeed::normalized(speed);
}
