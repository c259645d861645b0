#pragma once
// Arithmetic that stops at the bounds of its type instead of wrapping around (or, for doubles,
// running off to infinity), for counters that must stay representable.

#include <cstdint>
#include <limits>

namespace tinkertent {

// a + b, or the nearest 64-bit bound when the true sum lies beyond it.
constexpr std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

// a - b, or the nearest 64-bit bound when the true difference lies beyond it.
constexpr std::int64_t saturatingSubtract(std::int64_t a, std::int64_t b) {
    std::int64_t difference = 0;
    if (!__builtin_sub_overflow(a, b, &difference)) return difference;
    return b < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

// A value kept inside the finite doubles: +infinity becomes the largest finite double and
// -infinity the lowest; finite values and NaN pass unchanged.
constexpr double finiteClamped(double v) {
    if (v > std::numeric_limits<double>::max()) return std::numeric_limits<double>::max();
    if (v < std::numeric_limits<double>::lowest()) return std::numeric_limits<double>::lowest();
    return v;
}

}  // namespace tinkertent
