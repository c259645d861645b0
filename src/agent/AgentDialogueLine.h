#pragma once
// One generated line. `make` keeps the first 140 user-perceived characters of the text (grapheme
// clusters: an emoji sequence counts as one) and nothing else is done to it; the decoder keeps a
// longer stored text whole. This JSON form is also how the dialogue cache stores a line.

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <optional>
#include <string>

#include "AgentDialogueGenerator.h"
#include "AgentDialogueTone.h"
#include "platform/foundation/Hashing.h"
#include "platform/foundation/JsonReader.h"

namespace tinkertent {

struct AgentDialogueLine {
    static constexpr std::size_t maxCharacters = 140;

    std::string text;
    AgentDialogueTone tone = AgentDialogueTone::tender;
    std::optional<std::string> refers_to_memory_id{};
    AgentDialogueGenerator generated_by = AgentDialogueGenerator::template_;
    std::string cache_key;

    struct Init {
        std::string text;
        AgentDialogueTone tone;
        std::optional<std::string> refers_to_memory_id;
        AgentDialogueGenerator generated_by;
        std::string cache_key;
    };
    static AgentDialogueLine make(Init init);

    bool operator==(const AgentDialogueLine&) const = default;
    std::size_t hash() const;

    static AgentDialogueLine fromJson(JsonValue v);
    nlohmann::ordered_json toJson() const;
};

}  // namespace tinkertent

TINKERTENT_STD_HASH(AgentDialogueLine)
