#pragma once
// Pure functions that carry one chosen intent out on a flea's stage state, measure how far a move
// has come, and return a state whose intent has run out to rest. None changes its inputs.

#include <optional>

#include "AgentIntent.h"
#include "AgentPosition.h"
#include "FleaStageState.h"
#include "platform/foundation/Date.h"

namespace tinkertent {

// The length of one agent tick in seconds; intent durations count in ticks.
inline constexpr double FleaAgentTickSeconds = 0.5;

namespace FleaAgent {
// Nothing consults it: the agent loop always runs.
inline constexpr bool featureFlag = true;
}  // namespace FleaAgent

namespace FleaAgentExecutor {

// Where a moving flea starts when it has no position yet.
inline const AgentPosition startPosition{0.5, 0.6};
// Where a duet heads when the two positions are not both known.
inline const AgentPosition duetStage{0.5, 0.55};

// The state after the flea starts the intent at `now`. `partnerCurrentPosition` is the current
// position of the flea the intent targets, when it has one.
FleaStageState apply(const AgentIntent& intent, const FleaStageState& state, Date now,
                     const std::optional<AgentPosition>& partnerCurrentPosition);

// How far the current intent has come, eased (smoothstep) from 0 to 1; 1 without a running intent.
double pathProgress(const FleaStageState& state, Date now);

// True without a cooldown, else from `cooldown_until` on.
bool intentExpired(const FleaStageState& state, Date now);

// The resting state of the same flea once the intent is over; else the state unchanged.
FleaStageState clearIfExpired(const FleaStageState& state, Date now);

}  // namespace FleaAgentExecutor
}  // namespace tinkertent
