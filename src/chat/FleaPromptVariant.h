#pragma once
// Which system prompt the conversation router builds. The raw value is part of the session key
// and of the cache key. Every case in order: enumAllCases<FleaPromptVariant>().

#include <array>
#include <string_view>
#include <utility>

#include "platform/foundation/EnumNames.h"

namespace tinkertent {

enum class FleaPromptVariant { strict, baseline, tight };

template <>
struct EnumNames<FleaPromptVariant> {
    static constexpr std::array<std::pair<FleaPromptVariant, std::string_view>, 3> table{{
        {FleaPromptVariant::strict, "strict"},
        {FleaPromptVariant::baseline, "baseline"},
        {FleaPromptVariant::tight, "tight"},
    }};
};

}  // namespace tinkertent
