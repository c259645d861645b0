#pragma once
// A time as a short relative phrase with named days and whole units: "now", "in 5 minutes",
// "2 hours ago", "yesterday", "tomorrow", "3 weeks ago", "in 2 years". Counted down to the unit,
// as a wall clock reads it; a phrase is made when it is shown and not kept up to date.

#include <string>

#include "platform/foundation/Date.h"

namespace tinkertent::RelativeTime {

std::string phrase(Date date, Date now);

}  // namespace tinkertent::RelativeTime
