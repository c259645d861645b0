#include "AgentMemory.h"

#include "AgentJson.h"

namespace tinkertent {

AgentMemory AgentMemory::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    return AgentMemory{
        .id = r.required<std::string>("id"),
        .tier = r.required<Tier>("tier"),
        .tone = r.required<std::string>("tone"),
        .tags = r.required<std::vector<std::string>>("tags"),
        .involves_player = r.required<bool>("involves_player"),
        .summary = r.required<std::string>("summary"),
    };
}

nlohmann::ordered_json AgentMemory::toJson() const {
    nlohmann::ordered_json j;
    j["id"] = id;
    j["tier"] = agentjson::raw(tier);
    j["tone"] = tone;
    j["tags"] = tags;
    j["involves_player"] = involves_player;
    j["summary"] = summary;
    return j;
}

}  // namespace tinkertent
