#pragma once
// The part of the day a world snapshot names. Raw texts are the JSON form; reading any other
// text fails. All values in order: enumAllCases<AgentTimeOfDay>(); from a text: enumFromName.

#include <array>
#include <string_view>
#include <utility>

#include "platform/foundation/EnumNames.h"

namespace tinkertent {

enum class AgentTimeOfDay { dawn, morning, midday, afternoon, evening, night };

template <>
struct EnumNames<AgentTimeOfDay> {
    static constexpr std::array<std::pair<AgentTimeOfDay, std::string_view>, 6> table{{
        {AgentTimeOfDay::dawn, "dawn"},
        {AgentTimeOfDay::morning, "morning"},
        {AgentTimeOfDay::midday, "midday"},
        {AgentTimeOfDay::afternoon, "afternoon"},
        {AgentTimeOfDay::evening, "evening"},
        {AgentTimeOfDay::night, "night"},
    }};
};

}  // namespace tinkertent
