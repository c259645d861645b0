#pragma once
// What the decision core answers: the chosen intent and, for inspection only, every candidate's
// action with its score, best first (equal scores in candidate order).

#include <vector>

#include "AgentAction.h"
#include "AgentIntent.h"

namespace tinkertent {

struct FleaAgentDecision {
    struct DebugScore {
        AgentAction action;
        double score;
        bool operator==(const DebugScore&) const = default;
    };

    AgentIntent intent;
    std::vector<DebugScore> debugScores;
};

}  // namespace tinkertent
