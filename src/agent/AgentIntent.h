#pragma once
// One decision of one flea: an action, an optional target flea or place, how many agent ticks it
// lasts, the mood change it brings (around 0.5) and an optional request for a line.
//
// `make` stores a duration below 1 as 1; the decoder keeps a stored 0 as 0.

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "AgentAction.h"
#include "AgentPosition.h"
#include "DialogueHook.h"
#include "MoodDimensions.h"
#include "platform/foundation/Hashing.h"
#include "platform/foundation/JsonReader.h"

namespace tinkertent {

struct AgentIntent {
    AgentAction action = AgentAction::perform_assigned_act;
    std::optional<std::string> target_flea_id{};
    std::optional<AgentPosition> target_position{};
    std::int64_t duration_ticks = 1;
    MoodDimensions mood_delta{};
    std::optional<DialogueHook> dialogue_hook{};

    // The caller names the action and, explicitly, each optional (a value or std::nullopt).
    struct Init {
        AgentAction action;
        std::optional<std::string> target_flea_id;
        std::optional<AgentPosition> target_position;
        std::int64_t duration_ticks = 1;
        MoodDimensions mood_delta{};
        std::optional<DialogueHook> dialogue_hook;
    };
    static AgentIntent make(Init init);

    bool operator==(const AgentIntent&) const = default;
    std::size_t hash() const;

    static AgentIntent fromJson(JsonValue v);
    nlohmann::ordered_json toJson() const;
};

}  // namespace tinkertent

TINKERTENT_STD_HASH(AgentIntent)
