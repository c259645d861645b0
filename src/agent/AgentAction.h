#pragma once
// The thirteen things a flea can choose to do, with their snake_case raw texts (the JSON form and
// what the stage and the logs compare against).

#include <array>
#include <string_view>
#include <utility>

#include "platform/foundation/EnumNames.h"

namespace tinkertent {

enum class AgentAction {
    perform_assigned_act,
    perform_signature,
    refuse,
    wander_to,
    join_flea,
    watch_flea,
    applaud,
    sit,
    sleep,
    micro_story_role,
    initiate_duet,
    attempt_bit,
    pre_action_ritual,
};

template <>
struct EnumNames<AgentAction> {
    static constexpr std::array<std::pair<AgentAction, std::string_view>, 13> table{{
        {AgentAction::perform_assigned_act, "perform_assigned_act"},
        {AgentAction::perform_signature, "perform_signature"},
        {AgentAction::refuse, "refuse"},
        {AgentAction::wander_to, "wander_to"},
        {AgentAction::join_flea, "join_flea"},
        {AgentAction::watch_flea, "watch_flea"},
        {AgentAction::applaud, "applaud"},
        {AgentAction::sit, "sit"},
        {AgentAction::sleep, "sleep"},
        {AgentAction::micro_story_role, "micro_story_role"},
        {AgentAction::initiate_duet, "initiate_duet"},
        {AgentAction::attempt_bit, "attempt_bit"},
        {AgentAction::pre_action_ritual, "pre_action_ritual"},
    }};
};

}  // namespace tinkertent
