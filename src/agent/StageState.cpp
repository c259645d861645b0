#include "StageState.h"

#include "AgentJson.h"

namespace tinkertent {

StageState StageState::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    return StageState{
        .player_attention_flea_id = r.optional<std::string>("player_attention_flea_id"),
        .current_focus_act = r.optional<std::string>("current_focus_act"),
        .nearby_flea_ids = r.required<std::vector<std::string>>("nearby_flea_ids"),
    };
}

nlohmann::ordered_json StageState::toJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    agentjson::putOptional(j, "player_attention_flea_id", player_attention_flea_id);
    agentjson::putOptional(j, "current_focus_act", current_focus_act);
    j["nearby_flea_ids"] = nearby_flea_ids;
    return j;
}

}  // namespace tinkertent
