#include "TroupeClockSkew.h"

namespace tinkertent {

bool TroupeClockSkew::isWithinSkewWindow(Date ts, Date now) {
    const double d = ts - now;
    // Written so that a NaN fails both comparisons.
    return d >= -pastToleranceSeconds && d <= futureToleranceSeconds;
}

}  // namespace tinkertent
