#pragma once
// Where a line of dialogue is meant to appear. Raw texts are the JSON form and go into prompts,
// cache keys and usage events.

#include <array>
#include <string_view>
#include <utility>

#include "platform/foundation/EnumNames.h"

namespace tinkertent {

enum class AgentDialogueChannel {
    thought_bubble,
    colony_line,
    diary_line,
    gossip_line,
    post_show_line,
    return_line,
    relationship_line,
    title_line,
    refusal_line,
    pre_action_ritual_line,
};

template <>
struct EnumNames<AgentDialogueChannel> {
    static constexpr std::array<std::pair<AgentDialogueChannel, std::string_view>, 10> table{{
        {AgentDialogueChannel::thought_bubble, "thought_bubble"},
        {AgentDialogueChannel::colony_line, "colony_line"},
        {AgentDialogueChannel::diary_line, "diary_line"},
        {AgentDialogueChannel::gossip_line, "gossip_line"},
        {AgentDialogueChannel::post_show_line, "post_show_line"},
        {AgentDialogueChannel::return_line, "return_line"},
        {AgentDialogueChannel::relationship_line, "relationship_line"},
        {AgentDialogueChannel::title_line, "title_line"},
        {AgentDialogueChannel::refusal_line, "refusal_line"},
        {AgentDialogueChannel::pre_action_ritual_line, "pre_action_ritual_line"},
    }};
};

}  // namespace tinkertent
