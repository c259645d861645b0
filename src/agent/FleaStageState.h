#pragma once
// One flea's state on the stage: the action it is carrying out, since when and until when, its
// pose, where it stands and where it heads while it moves, whom it deals with, and a temporary act.
// A resting state (every optional absent, pose idle) is what `make` builds and what clearing gives.
//
// JSON: the field names as keys; `flea_id`, `assigned_act` and `current_pose` required, the
// optional fields written only when present; dates as seconds since 2001-01-01.

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

#include "AgentAction.h"
#include "AgentPose.h"
#include "AgentPosition.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/JsonReader.h"

namespace tinkertent {

struct FleaStageState {
    std::string flea_id;
    std::string assigned_act;
    std::optional<AgentPosition> position{};
    std::optional<AgentPosition> target_position{};
    std::optional<std::string> temp_act_override{};  // "duet", "micro_story" or "pre_action_ritual"
    AgentPose current_pose = AgentPose::idle;
    std::optional<std::string> interaction_partner_id{};
    std::optional<Date> cooldown_until{};
    std::optional<Date> intent_started_at{};
    std::optional<double> intent_duration_seconds{};
    std::optional<AgentAction> current_action{};

    // The resting state of a flea.
    static FleaStageState make(std::string flea_id, std::string assigned_act);

    bool operator==(const FleaStageState&) const = default;

    static FleaStageState fromJson(JsonValue v);
    nlohmann::ordered_json toJson() const;
};

}  // namespace tinkertent
