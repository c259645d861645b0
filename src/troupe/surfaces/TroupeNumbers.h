#pragma once
// Turning the troupe's floating-point counters into whole numbers that always fit.

#include <cmath>
#include <cstdint>
#include <limits>

namespace tinkertent {

// Truncated toward zero; NaN gives 0, and a value at or beyond a bound of the signed 64-bit range
// gives that bound (so the infinities give the largest and smallest values).
inline std::int64_t truncatedInt64(double v) {
    if (std::isnan(v)) return 0;
    // 2^63 is exactly representable; every double below it and at or above -2^63 converts.
    constexpr double limit = 9223372036854775808.0;
    if (v >= limit) return std::numeric_limits<std::int64_t>::max();
    if (v <= -limit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

}  // namespace tinkertent
