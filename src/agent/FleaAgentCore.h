#pragma once
// The pure decision of a flea's mind: from one agent input and a 64-bit seed it builds the fixed
// candidate intents, scores each from traits, mood, memories, world and stage, and picks the best.
// Scores within 1e-9 of the best tie; a tie is broken by the first draw of a SplitMix64 seeded with
// djb2(flea id) + seed, the same draw that placed the wander target. Same input and seed, same
// decision: no state, no clock, no I/O, no failure.
//
// What a decision reads: the card's id, traits and superstitions; the four moods; the immediate,
// recent, long-term and legend memories (never the season tier); the world's time of day, energy,
// arc day and evolved-act count; the attended flea and the nearby fleas; the recent intents and
// the love statistics.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "AgentAction.h"
#include "AgentInput.h"
#include "AgentIntent.h"
#include "AgentLoveStats.h"
#include "AgentMemory.h"
#include "FleaAgentDecision.h"

namespace tinkertent::FleaAgentCore {

// Scores closer than this to the best count as tied.
inline constexpr double tieEpsilon = 1e-9;

FleaAgentDecision decide(const AgentInput& input, std::uint64_t seed);

// The intent of `decide` on the same arguments.
AgentIntent tick(const AgentInput& input, std::uint64_t seed);

// The four actions a flea takes on its own initiative: perform_signature, initiate_duet,
// attempt_bit and pre_action_ritual.
bool isInitiativeAction(AgentAction action);

// Every memory's tone once and each of its tags once.
using ToneCounts = std::map<std::string, std::int64_t, std::less<>>;
ToneCounts countTones(const std::vector<AgentMemory>& memories);

// How the love statistics pull a candidate's score; 0 without statistics.
double loveStatsPull(const AgentIntent& candidate, const std::optional<AgentLoveStats>& stats);

}  // namespace tinkertent::FleaAgentCore
