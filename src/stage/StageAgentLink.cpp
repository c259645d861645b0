#include "StageAgentLink.h"

#include <algorithm>

namespace tinkertent {

std::string agentConsoleLine(const AgentConsoleSummary& summary) {
    if (summary.lastActions.empty()) {
        return "🪄 Agent: " + std::to_string(summary.registeredFleas) + " fleas registered, no ticks yet";
    }
    std::string line = "🪄 Agent";
    if (summary.attendedFlea) line += " · ✨ " + *summary.attendedFlea;
    line += ": ";
    const std::size_t shown = std::min<std::size_t>(summary.lastActions.size(), 8);
    for (std::size_t i = 0; i < shown; ++i) {
        if (i > 0) line += "  ";
        line += summary.lastActions[i].first + ": " + summary.lastActions[i].second;
    }
    return line;
}

}  // namespace tinkertent
