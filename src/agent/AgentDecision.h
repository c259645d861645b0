#pragma once
// One logged decision: which flea chose what and when, and how much narrative weight the moment
// carries. The charge is the action's base charge, plus half the outcome's importance once one is
// attached, plus 0.1 for a language-model line, capped at 1 (only above: a negative importance
// can make it negative).

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

#include "AgentDialogueGenerator.h"
#include "AgentIntent.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Uuid.h"

namespace tinkertent {

struct AgentDecision {
    Uuid id = Uuid::random();
    std::string flea_id;
    AgentIntent intent;
    Date decided_at;
    double narrative_charge = 0;
    std::optional<double> outcome_importance;
    std::optional<AgentDialogueGenerator> dialogue_source;

    // 0.4 for the initiative actions; 0.1 for the assigned act, refuse, join and watch; 0.02 else.
    static double baseCharge(AgentAction action);
    void recomputeCharge();

    bool operator==(const AgentDecision&) const = default;

    // Dates as seconds since 2001-01-01; `id` as upper-case UUID text.
    static AgentDecision fromJson(JsonValue v);
    nlohmann::ordered_json toJson() const;
};

}  // namespace tinkertent
