#include "AgentDecision.h"

#include <algorithm>

#include "AgentJson.h"
#include "FleaAgentCore.h"

namespace tinkertent {

double AgentDecision::baseCharge(AgentAction action) {
    if (FleaAgentCore::isInitiativeAction(action)) return 0.4;
    switch (action) {
        case AgentAction::perform_assigned_act:
        case AgentAction::refuse:
        case AgentAction::join_flea:
        case AgentAction::watch_flea: return 0.1;
        default: return 0.02;
    }
}

void AgentDecision::recomputeCharge() {
    double charge = baseCharge(intent.action);
    if (outcome_importance) charge += 0.5 * *outcome_importance;
    if (dialogue_source == AgentDialogueGenerator::llm) charge += 0.1;
    narrative_charge = std::min(charge, 1.0);
}

AgentDecision AgentDecision::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    AgentDecision d;
    d.id = r.required<Uuid>("id");
    d.flea_id = r.required<std::string>("flea_id");
    d.intent = r.required<AgentIntent>("intent");
    d.decided_at = r.required("decided_at", readReferenceDate);
    d.narrative_charge = r.required<double>("narrative_charge");
    d.outcome_importance = r.optional<double>("outcome_importance");
    d.dialogue_source = r.optional<AgentDialogueGenerator>("dialogue_source");
    return d;
}

nlohmann::ordered_json AgentDecision::toJson() const {
    nlohmann::ordered_json j;
    j["id"] = id.toString();
    j["flea_id"] = flea_id;
    j["intent"] = intent.toJson();
    j["decided_at"] = decided_at.secondsSinceReference;
    j["narrative_charge"] = narrative_charge;
    agentjson::putOptional(j, "outcome_importance", outcome_importance);
    agentjson::putOptional(j, "dialogue_source", dialogue_source);
    return j;
}

}  // namespace tinkertent
