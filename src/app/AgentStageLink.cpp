#include "AgentStageLink.h"

#include "flea/FleaDisplayNames.h"
#include "host/TinkertentAgentHost.h"

namespace tinkertent {

void AgentStageLink::setEnergyFraction(double fraction) { host_.setEnergyFraction(fraction); }

void AgentStageLink::noteActsOnStage() { host_.noteActsOnStage(); }

void AgentStageLink::hoverFlea(const std::optional<std::string>& fleaID) { host_.hoverFlea(fleaID); }

void AgentStageLink::noteUserInteraction() { host_.noteUserInteraction(); }

void AgentStageLink::requestPlayerAction(const std::string& fleaID, const std::string& actionID, bool overrideRefusal) {
    (void)host_.requestPlayerAction(fleaID, actionID, overrideRefusal);
}

AgentConsoleSummary AgentStageLink::consoleSummary() const {
    AgentConsoleSummary summary;
    const auto entries = host_.agentScheduler().diagnostics();
    summary.registeredFleas = entries.size();
    const auto name = FleaDisplayNames::namer(names_);
    if (const auto attended = host_.attendedFleaID()) summary.attendedFlea = name(*attended);
    for (const auto& entry : entries) {
        if (!entry.recent_intent_actions.empty()) {
            summary.lastActions.emplace_back(name(entry.flea_id), entry.recent_intent_actions.back());
        }
    }
    return summary;
}

std::optional<std::string> AgentStageLink::currentLine(const std::string& fleaID, Date now) const {
    const auto line = host_.currentLineForFlea(fleaID, now);
    return line ? std::optional<std::string>(std::string(*line)) : std::nullopt;
}

bool AgentStageLink::refusalFlicker(const std::string& fleaID, Date now) const {
    return host_.currentRefusalFlicker(fleaID, now);
}

std::optional<AgentAction> AgentStageLink::currentAction(const std::string& fleaID) const {
    const auto state = host_.stageStateStore().state(fleaID);
    return state ? state->current_action : std::nullopt;
}

std::optional<AgentMood> AgentStageLink::mood(const std::string& fleaID) const {
    const auto* slot = host_.agentScheduler().slot(fleaID);
    if (slot == nullptr) return std::nullopt;
    return AgentMood{.confidence = slot->mood.confidence,
                     .nerves = slot->mood.nerves,
                     .joy = slot->mood.joy,
                     .pride = slot->mood.pride};
}

}  // namespace tinkertent
