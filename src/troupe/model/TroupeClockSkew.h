#pragma once
// The window of event times the troupe accepts around the receiving clock.

#include "platform/foundation/Clock.h"
#include "platform/foundation/Date.h"

namespace tinkertent {

struct TroupeClockSkew {
    TroupeClockSkew() = delete;

    // 48 hours ahead.
    static constexpr double futureToleranceSeconds = 172800;
    // Five years of 365 days behind (no leap days).
    static constexpr double pastToleranceSeconds = 157680000;

    // True when `ts - now` lies in [-pastToleranceSeconds, futureToleranceSeconds], bounds
    // included; false for a NaN difference.
    static bool isWithinSkewWindow(Date ts, Date now);
    // The same test against the clock's current time.
    static bool isWithinSkewWindow(Date ts, const Clock& clock = SystemClock::shared()) {
        return isWithinSkewWindow(ts, clock.now());
    }
};

}  // namespace tinkertent
