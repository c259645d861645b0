#pragma once
// Where experience points came from.

#include <array>
#include <string_view>
#include <utility>

#include "platform/foundation/EnumNames.h"

namespace tinkertent {

enum class TroupeXPSource { click, keystroke, practice, milestone, manual };

template <>
struct EnumNames<TroupeXPSource> {
    static constexpr std::array<std::pair<TroupeXPSource, std::string_view>, 5> table{{
        {TroupeXPSource::click, "click"},
        {TroupeXPSource::keystroke, "keystroke"},
        {TroupeXPSource::practice, "practice"},
        {TroupeXPSource::milestone, "milestone"},
        {TroupeXPSource::manual, "manual"},
    }};
};

}  // namespace tinkertent
