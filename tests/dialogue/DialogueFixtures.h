#pragma once
// Requests and lines for the dialogue tests.

#include <ostream>
#include <string>
#include <vector>

#include "agent/AgentDialogueLine.h"
#include "agent/DialogueRequest.h"

namespace tinkertent::testsupport {

inline AgentMemory memory(std::string id, std::string summary = "") {
    return AgentMemory{.id = std::move(id), .summary = std::move(summary)};
}

// Flea `fleaId` (its card carries the same id and name) asking for `outcome` in a thought bubble.
inline DialogueRequest request(std::string fleaId, std::string outcome = "clean_success",
                               std::vector<std::string> traits = {}, std::uint64_t seed = 0) {
    return DialogueRequest{
        .flea_id = fleaId,
        .voice_card = VoiceCard{.flea_id = fleaId, .name = fleaId, .traits = std::move(traits)},
        .outcome_kind = std::move(outcome),
        .channel = AgentDialogueChannel::thought_bubble,
        .seed = seed,
    };
}

inline AgentDialogueLine line(std::string text, std::string cacheKey = "k",
                              AgentDialogueGenerator by = AgentDialogueGenerator::template_) {
    return AgentDialogueLine::make({.text = std::move(text),
                                    .tone = AgentDialogueTone::cozy,
                                    .refers_to_memory_id = std::nullopt,
                                    .generated_by = by,
                                    .cache_key = std::move(cacheKey)});
}

}  // namespace tinkertent::testsupport

namespace tinkertent {

inline void PrintTo(const AgentDialogueLine& l, std::ostream* os) {
    *os << "{\"" << l.text << "\", " << enumName(l.tone) << ", " << l.refers_to_memory_id.value_or("-") << ", "
        << enumName(l.generated_by) << ", " << l.cache_key << "}";
}

}  // namespace tinkertent
