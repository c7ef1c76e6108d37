/*
 * Snaps a given speed to the nearest entry of kSteps first, so stepping, labels and time sums work
 * from an offered speed.
 */
#include "narrationspeed.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace NarrationSpeed {

namespace {
int indexOf(double speed)
{
    const double s = normalized(speed);
    // The search cannot miss, because normalized returns an element of kSteps itself and exact
    // comparison is enough.
    return int(std::find(kSteps.begin(), kSteps.end(), s) - kSteps.begin());
}
} // namespace

double normalized(double speed)
{
    if (!std::isfinite(speed) || speed <= 0)
        return kNormal;
    // On a tie the slower speed wins, as the first minimum is kept: 1.125 becomes 1.0.
    return *std::min_element(kSteps.begin(), kSteps.end(),
                             [speed](double a, double b) { return std::abs(a - speed) < std::abs(b - speed); });
}

double faster(double speed)
{
    return kSteps.at(std::min<size_t>(indexOf(speed) + 1, kSteps.size() - 1));
}

double slower(double speed)
{
    return kSteps.at(std::max(indexOf(speed) - 1, 0));
}

double cycled(double speed)
{
    // From 2.0, index 5, the next is 6 % 6 = 0, which is 0.75.
    return kSteps.at((indexOf(speed) + 1) % kSteps.size());
}

QString label(double speed)
{
    return QString::number(normalized(speed), 'g', 3) + u"×"_s;
}

std::chrono::milliseconds realTime(std::chrono::milliseconds storyTime, double speed)
{
    // 60000 ms of story at 1.5 takes 40000 ms.
    return std::chrono::milliseconds(std::llround(double(storyTime.count()) / normalized(speed)));
}

} // namespace NarrationSpeed
