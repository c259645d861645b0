#pragma once
// The bodily pose a flea holds on stage. The raw text is the value's own name, matched exactly
// ("headShake"; "headshake" or "head_shake" name no pose).

#include <array>
#include <string_view>
#include <utility>

#include "platform/foundation/EnumNames.h"

namespace tinkertent {

enum class AgentPose { idle, walking, attentive, clapping, headShake, ritual, duet, microStory, sitting, sleeping };

template <>
struct EnumNames<AgentPose> {
    static constexpr std::array<std::pair<AgentPose, std::string_view>, 10> table{{
        {AgentPose::idle, "idle"},
        {AgentPose::walking, "walking"},
        {AgentPose::attentive, "attentive"},
        {AgentPose::clapping, "clapping"},
        {AgentPose::headShake, "headShake"},
        {AgentPose::ritual, "ritual"},
        {AgentPose::duet, "duet"},
        {AgentPose::microStory, "microStory"},
        {AgentPose::sitting, "sitting"},
        {AgentPose::sleeping, "sleeping"},
    }};
};

}  // namespace tinkertent
