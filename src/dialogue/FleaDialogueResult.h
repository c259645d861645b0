#pragma once
// The router's answer to one request: the line, why it was not the model's, and whether it came
// from the cache.

#include "FleaDialogueFallbackReason.h"
#include "agent/AgentDialogueLine.h"

namespace tinkertent {

struct FleaDialogueResult {
    AgentDialogueLine line;
    FleaDialogueFallbackReason fallbackReason = FleaDialogueFallbackReason::noFallbackNeeded;
    bool cacheHit = false;

    bool operator==(const FleaDialogueResult&) const = default;
};

}  // namespace tinkertent
