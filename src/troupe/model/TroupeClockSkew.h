#pragma once
// The window of event times the troupe accepts around the receiving clock.

#include "platform/foundation/Clock.h"
#include "platform/foundation/Date.h"

namespace tinkertent {

namespace TroupeClockSkew {

// 48 hours ahead.
inline constexpr double futureToleranceSeconds = 172800;
// Five years of 365 days behind (no leap days).
inline constexpr double pastToleranceSeconds = 157680000;

// True when `ts - now` lies in [-pastToleranceSeconds, futureToleranceSeconds], bounds
// included; false for a NaN difference.
bool isWithinSkewWindow(Date ts, Date now);
// True when `ts` lies beyond the window's future end.
inline bool isAheadOfWindow(Date ts, Date now) { return ts - now > futureToleranceSeconds; }
// The same test against the clock's current time.
inline bool isWithinSkewWindow(Date ts, const Clock& clock = SystemClock::shared()) {
    return isWithinSkewWindow(ts, clock.now());
}

}  // namespace TroupeClockSkew

}  // namespace tinkertent
