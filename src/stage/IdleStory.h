#pragma once
// The night scenes the stage plays while nobody is active.

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/foundation/EnumNames.h"

namespace tinkertent {

enum class IdleStory { stargazing, campfire, sandwich };

template <>
struct EnumNames<IdleStory> {
    static constexpr std::array<std::pair<IdleStory, std::string_view>, 3> table{
        {{IdleStory::stargazing, "stargazing"}, {IdleStory::campfire, "campfire"}, {IdleStory::sandwich, "sandwich"}}};
};

}  // namespace tinkertent
