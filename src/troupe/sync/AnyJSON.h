#pragma once
// Any JSON value, for bodies whose shape the reader does not know: a Boolean, a number (always a
// double, so an integer beyond 2^53 loses precision), a text, an array, an object, or null.

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "platform/foundation/JsonReader.h"

namespace tinkertent {

class AnyJSON {
public:
    using Array = std::vector<AnyJSON>;
    using Object = std::map<std::string, AnyJSON>;
    // The cases, in this order: bool, number, string, array, object, null.
    using Value = std::variant<bool, double, std::string, Array, Object, std::nullptr_t>;

    AnyJSON() : value(nullptr) {}
    AnyJSON(Value v) : value(std::move(v)) {}

    Value value;

    bool operator==(const AnyJSON&) const = default;

    // Reads any JSON value; throws JsonDecodeError("unsupported") for anything else.
    static AnyJSON fromJson(JsonValue v);
    nlohmann::json toJson() const;
};

}  // namespace tinkertent
