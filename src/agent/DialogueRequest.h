#pragma once
// What the agent host asks of dialogue generation for one line. `make` keeps at most the first
// three memories given; the decoder keeps them all. The seed is an unsigned 64-bit JSON integer
// (a negative or fractional one fails the decode).

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "AgentDialogueChannel.h"
#include "AgentLoveStats.h"
#include "AgentMemory.h"
#include "VoiceCard.h"
#include "platform/foundation/JsonReader.h"

namespace tinkertent {

struct DialogueRequest {
    static constexpr std::size_t maxRecentMemories = 3;

    std::string flea_id;
    VoiceCard voice_card;
    std::vector<AgentMemory> recent_memories{};
    std::string outcome_kind;
    AgentDialogueChannel channel = AgentDialogueChannel::thought_bubble;
    std::uint64_t seed = 0;
    std::optional<AgentLoveStats> love_stats{};

    struct Init {
        std::string flea_id;
        VoiceCard voice_card;
        std::vector<AgentMemory> recent_memories{};
        std::string outcome_kind;
        AgentDialogueChannel channel;
        std::uint64_t seed;
        std::optional<AgentLoveStats> love_stats;
    };
    static DialogueRequest make(Init init);

    bool operator==(const DialogueRequest&) const = default;

    static DialogueRequest fromJson(JsonValue v);
    nlohmann::ordered_json toJson() const;
};

}  // namespace tinkertent
