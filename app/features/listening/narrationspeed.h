#pragma once

#include <QString>

#include <array>
#include <chrono>

/// The narration speeds a listener can pick and the arithmetic around them. Only the
/// narration changes speed; jingles, openers and the music bed always play at 1x.
namespace NarrationSpeed {

inline constexpr std::array<double, 6> kSteps{0.75, 1.0, 1.25, 1.5, 1.75, 2.0};
inline constexpr double kNormal = 1.0;

/// The offered speed nearest to speed; anything that is not a positive finite number is 1x.
[[nodiscard]] double normalized(double speed);
/// One step faster or slower, staying at the ends of the range.
[[nodiscard]] double faster(double speed);
[[nodiscard]] double slower(double speed);
/// One step faster, from the fastest back to the slowest (a chip tap).
[[nodiscard]] double cycled(double speed);
/// "1.25×", "2×".
[[nodiscard]] QString label(double speed);
/// How long a stretch of the story takes to hear at speed.
[[nodiscard]] std::chrono::milliseconds realTime(std::chrono::milliseconds storyTime, double speed);

} // namespace NarrationSpeed
