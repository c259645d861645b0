#include "FleaStageState.h"

#include <utility>

#include "AgentJson.h"

namespace tinkertent {

FleaStageState FleaStageState::make(std::string flea_id, std::string assigned_act) {
    return FleaStageState{.flea_id = std::move(flea_id), .assigned_act = std::move(assigned_act)};
}

FleaStageState FleaStageState::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    FleaStageState s;
    s.flea_id = r.required<std::string>("flea_id");
    s.assigned_act = r.required<std::string>("assigned_act");
    s.position = r.optional<AgentPosition>("position");
    s.target_position = r.optional<AgentPosition>("target_position");
    s.temp_act_override = r.optional<std::string>("temp_act_override");
    s.current_pose = r.required<AgentPose>("current_pose");
    s.interaction_partner_id = r.optional<std::string>("interaction_partner_id");
    s.cooldown_until = r.optional("cooldown_until", readReferenceDate);
    s.intent_started_at = r.optional("intent_started_at", readReferenceDate);
    s.intent_duration_seconds = r.optional<double>("intent_duration_seconds");
    s.current_action = r.optional<AgentAction>("current_action");
    return s;
}

nlohmann::ordered_json FleaStageState::toJson() const {
    auto date = [](const std::optional<Date>& d) {
        return d ? std::optional<double>(d->secondsSinceReference) : std::nullopt;
    };
    nlohmann::ordered_json j;
    j["flea_id"] = flea_id;
    j["assigned_act"] = assigned_act;
    agentjson::putOptional(j, "position", position);
    agentjson::putOptional(j, "target_position", target_position);
    agentjson::putOptional(j, "temp_act_override", temp_act_override);
    j["current_pose"] = agentjson::raw(current_pose);
    agentjson::putOptional(j, "interaction_partner_id", interaction_partner_id);
    agentjson::putOptional(j, "cooldown_until", date(cooldown_until));
    agentjson::putOptional(j, "intent_started_at", date(intent_started_at));
    agentjson::putOptional(j, "intent_duration_seconds", intent_duration_seconds);
    agentjson::putOptional(j, "current_action", current_action);
    return j;
}

}  // namespace tinkertent
