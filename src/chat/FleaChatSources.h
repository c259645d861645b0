#pragma once
// What the chat reads of the agent host, given from outside so the chat does not depend on the
// host's construction: a flea's memories by tier (asked with the flea id text, the upper-case
// UUID for a custom flea) and the lines recently spoken on the stage, oldest first; and how a
// text that names fleas by id reads with their names (memories are kept with ids, the model reads
// names). An empty function reads as nothing known, and a text as it stands.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "agent/MemoriesByTier.h"
#include "host/RecentLine.h"

namespace tinkertent {

struct FleaChatSources {
    std::function<MemoriesByTier(const std::string& fleaId)> memoriesByTier{};
    std::function<std::vector<RecentLine>()> recentLines{};
    std::function<std::string(std::string_view text)> withNames{};
};

}  // namespace tinkertent
