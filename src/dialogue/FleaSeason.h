#pragma once
// The season of the year that colours template dialogue, from the month alone with a fixed
// northern-hemisphere rule: March to May spring, June to August summer, September to November
// autumn, every other month number winter (0, 13 and negative numbers included).
// Raw values are the lower-case names, matched exactly: enumFromName<FleaSeason>(raw); every case
// in order: enumAllCases<FleaSeason>().

#include <array>
#include <string_view>
#include <utility>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/EnumNames.h"

namespace tinkertent {

enum class FleaSeason { spring, summer, autumn, winter };

template <>
struct EnumNames<FleaSeason> {
    static constexpr std::array<std::pair<FleaSeason, std::string_view>, 4> table{{
        {FleaSeason::spring, "spring"},
        {FleaSeason::summer, "summer"},
        {FleaSeason::autumn, "autumn"},
        {FleaSeason::winter, "winter"},
    }};
};

namespace fleaSeason {

FleaSeason forMonth(int month);

// The season of the month that `now` falls in, in the given time zone (the user's by default).
FleaSeason current(Date now = SystemClock::shared().now(), TimeZone zone = TimeZone::local);

}  // namespace fleaSeason

}  // namespace tinkertent
