#include "FleaAgentScheduler.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

#include "FleaAgentCore.h"
#include "SharedStore.h"
#include "StableHash.h"

namespace tinkertent {
namespace {

constexpr double kNever = -std::numeric_limits<double>::infinity();

double eventBoost(FleaAgentScheduler::EventKind kind) {
    switch (kind) {
        case FleaAgentScheduler::EventKind::player_attention: return 0.6;
        case FleaAgentScheduler::EventKind::beat_surface: return 0.4;
        case FleaAgentScheduler::EventKind::arc_day_rollover: return 0.4;
        case FleaAgentScheduler::EventKind::notification_open: return 0.3;
    }
    return 0;
}

}  // namespace

FleaAgentScheduler::FleaAgentScheduler(Dependencies dependencies)
    : deps_(std::move(dependencies)),
      worldSnapshot_(WorldSnapshot::make({}, deps_.clock)),
      lastStepAt_(distantPast),
      lastStepMonotonic_(kNever),
      lastDecisionTelemetryMonotonic_(kNever) {}

FleaAgentScheduler::FleaAgentScheduler() : FleaAgentScheduler(Dependencies{}) {}

void FleaAgentScheduler::registerFlea(const std::string& flea_id, VoiceCard voice_card, MoodDimensions mood,
                                      MemoriesByTier memories) {
    slots_.insert_or_assign(flea_id, Slot{.flea_id = flea_id,
                                          .voice_card = std::move(voice_card),
                                          .mood = mood,
                                          .memories = std::move(memories),
                                          .recent_intents = {},
                                          .last_tick_at = distantPast,
                                          .attention_weight = 0,
                                          .lastTickMonotonic = kNever});
}

void FleaAgentScheduler::unregister(const std::string& flea_id) { slots_.erase(flea_id); }

void FleaAgentScheduler::setMood(MoodDimensions mood, const std::string& flea_id) {
    if (auto it = slots_.find(flea_id); it != slots_.end()) it->second.mood = mood;
}

void FleaAgentScheduler::setMemories(MemoriesByTier memories, const std::string& flea_id) {
    if (auto it = slots_.find(flea_id); it != slots_.end()) it->second.memories = std::move(memories);
}

void FleaAgentScheduler::updateWorld(WorldSnapshot snapshot) { worldSnapshot_ = std::move(snapshot); }

void FleaAgentScheduler::updateStage(StageState stage) {
    stageState_ = std::move(stage);
    const auto& attended = stageState_.player_attention_flea_id;
    if (attended) {
        if (auto it = slots_.find(*attended); it != slots_.end()) it->second.attention_weight += 0.5;
    }
    spotlightFleaID = attended;
}

bool FleaAgentScheduler::promoteForBill(const std::string& flea_id, Date now) {
    if (promotedFleaID_ == flea_id) return false;
    promotedFleaID_ = flea_id;
    promotedSinceDayStart_ = startOfDay(now, deps_.calendar);
    if (auto it = slots_.find(flea_id); it != slots_.end()) {
        it->second.attention_weight = std::max(it->second.attention_weight, 0.8);
    }
    return true;
}

void FleaAgentScheduler::clearPromoted() {
    promotedFleaID_.reset();
    promotedSinceDayStart_.reset();
}

void FleaAgentScheduler::clearPromotedIfMidnightPassed(Date now) {
    if (promotedSinceDayStart_ &&
        startOfDay(now, deps_.calendar) != startOfDay(*promotedSinceDayStart_, deps_.calendar)) {
        clearPromoted();
    }
}

void FleaAgentScheduler::recordEvent(EventKind kind, const std::optional<std::string>& target_flea_id) {
    const double boost = eventBoost(kind);
    if (target_flea_id) {
        if (auto it = slots_.find(*target_flea_id); it != slots_.end()) {
            it->second.attention_weight = std::min(it->second.attention_weight + boost, 1.0);
            return;
        }
    }
    for (auto& [id, slot] : slots_) slot.attention_weight = std::min(slot.attention_weight + 0.4 * boost, 1.0);
}

std::uint64_t FleaAgentScheduler::baseSeed(Date now) const {
    if (seedOverride) return *seedOverride + tickCounter_;
    // Before the reference date the pattern is that of a negative double: still one fixed seed.
    return std::bit_cast<std::uint64_t>(now.secondsSinceReference);
}

void FleaAgentScheduler::reportDecision(const std::string& flea_id, const AgentIntent& intent, Date now,
                                        double monotonicNow) {
    const std::string action(enumName(intent.action));
    const bool initiative = FleaAgentCore::isInitiativeAction(intent.action);
    if (deps_.telemetry) {
        if (monotonicNow - lastDecisionTelemetryMonotonic_ >= 1.0) {
            deps_.telemetry("flea_agent_decision_made", {{"flea_id", flea_id}, {"intent", action}});
            lastDecisionTelemetryMonotonic_ = monotonicNow;
        }
        if (intent.action != AgentAction::perform_assigned_act) {
            deps_.telemetry("flea_agent_action_chosen", {{"flea_id", flea_id}, {"intent", action}});
        }
        if (initiative) deps_.telemetry("flea_agent_initiative", {{"flea_id", flea_id}, {"intent_kind", action}});
    }
    Preferences& suite = deps_.pulseSuite ? *deps_.pulseSuite : SharedStore::sharedSuite();
    SharedStore::recordAgentDecision(flea_id, action, initiative, now, deps_.calendar, suite);
}

std::vector<FleaAgentScheduler::PendingTick> FleaAgentScheduler::step(Date now) {
    const double monotonicNow = deps_.clock.monotonicSeconds();
    const double gap = monotonicNow - lastStepMonotonic_;
    if (!(gap >= minimumStepGapSeconds)) return {};

    if (lastStepMonotonic_ != kNever) {
        const auto relax = MoodDimensions::Relaxation::over(std::min(gap, maximumDecaySeconds));
        for (auto& [id, slot] : slots_) slot.mood = slot.mood.decayed(relax);
    }
    lastStepAt_ = now;
    lastStepMonotonic_ = monotonicNow;

    if (promotedFleaID_) {
        if (auto it = slots_.find(*promotedFleaID_); it != slots_.end()) {
            it->second.attention_weight = std::max(it->second.attention_weight, 0.7);
        }
    }

    order_.clear();
    for (auto& [id, slot] : slots_) order_.push_back(&slot);
    const std::size_t taken = std::min(maxTicksPerStep, order_.size());
    if (taken == 0) return {};
    std::partial_sort(order_.begin(), order_.begin() + static_cast<std::ptrdiff_t>(taken), order_.end(),
                      [](const Slot* a, const Slot* b) {
                          if (a->attention_weight != b->attention_weight)
                              return a->attention_weight > b->attention_weight;
                          if (a->lastTickMonotonic != b->lastTickMonotonic)
                              return a->lastTickMonotonic < b->lastTickMonotonic;
                          return a->flea_id < b->flea_id;
                      });
    std::vector<std::string> picked;
    picked.reserve(taken);
    for (std::size_t i = 0; i < taken; ++i) picked.push_back(order_[i]->flea_id);

    ++tickCounter_;  // unsigned: wraps around
    const std::uint64_t base = baseSeed(now);

    std::vector<PendingTick> result;
    result.reserve(taken);
    for (const std::string& flea_id : picked) {
        auto it = slots_.find(flea_id);
        if (it == slots_.end()) continue;  // a telemetry sink unregistered it during this step
        Slot& slot = it->second;
        // The input borrows the slot's card, memories and intents for the call instead of copying
        // them (a full memory ring is dozens of strings) and hands them straight back.
        AgentInput input;
        input.voice_card = std::move(slot.voice_card);
        input.mood = slot.mood;
        input.memories_by_tier = std::move(slot.memories);
        input.world_snapshot = worldSnapshot_;
        input.stage_state = stageState_;
        input.recent_intents = std::move(slot.recent_intents);
        const std::uint64_t perFlea =
            seedOverride ? StableHash::djb2(flea_id) : static_cast<std::uint64_t>(std::hash<std::string>{}(flea_id));
        AgentIntent intent = FleaAgentCore::tick(input, perFlea + base);
        slot.voice_card = std::move(input.voice_card);
        slot.memories = std::move(input.memories_by_tier);
        slot.recent_intents = std::move(input.recent_intents);

        result.push_back(PendingTick{.flea_id = flea_id, .intent = intent, .scored_at = now});
        reportDecision(flea_id, intent, now, monotonicNow);

        if (auto again = slots_.find(flea_id); again != slots_.end()) {
            Slot& s = again->second;
            s.recent_intents.push_back(intent);
            if (s.recent_intents.size() > maxRecentIntents) {
                s.recent_intents.erase(s.recent_intents.begin(),
                                       s.recent_intents.end() - static_cast<std::ptrdiff_t>(maxRecentIntents));
            }
            s.last_tick_at = now;
            s.lastTickMonotonic = monotonicNow;
            s.attention_weight *= 0.5;
            // What is left of attention long paid off is none: a trace would still put the flea
            // ahead of every flea without attention, and those would never get a turn.
            if (s.attention_weight < negligibleAttention) s.attention_weight = 0;
            s.mood = s.mood.applyingDelta(intent.mood_delta);
        }
    }
    return result;
}

std::vector<FleaAgentScheduler::DiagnosticEntry> FleaAgentScheduler::diagnostics() const {
    std::vector<DiagnosticEntry> out;
    out.reserve(slots_.size());
    for (const auto& [id, slot] : slots_) {  // the map keeps ids in ascending order
        DiagnosticEntry e{.flea_id = id,
                          .last_tick_at = slot.last_tick_at,
                          .attention_weight = slot.attention_weight,
                          .recent_intent_actions = {},
                          .mood = slot.mood};
        for (const auto& intent : slot.recent_intents) e.recent_intent_actions.emplace_back(enumName(intent.action));
        out.push_back(std::move(e));
    }
    return out;
}

const FleaAgentScheduler::Slot* FleaAgentScheduler::slot(const std::string& flea_id) const {
    auto it = slots_.find(flea_id);
    return it == slots_.end() ? nullptr : &it->second;
}

}  // namespace tinkertent
