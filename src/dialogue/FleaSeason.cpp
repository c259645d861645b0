#include "FleaSeason.h"

namespace tinkertent::fleaSeason {

FleaSeason forMonth(int month) {
    static constexpr std::array<FleaSeason, 9> kMarchToNovember{
        FleaSeason::spring, FleaSeason::spring, FleaSeason::spring, FleaSeason::summer, FleaSeason::summer,
        FleaSeason::summer, FleaSeason::autumn, FleaSeason::autumn, FleaSeason::autumn,
    };
    if (month < 3 || month > 11) return FleaSeason::winter;
    return kMarchToNovember[static_cast<std::size_t>(month - 3)];
}

FleaSeason current(Date now, TimeZone zone) { return forMonth(calendarFields(now, zone).month); }

}  // namespace tinkertent::fleaSeason
