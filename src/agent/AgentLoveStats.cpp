#include "AgentLoveStats.h"

#include <nlohmann/json.hpp>

namespace tinkertent {

AgentLoveStats AgentLoveStats::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    return AgentLoveStats{
        .fame = r.required<double>("fame"),
        .daringIdentity = r.required<double>("daringIdentity"),
        .chemistry = r.required<double>("chemistry"),
        .resilience = r.required<double>("resilience"),
        .wonder = r.required<double>("wonder"),
        .playfulness = r.required<double>("playfulness"),
        .quietResolve = r.required<double>("quietResolve"),
        .discipline = r.required<double>("discipline"),
    };
}

nlohmann::ordered_json AgentLoveStats::toJson() const {
    nlohmann::ordered_json j;
    j["fame"] = fame;
    j["daringIdentity"] = daringIdentity;
    j["chemistry"] = chemistry;
    j["resilience"] = resilience;
    j["wonder"] = wonder;
    j["playfulness"] = playfulness;
    j["quietResolve"] = quietResolve;
    j["discipline"] = discipline;
    return j;
}

}  // namespace tinkertent
