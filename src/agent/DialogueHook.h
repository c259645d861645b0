#pragma once
// A note that an intent deserves a line: the outcome to speak to, how much it matters (kept in
// [0, 1] by the constructor, upper-first; stored as read by the decoder) and the channel.

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <string>

#include "AgentDialogueChannel.h"
#include "platform/foundation/Hashing.h"
#include "platform/foundation/JsonReader.h"

namespace tinkertent {

struct DialogueHook {
    std::string outcome_kind;
    double importance = 0;
    AgentDialogueChannel channel = AgentDialogueChannel::thought_bubble;

    DialogueHook() = default;
    DialogueHook(std::string outcome_kind, double importance, AgentDialogueChannel channel);

    bool operator==(const DialogueHook&) const = default;
    std::size_t hash() const { return hashing::fields(outcome_kind, importance, channel); }

    static DialogueHook fromJson(JsonValue v);
    nlohmann::ordered_json toJson() const;
};

}  // namespace tinkertent

TINKERTENT_STD_HASH(DialogueHook)
