#pragma once
// A flea's memories grouped by tier, as the decision core reads them. Each list keeps the order it
// was given; nothing checks that a memory's own tier matches its list.

#include <nlohmann/json_fwd.hpp>

#include <vector>

#include "AgentMemory.h"
#include "platform/foundation/JsonReader.h"

namespace tinkertent {

struct MemoriesByTier {
    std::vector<AgentMemory> immediate{};
    std::vector<AgentMemory> recent{};
    std::vector<AgentMemory> season{};
    std::vector<AgentMemory> long_term{};
    std::vector<AgentMemory> legend{};

    // The five lists one after another, in field order.
    std::vector<AgentMemory> allFlattened() const;

    bool operator==(const MemoriesByTier&) const = default;

    static MemoriesByTier fromJson(JsonValue v);
    nlohmann::ordered_json toJson() const;
};

}  // namespace tinkertent
