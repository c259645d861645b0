#pragma once
// Which generator made a line: the language model or the template banks.

#include <array>
#include <string_view>
#include <utility>

#include "platform/foundation/EnumNames.h"

namespace tinkertent {

enum class AgentDialogueGenerator { llm, template_ };

template <>
struct EnumNames<AgentDialogueGenerator> {
    static constexpr std::array<std::pair<AgentDialogueGenerator, std::string_view>, 2> table{{
        {AgentDialogueGenerator::llm, "llm"},
        {AgentDialogueGenerator::template_, "template"},
    }};
};

}  // namespace tinkertent
