#include "AgentPosition.h"

#include <nlohmann/json.hpp>

#include "UnitClamp.h"

namespace tinkertent {

AgentPosition::AgentPosition(double x, double y) : x_norm(unitclamp::upperFirst(x)), y_norm(unitclamp::upperFirst(y)) {}

AgentPosition AgentPosition::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    AgentPosition p;
    p.x_norm = r.required<double>("x_norm");
    p.y_norm = r.required<double>("y_norm");
    return p;
}

nlohmann::ordered_json AgentPosition::toJson() const {
    nlohmann::ordered_json j;
    j["x_norm"] = x_norm;
    j["y_norm"] = y_norm;
    return j;
}

}  // namespace tinkertent
