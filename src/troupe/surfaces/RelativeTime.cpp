#include "RelativeTime.h"

#include <cmath>
#include <cstdint>

#include "troupe/surfaces/TroupeNumbers.h"

namespace tinkertent::RelativeTime {

std::string phrase(Date date, Date now) {
    const double delta = date - now;
    if (std::isnan(delta)) return "now";
    const double span = std::fabs(delta);
    const bool future = delta > 0;
    struct Unit {
        double seconds;
        const char* name;
    };
    static constexpr Unit units[] = {
        {31536000, "year"}, {2592000, "month"}, {604800, "week"}, {86400, "day"},
        {3600, "hour"},     {60, "minute"},     {1, "second"},
    };
    if (span < 1) return "now";
    for (const Unit& unit : units) {
        if (span < unit.seconds) continue;
        const std::int64_t n = truncatedInt64(span / unit.seconds);
        if (n == 1 && unit.seconds == 86400) return future ? "tomorrow" : "yesterday";
        const std::string amount = std::to_string(n) + " " + unit.name + (n == 1 ? "" : "s");
        return future ? "in " + amount : amount + " ago";
    }
    return "now";
}

}  // namespace tinkertent::RelativeTime
