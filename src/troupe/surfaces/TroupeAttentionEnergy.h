#pragma once
// A process-wide clamp on an integer ceiling that recovers in a straight line: after apply(m, r,
// t0) the multiplier reads m at t0 and rises to 1 at t0 + r, when the clamp removes itself at the
// first reading. One thread only: every reading may end the clamp.
//
// Either no clamp (multiplier 1, no start, recovery 0) or an active one (multiplier in [0, 1),
// a start, recovery > 0).

#include <cstdint>

#include "platform/foundation/Date.h"

namespace tinkertent::TroupeAttentionEnergy {

// Starts (or restarts) a clamp when m < 1 and r > 0 (a negative m counts as 0); otherwise clears.
void apply(double multiplier, double recoverIn, Date now);
void clear();
// The multiplier at that time, in [0, 1]; ends the clamp once its recovery time has passed.
double currentMultiplier(Date at);
// The ceiling scaled by the multiplier, truncated, and never below 1 while a clamp is active.
std::int64_t effectiveCeiling(std::int64_t ceiling, Date at);
bool isActive(Date at);

}  // namespace tinkertent::TroupeAttentionEnergy
