#pragma once
// The tone of a generated line. Raw texts are the JSON form, matched exactly.

#include <array>
#include <string_view>
#include <utility>

#include "platform/foundation/EnumNames.h"

namespace tinkertent {

enum class AgentDialogueTone { tender, playful, brave, wistful, proud, mysterious, cozy, electric };

template <>
struct EnumNames<AgentDialogueTone> {
    static constexpr std::array<std::pair<AgentDialogueTone, std::string_view>, 8> table{{
        {AgentDialogueTone::tender, "tender"},
        {AgentDialogueTone::playful, "playful"},
        {AgentDialogueTone::brave, "brave"},
        {AgentDialogueTone::wistful, "wistful"},
        {AgentDialogueTone::proud, "proud"},
        {AgentDialogueTone::mysterious, "mysterious"},
        {AgentDialogueTone::cozy, "cozy"},
        {AgentDialogueTone::electric, "electric"},
    }};
};

}  // namespace tinkertent
