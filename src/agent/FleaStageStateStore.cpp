#include "FleaStageStateStore.h"

#include <algorithm>
#include <utility>

#include "FleaAgentExecutor.h"
#include "platform/foundation/Saturating.h"

namespace tinkertent {
namespace {

std::int64_t countOf(const std::map<std::string, std::int64_t, std::less<>>& counts, const std::string& id) {
    auto it = counts.find(id);
    return it == counts.end() ? 0 : it->second;
}

}  // namespace

FleaStageStateStore::FleaStageStateStore(AgentTelemetrySink telemetry, const Clock& clock)
    : telemetry_(std::move(telemetry)), clock_(clock) {}

bool FleaStageStateStore::intentExpired(const Entry& entry, double monotonicNow) {
    return !entry.cooldownUntilMonotonic || monotonicNow >= *entry.cooldownUntilMonotonic;
}

void FleaStageStateStore::registerFlea(const std::string& flea_id, const std::string& assigned_act) {
    states_.try_emplace(flea_id, Entry{FleaStageState::make(flea_id, assigned_act), std::nullopt});
}

void FleaStageStateStore::unregister(const std::string& flea_id) { states_.erase(flea_id); }

std::optional<FleaStageState> FleaStageStateStore::state(const std::string& flea_id) const {
    auto it = states_.find(flea_id);
    if (it == states_.end()) return std::nullopt;
    return it->second.state;
}

void FleaStageStateStore::apply(const FleaAgentScheduler::PendingTick& tick, Date now) {
    auto it = states_.find(tick.flea_id);
    if (it == states_.end()) return;
    std::optional<AgentPosition> partner;
    if (tick.intent.target_flea_id) {
        if (auto p = states_.find(*tick.intent.target_flea_id); p != states_.end()) partner = p->second.state.position;
    }
    Entry& entry = it->second;
    entry.state = FleaAgentExecutor::apply(tick.intent, entry.state, now, partner);
    entry.cooldownUntilMonotonic = clock_.monotonicAt(*entry.state.cooldown_until);
}

void FleaStageStateStore::tickFrame(Date now) {
    const double monotonicNow = clock_.monotonicAt(now);
    for (auto& [id, entry] : states_) {
        // A flea without a cooldown is at rest already; only a running intent can run out.
        if (entry.cooldownUntilMonotonic && intentExpired(entry, monotonicNow)) {
            entry = Entry{FleaStageState::make(entry.state.flea_id, entry.state.assigned_act), std::nullopt};
        }
    }
}

std::vector<FleaStageState> FleaStageStateStore::allStates() const {
    std::vector<FleaStageState> out;
    out.reserve(states_.size());
    for (const auto& [id, entry] : states_) out.push_back(entry.state);
    return out;
}

bool FleaStageStateStore::shouldBlockPlayerAction(const std::string& flea_id, Date now) {
    std::int64_t& attempts = playerActionsByFleaID_[flea_id];
    attempts = saturatingAdd(attempts, 1);

    auto it = states_.find(flea_id);
    if (it == states_.end()) return false;
    if (it->second.state.current_action != AgentAction::refuse) return false;
    if (intentExpired(it->second, clock_.monotonicAt(now))) return false;  // only a running refusal refuses

    const std::int64_t served = countOf(refusalsServedByFleaID_, flea_id);
    std::int64_t needed = 0;
    if (__builtin_mul_overflow(saturatingAdd(served, 1), attemptsPerRefusal, &needed)) return false;
    if (attempts < needed) return false;
    refusalsServedByFleaID_[flea_id] = saturatingAdd(served, 1);
    return true;
}

FleaStageStateStore::PlayerActionDecision FleaStageStateStore::requestPlayerAction(const std::string& flea_id,
                                                                                   const std::string& actionID,
                                                                                   bool overrideRefusal, Date now) {
    if (overrideRefusal) {
        std::int64_t& served = refusalsServedByFleaID_[flea_id];
        served = std::max<std::int64_t>(saturatingSubtract(served, 1), 0);
        std::int64_t& overrides = overrideCountByFleaID_[flea_id];
        overrides = saturatingAdd(overrides, 1);
        return PlayerActionDecision::acceptedViaOverride();
    }
    if (!shouldBlockPlayerAction(flea_id, now)) return PlayerActionDecision::accepted();
    if (telemetry_) telemetry_("flea_agent_refusal", {{"flea_id", flea_id}, {"action_id", actionID}});
    return PlayerActionDecision::refused(refusalReason);
}

void FleaStageStateStore::resetRefusalCounters() {
    playerActionsByFleaID_.clear();
    refusalsServedByFleaID_.clear();
}

FleaStageStateStore::PlayerActionStats FleaStageStateStore::playerActionStats(const std::string& flea_id) const {
    return PlayerActionStats{.attempts = countOf(playerActionsByFleaID_, flea_id),
                             .refusalsServed = countOf(refusalsServedByFleaID_, flea_id),
                             .overrides = countOf(overrideCountByFleaID_, flea_id)};
}

}  // namespace tinkertent
