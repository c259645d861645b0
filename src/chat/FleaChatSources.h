#pragma once
// What the chat reads of the agent host, given from outside so the chat does not depend on the
// host's construction: a flea's memories by tier (asked with the flea id text, the upper-case
// UUID for a custom flea) and the lines recently spoken on the stage, oldest first. An empty
// function reads as nothing known.

#include <functional>
#include <string>
#include <vector>

#include "agent/MemoriesByTier.h"
#include "platform/foundation/Date.h"

namespace tinkertent {

struct FleaChatRecentLine {
    std::string fleaName;   // the id of the flea that spoke (a built-in flea's name or a custom flea's UUID text)
    std::string actionRaw;  // the action it spoke during, or "diary"
    std::string line;
    Date at{};
    bool operator==(const FleaChatRecentLine&) const = default;
};

struct FleaChatSources {
    std::function<MemoriesByTier(const std::string& fleaId)> memoriesByTier{};
    std::function<std::vector<FleaChatRecentLine>()> recentLines{};
};

}  // namespace tinkertent
