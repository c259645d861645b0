#pragma once
// How narrative records name a flea: an optional UUID and a name (the agent host leaves the UUID
// empty and puts the flea's string id in the name).
//
// The flea key of a reference, which narrative tables are keyed by, is the upper-case text of
// its UUID when it has one, else its name.

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <optional>
#include <string>

#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Uuid.h"

namespace tinkertent {

struct FleaReference {
    std::optional<Uuid> id{};
    std::string name{};

    std::string key() const { return id ? id->toString() : name; }

    // JSON: "id" (left out when empty, optional on reading) and "name" (required).
    static FleaReference fromJson(JsonValue v);
    nlohmann::ordered_json toJson() const;

    bool operator==(const FleaReference&) const = default;
    std::size_t hash() const;
};

}  // namespace tinkertent

template <>
struct std::hash<tinkertent::FleaReference> {
    std::size_t operator()(const tinkertent::FleaReference& r) const noexcept { return r.hash(); }
};
