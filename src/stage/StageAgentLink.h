#pragma once
// Where the stage meets the agent host, kept narrow so the stage does not depend on it: the
// frame hands over the energy fraction and the pointer (outside deterministic mode) and asks for
// the facts of its periodic console line. The host side implements it; without a link the stage
// runs alone.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tinkertent {

// What the agent console line reports.
struct AgentConsoleSummary {
    std::size_t registeredFleas = 0;
    std::optional<std::string> attendedFleaID{};
    // Flea id and its most recent intent action, for every flea that has one, in ascending id order.
    std::vector<std::pair<std::string, std::string>> lastActions{};
};

class StageAgentLink {
public:
    virtual ~StageAgentLink() = default;
    // The stage's normalized energy of this frame.
    virtual void setEnergyFraction(double fraction) = 0;
    // The pointer in screen points, bottom-left origin, unconverted; the link finds the flea under it.
    virtual void updateCursorSpotlight(double globalX, double globalY) = 0;
    virtual AgentConsoleSummary consoleSummary() const = 0;
};

// "🪄 Agent: N fleas registered, no ticks yet", or "🪄 Agent[ · ✨ id]: id: action  id: action"
// with at most eight entries.
std::string agentConsoleLine(const AgentConsoleSummary& summary);

}  // namespace tinkertent
