#pragma once
// One call of the dialogue router for a thought-bubble line, as the host's debug ring keeps it
// and the dialogue inspector shows it.

#include <cstdint>
#include <string>

#include "platform/foundation/Date.h"

namespace tinkertent {

struct DialogueDebugEntry {
    std::string flea;  // the flea id
    std::string outcomeKind;
    std::string channel;    // the channel's raw value: "thought_bubble"
    std::string generator;  // "llm" or "template"
    bool cacheHit = false;
    std::int64_t latencyMs = 0;
    std::string fallback;  // the router's fallback reason, "noFallbackNeeded" when none was taken
    std::string line;
    Date at;
    bool operator==(const DialogueDebugEntry&) const = default;
};

}  // namespace tinkertent
