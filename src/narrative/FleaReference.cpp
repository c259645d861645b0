#include "FleaReference.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/Hashing.h"

namespace tinkertent {

FleaReference FleaReference::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    return FleaReference{.id = r.optional<Uuid>("id"), .name = r.required<std::string>("name")};
}

nlohmann::ordered_json FleaReference::toJson() const {
    nlohmann::ordered_json j;
    if (id) j["id"] = id->toString();
    j["name"] = name;
    return j;
}

std::size_t FleaReference::hash() const { return hashing::fields(id.has_value(), id, name); }

}  // namespace tinkertent
