#pragma once
// Whether a dialogue generator can serve now. Raw texts equal the case names, matched exactly;
// JSON reads and writes the raw text.

#include <array>
#include <string_view>
#include <utility>

#include "platform/foundation/EnumNames.h"

namespace tinkertent {

enum class FleaDialogueAvailability { available, unavailable, loading };

template <>
struct EnumNames<FleaDialogueAvailability> {
    static constexpr std::array<std::pair<FleaDialogueAvailability, std::string_view>, 3> table{{
        {FleaDialogueAvailability::available, "available"},
        {FleaDialogueAvailability::unavailable, "unavailable"},
        {FleaDialogueAvailability::loading, "loading"},
    }};
};

}  // namespace tinkertent
