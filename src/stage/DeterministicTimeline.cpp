#include "DeterministicTimeline.h"

#include <cmath>

namespace tinkertent {

void DeterministicTimeline::configure(bool enabled, std::int64_t seed, bool reset) {
    enabled_ = enabled;
    seed_ = seed;
    generator_.seed(seed);
    lag_ = 0;
    if (reset) {
        elapsed_ = 0;
        nextClick_ = 2.8;
        nextKeys_ = 0.9;
    }
}

int DeterministicTimeline::stepsFor(double seconds) {
    lag_ += seconds;
    const auto steps = static_cast<int>(std::floor(lag_ / step + 0.5));
    lag_ -= steps * step;
    return steps;
}

double DeterministicTimeline::advance(double dt) {
    elapsed_ += dt;
    const double t = elapsed_;
    return std::clamp(0.55 + 0.25 * std::sin(0.8 * t) + 0.15 * std::sin(2.6 * t + 0.4), 0.12, 0.96);
}

double DeterministicTimeline::swell() const { return (std::sin(1.7 * elapsed_) * 0.5 + 0.5) * 42 + 12; }

}  // namespace tinkertent
