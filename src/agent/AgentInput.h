#pragma once
// Everything the decision core is given for one decision. `make` keeps only the newest 8 recent
// intents (oldest first); the decoder and direct writes keep every intent given.

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <optional>
#include <vector>

#include "AgentIntent.h"
#include "AgentLoveStats.h"
#include "MemoriesByTier.h"
#include "MoodDimensions.h"
#include "StageState.h"
#include "VoiceCard.h"
#include "WorldSnapshot.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/JsonReader.h"

namespace tinkertent {

struct AgentInput {
    static constexpr std::size_t maxRecentIntents = 8;

    VoiceCard voice_card;
    MoodDimensions mood{};
    MemoriesByTier memories_by_tier{};
    WorldSnapshot world_snapshot{};
    StageState stage_state{};
    std::vector<AgentIntent> recent_intents{};
    std::optional<AgentLoveStats> love_stats{};

    struct Init {
        VoiceCard voice_card;
        MoodDimensions mood{};
        MemoriesByTier memories_by_tier{};
        std::optional<WorldSnapshot> world_snapshot{};  // none: the default snapshot, timed now
        StageState stage_state{};
        std::vector<AgentIntent> recent_intents{};
        std::optional<AgentLoveStats> love_stats;
    };
    static AgentInput make(Init init, const Clock& clock = SystemClock::shared());

    bool operator==(const AgentInput&) const = default;

    static AgentInput fromJson(JsonValue v);
    nlohmann::ordered_json toJson() const;
};

}  // namespace tinkertent
