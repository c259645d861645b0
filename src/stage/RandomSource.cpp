#include "RandomSource.h"

#include <algorithm>

namespace tinkertent {

double RandomSource::uniform(double lo, double hi) {
    if (hi < lo) std::swap(lo, hi);
    return lo + (hi - lo) * nextUnit();
}

double RandomSource::uniformHalfOpen(double lo, double hi) {
    if (hi < lo) std::swap(lo, hi);
    const double v = lo + (hi - lo) * nextUnit();
    return v < hi ? v : lo;
}

std::size_t RandomSource::index(std::size_t n) {
    if (n == 0) return 0;
    const auto i = static_cast<std::size_t>(nextUnit() * static_cast<double>(n));
    return std::min(i, n - 1);
}

double RandomSource::sign() { return nextUnit() < 0.5 ? -1.0 : 1.0; }

SystemRandomSource::SystemRandomSource(std::optional<std::uint64_t> seed)
    : engine_(seed ? *seed : (static_cast<std::uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}()) {}

double SystemRandomSource::nextUnit() {
    // 53 random bits over 2^53 − 1 steps, so both ends of [0, 1] can come.
    constexpr double kSteps = 9007199254740991.0;  // 2^53 − 1
    return static_cast<double>(engine_() >> 11) / kSteps;
}

}  // namespace tinkertent
