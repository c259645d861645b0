#include "FleaConversationTurn.h"

#include <nlohmann/json.hpp>

namespace tinkertent {

FleaConversationTurn FleaConversationTurn::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    return FleaConversationTurn{
        .id = r.required<Uuid>("id"),
        .role = r.required<Role>("role"),
        .body = r.required<std::string>("body"),
        .ts = r.required("ts", [](JsonValue d) { return readReferenceDate(d); }),
    };
}

nlohmann::ordered_json FleaConversationTurn::toJson() const {
    nlohmann::ordered_json j;
    j["id"] = id.toString();
    j["role"] = std::string(enumName(role));
    j["body"] = body;
    j["ts"] = ts.secondsSinceReference;
    return j;
}

}  // namespace tinkertent
