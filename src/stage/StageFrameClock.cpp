#include "StageFrameClock.h"

#include <algorithm>
#include <cmath>

namespace tinkertent {

StageFrameClock::StageFrameClock(int targetFPS, double now)
    : targetFPS_(targetFPS), lastTime_(now), lastRenderTime_(now), lastDebugTime_(now), frameSlot_(now) {}

double StageFrameClock::secondsToNextFrame(double now) const { return std::max(0.0, nextFrameDue() - now); }

std::optional<double> StageFrameClock::tick(double now) {
    if (now < nextFrameDue() - frameTolerance()) return std::nullopt;
    // A tick within a frame of its slot keeps the grid (a late one lets the next come sooner).
    frameSlot_ = now - frameSlot_ < 2 * minFrameDuration() ? frameSlot_ + minFrameDuration() : now;
    lastRenderTime_ = now;
    const double elapsed = std::min(now - lastTime_, 0.1);
    lastTime_ = now;
    return elapsed;
}

bool StageFrameClock::consoleLinesDue(double now) {
    if (!(now - lastDebugTime_ > 2)) return false;
    lastDebugTime_ = now;
    return true;
}

void StageFrameClock::pause() {
    if (paused_) return;
    paused_ = true;
    coastedTo_ = lastTime_;
}

StageFrameClock::Coast StageFrameClock::coastTo(double now) {
    // Ten seconds empty any reservoir; past them only the idle clock goes on.
    constexpr double kLongestCoast = 10;
    Coast coast{.period = minFrameDuration()};
    const double span = now - coastedTo_;
    if (!(span >= coast.period)) return coast;
    coast.frames = static_cast<long>(std::floor(std::min(span, kLongestCoast) / coast.period));
    coastedTo_ += static_cast<double>(coast.frames) * coast.period;
    if (span > kLongestCoast) {
        coast.beyond = now - coastedTo_;
        coastedTo_ = now;
    }
    return coast;
}

double StageFrameClock::resume(double now) {
    paused_ = false;
    const double away = now - lastTime_;
    lastTime_ = now;
    frameSlot_ = now - minFrameDuration();
    return away;
}

}  // namespace tinkertent
