#pragma once
// The two clamps to [0, 1] of the agent records. They differ only for not-a-number:
// - lower-first (moods, love statistics): NaN and negatives become 0, then capped at 1;
// - upper-first (energy, positions, hook importance): capped at 1 first, so NaN becomes 1.

#include <cmath>

namespace tinkertent::unitclamp {

constexpr double lowerFirst(double x) {
    const double low = x >= 0 ? x : 0.0;
    return low < 1.0 ? low : 1.0;
}

constexpr double upperFirst(double x) {
    const double high = (x != x || x > 1.0) ? 1.0 : x;  // x != x: NaN
    return high < 0 ? 0.0 : high;
}

}  // namespace tinkertent::unitclamp
