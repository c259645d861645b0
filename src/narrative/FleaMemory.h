#pragma once
// A flea's narrative memory of one moment, in one of five tiers. Formed by the engine's memory
// gate, changed afterwards only by evolution (tags, meaning, tier, hooks, importance), removed
// only by pruning.

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

#include "narrative/FleaMemoryTier.h"
#include "narrative/FleaOutcome.h"
#include "narrative/FleaReference.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Uuid.h"

namespace tinkertent {

struct FleaMemory {
    Uuid id{};
    FleaReference flea{};  // whose memory it is
    Uuid sourceEventID{};
    Date createdAt{};
    FleaMemoryTier tier = FleaMemoryTier::immediate;
    std::vector<std::string> tags{};
    std::string summaryFact{};
    std::string emotionalMeaning{};
    std::string tone{};
    double importance = 0;  // [0, 1] when built by make()
    std::vector<FleaReference> involvedFleas{};
    bool playerInvolved = false;
    std::vector<std::string> possibleDialogueHooks{};
    bool pinned = false;

    struct Init {
        std::optional<Uuid> id{};  // none: a new random UUID
        FleaReference flea{};
        Uuid sourceEventID{};
        std::optional<Date> createdAt{};  // none: now
        FleaMemoryTier tier = FleaMemoryTier::immediate;
        std::vector<std::string> tags{};
        std::string summaryFact{};
        std::string emotionalMeaning{};
        std::string tone{};
        double importance = 0;  // clamped to [0, 1]; NaN becomes 0
        std::vector<FleaReference> involvedFleas{};
        bool playerInvolved = false;
        std::vector<std::string> possibleDialogueHooks{};
        bool pinned = false;
    };
    static FleaMemory make(Init init, const Clock& clock = SystemClock::shared());

    // The first tag that is exactly an outcome's wire string, as that outcome.
    std::optional<FleaOutcome> dominantOutcome() const;
    bool hasTag(std::string_view tag) const;

    static FleaMemory fromJson(JsonValue v);  // every key required; importance as it stands
    nlohmann::ordered_json toJson() const;
    bool operator==(const FleaMemory&) const = default;
};

}  // namespace tinkertent
