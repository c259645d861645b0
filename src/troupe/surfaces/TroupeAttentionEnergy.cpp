#include "TroupeAttentionEnergy.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace tinkertent::TroupeAttentionEnergy {
namespace {

struct Clamp {
    double multiplier = 1.0;
    std::optional<Date> start;
    double recoverDuration = 0;
};

Clamp& state() {
    static Clamp clamp;
    return clamp;
}

}  // namespace

void apply(double multiplier, double recoverIn, Date now) {
    // A NaN fails both tests and clears.
    if (multiplier < 1 && recoverIn > 0) {
        Clamp& c = state();
        c.multiplier = multiplier >= 0 ? multiplier : 0;
        c.start = now;
        c.recoverDuration = recoverIn;
        return;
    }
    clear();
}

void clear() { state() = Clamp{}; }

double currentMultiplier(Date at) {
    Clamp& c = state();
    if (!c.start) return 1.0;
    const double elapsed = at - *c.start;
    if (elapsed <= 0) return c.multiplier;
    if (elapsed < c.recoverDuration) return c.multiplier + (elapsed / c.recoverDuration) * (1 - c.multiplier);
    clear();
    return 1.0;
}

std::int64_t effectiveCeiling(std::int64_t ceiling, Date at) {
    const double k = currentMultiplier(at);
    if (k >= 1) return ceiling;
    // |ceiling * k| < |ceiling|, so the product fits the integer range.
    const auto scaled = static_cast<std::int64_t>(std::trunc(static_cast<double>(ceiling) * k));
    return std::max<std::int64_t>(scaled, 1);
}

bool isActive(Date at) { return currentMultiplier(at) < 1; }

}  // namespace tinkertent::TroupeAttentionEnergy
