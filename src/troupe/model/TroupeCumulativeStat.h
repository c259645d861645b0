#pragma once
// Names one of the troupe's cumulative input counters.

#include <array>
#include <string_view>
#include <utility>

#include "platform/foundation/EnumNames.h"

namespace tinkertent {

enum class TroupeCumulativeStat { clicks, keystrokes, sessions, hoursSeconds, mouseDistance, combos };

template <>
struct EnumNames<TroupeCumulativeStat> {
    static constexpr std::array<std::pair<TroupeCumulativeStat, std::string_view>, 6> table{{
        {TroupeCumulativeStat::clicks, "clicks"},
        {TroupeCumulativeStat::keystrokes, "keystrokes"},
        {TroupeCumulativeStat::sessions, "sessions"},
        {TroupeCumulativeStat::hoursSeconds, "hoursSeconds"},
        {TroupeCumulativeStat::mouseDistance, "mouseDistance"},
        {TroupeCumulativeStat::combos, "combos"},
    }};
};

}  // namespace tinkertent
