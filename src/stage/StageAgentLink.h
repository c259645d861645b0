#pragma once
// Where the stage meets the agent host, kept narrow so the stage does not depend on it: the
// frame hands over the energy fraction and the resident under the pointer (outside deterministic
// mode) and whether its acts are on, a click near a resident becomes a player action, the overlays ask for each
// resident's line, refusal flicker, current action and mood, and the periodic console line for its facts. The host side
// implements it; without a link the stage runs alone.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "agent/AgentAction.h"
#include "platform/foundation/Date.h"

namespace tinkertent {

// What the agent console line reports; each flea as a person reads it, by name.
struct AgentConsoleSummary {
    std::size_t registeredFleas = 0;
    std::optional<std::string> attendedFlea{};
    // A flea and its most recent intent action, for every flea that has one, in ascending id order.
    std::vector<std::pair<std::string, std::string>> lastActions{};
};

// A flea's four moods, each between 0 and 1.
struct AgentMood {
    double confidence = 0.5;
    double nerves = 0.5;
    double joy = 0.5;
    double pride = 0.5;
    bool operator==(const AgentMood&) const = default;
};

class StageAgentLink {
public:
    virtual ~StageAgentLink() = default;
    // The stage's normalized energy of this frame.
    virtual void setEnergyFraction(double fraction) = 0;
    // The stage shows its acts in this frame, not an idle scene: told every frame it does (and
    // never while its frames rest), so the host knows what the fleas are seen to do.
    virtual void noteActsOnStage() = 0;
    // The resident under the pointer changed (none: no resident is near it). Called only on a
    // change, and no user interaction: a pointer resting over the strip must not hold the agent's
    // own spotlight off.
    virtual void hoverFlea(const std::optional<std::string>& fleaID) = 0;
    // A click near a resident: first the interaction, then the player action on it (the answer is
    // the host's; a refusal shows itself through the refusal flicker).
    virtual void noteUserInteraction() = 0;
    virtual void requestPlayerAction(const std::string& fleaID, const std::string& actionID, bool overrideRefusal) = 0;
    virtual AgentConsoleSummary consoleSummary() const = 0;

    // ----- what the overlays draw, asked for each resident every frame ----------------------------
    // The flea's thought-bubble line while it shows.
    virtual std::optional<std::string> currentLine(const std::string& fleaID, Date now) const = 0;
    virtual bool refusalFlicker(const std::string& fleaID, Date now) const = 0;
    // The action the flea is carrying out on the stage, if any.
    virtual std::optional<AgentAction> currentAction(const std::string& fleaID) const = 0;
    virtual std::optional<AgentMood> mood(const std::string& fleaID) const = 0;
};

// "🪄 Agent: N fleas registered, no ticks yet", or "🪄 Agent[ · ✨ flea]: flea: action  flea: action"
// with at most eight entries.
std::string agentConsoleLine(const AgentConsoleSummary& summary);

}  // namespace tinkertent
