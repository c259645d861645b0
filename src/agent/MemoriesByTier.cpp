#include "MemoriesByTier.h"

#include "AgentJson.h"

namespace tinkertent {

std::vector<AgentMemory> MemoriesByTier::allFlattened() const {
    std::vector<AgentMemory> out;
    out.reserve(immediate.size() + recent.size() + season.size() + long_term.size() + legend.size());
    for (const auto* list : {&immediate, &recent, &season, &long_term, &legend}) {
        out.insert(out.end(), list->begin(), list->end());
    }
    return out;
}

MemoriesByTier MemoriesByTier::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    return MemoriesByTier{
        .immediate = r.required<std::vector<AgentMemory>>("immediate"),
        .recent = r.required<std::vector<AgentMemory>>("recent"),
        .season = r.required<std::vector<AgentMemory>>("season"),
        .long_term = r.required<std::vector<AgentMemory>>("long_term"),
        .legend = r.required<std::vector<AgentMemory>>("legend"),
    };
}

nlohmann::ordered_json MemoriesByTier::toJson() const {
    nlohmann::ordered_json j;
    j["immediate"] = agentjson::array(immediate);
    j["recent"] = agentjson::array(recent);
    j["season"] = agentjson::array(season);
    j["long_term"] = agentjson::array(long_term);
    j["legend"] = agentjson::array(legend);
    return j;
}

}  // namespace tinkertent
