#pragma once
// A point on the stage as fractions of its width and height. The constructor keeps both in
// [0, 1] with the upper-first clamp (NaN becomes 1); the decoder stores them as they are.

#include <nlohmann/json_fwd.hpp>

#include <cstddef>

#include "platform/foundation/Hashing.h"
#include "platform/foundation/JsonReader.h"

namespace tinkertent {

struct AgentPosition {
    double x_norm = 0;
    double y_norm = 0;

    AgentPosition() = default;
    AgentPosition(double x_norm, double y_norm);

    bool operator==(const AgentPosition&) const = default;
    std::size_t hash() const { return hashing::fields(x_norm, y_norm); }

    static AgentPosition fromJson(JsonValue v);
    nlohmann::ordered_json toJson() const;
};

}  // namespace tinkertent

TINKERTENT_STD_HASH(AgentPosition)
