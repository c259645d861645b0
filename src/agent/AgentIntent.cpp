#include "AgentIntent.h"

#include <utility>

#include "AgentJson.h"

namespace tinkertent {

AgentIntent AgentIntent::make(Init init) {
    AgentIntent i;
    i.action = init.action;
    i.target_flea_id = std::move(init.target_flea_id);
    i.target_position = init.target_position;
    i.duration_ticks = init.duration_ticks > 1 ? init.duration_ticks : 1;
    i.mood_delta = init.mood_delta;
    i.dialogue_hook = std::move(init.dialogue_hook);
    return i;
}

std::size_t AgentIntent::hash() const {
    return hashing::fields(action, target_flea_id, target_position, duration_ticks, mood_delta, dialogue_hook);
}

AgentIntent AgentIntent::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    AgentIntent i;
    i.action = r.required<AgentAction>("action");
    i.target_flea_id = r.optional<std::string>("target_flea_id");
    i.target_position = r.optional<AgentPosition>("target_position");
    i.duration_ticks = r.required<std::int64_t>("duration_ticks");
    i.mood_delta = r.required<MoodDimensions>("mood_delta");
    i.dialogue_hook = r.optional<DialogueHook>("dialogue_hook");
    return i;
}

nlohmann::ordered_json AgentIntent::toJson() const {
    nlohmann::ordered_json j;
    j["action"] = agentjson::raw(action);
    agentjson::putOptional(j, "target_flea_id", target_flea_id);
    agentjson::putOptional(j, "target_position", target_position);
    j["duration_ticks"] = duration_ticks;
    j["mood_delta"] = mood_delta.toJson();
    agentjson::putOptional(j, "dialogue_hook", dialogue_hook);
    return j;
}

}  // namespace tinkertent
