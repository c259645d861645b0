#pragma once
// One short memory of a flea, with how far back it reaches. Stored as given; in JSON all six keys
// are required (the defaults serve only code that builds a memory).

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/EnumNames.h"
#include "platform/foundation/Hashing.h"
#include "platform/foundation/JsonReader.h"

namespace tinkertent {

struct AgentMemory {
    // The same five texts, in the same order, as the narrative engine's memory tiers.
    enum class Tier { immediate, recent, season, long_term, legend };

    std::string id;
    Tier tier = Tier::immediate;
    std::string tone = "neutral";
    std::vector<std::string> tags{};
    bool involves_player = false;
    std::string summary{};

    bool operator==(const AgentMemory&) const = default;
    std::size_t hash() const { return hashing::fields(id, tier, tone, tags, involves_player, summary); }

    static AgentMemory fromJson(JsonValue v);
    nlohmann::ordered_json toJson() const;
};

template <>
struct EnumNames<AgentMemory::Tier> {
    static constexpr std::array<std::pair<AgentMemory::Tier, std::string_view>, 5> table{{
        {AgentMemory::Tier::immediate, "immediate"},
        {AgentMemory::Tier::recent, "recent"},
        {AgentMemory::Tier::season, "season"},
        {AgentMemory::Tier::long_term, "long_term"},
        {AgentMemory::Tier::legend, "legend"},
    }};
};

}  // namespace tinkertent

TINKERTENT_STD_HASH(AgentMemory)
