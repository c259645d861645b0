#pragma once
// Decides which fleas think at each agent step and feeds them to the decision core.
//
// One slot per registered flea (card, mood, memories, recent intents, when it last decided, how
// much attention it is owed). Each step lets moods relax, orders the fleas by attention (highest
// first), then by how long ago they decided (longest first), then by id, and asks the core for
// at most two intents. Every decision goes to telemetry and to the shared pulse; the deciding
// fleas' weights halve (below 0.01 they drop to 0) and their moods take the intent's delta.
//
// Gaps between steps are measured on the clock's monotonic reading, never on the wall clock: a
// wall clock set back would otherwise make every gap negative and freeze the agents until it
// caught up. For the same reason "how long ago a flea decided" orders by the monotonic time of its
// last decision; `last_tick_at` keeps the wall time for display.
//
// Decisions repeat from run to run only while `seedOverride` is set: the per-flea seed part is then
// StableHash.djb2 of the id and the base seed the override plus the step count; without it the
// base seed is the bit pattern of the step time and the per-flea part the standard library's hash.
//
// Thread contract: main thread only, no locks.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "AgentIntent.h"
#include "AgentTelemetrySink.h"
#include "MemoriesByTier.h"
#include "MoodDimensions.h"
#include "StageState.h"
#include "VoiceCard.h"
#include "WorldSnapshot.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/EnumNames.h"

namespace tinkertent {

class Preferences;

class FleaAgentScheduler {
public:
    static constexpr std::size_t maxTicksPerStep = 2;
    static constexpr double stepIntervalSeconds = 0.5;
    // A step this soon after the last one does nothing (a timer may fire a little early).
    static constexpr double minimumStepGapSeconds = 0.45;
    // Moods relax over at most this long, however long the pause.
    static constexpr double maximumDecaySeconds = 60;
    static constexpr std::size_t maxRecentIntents = 8;
    // A weight halved below this on deciding becomes 0, so fleas once attended do not outrank
    // the fleas never attended for ever.
    static constexpr double negligibleAttention = 0.01;

    struct Slot {
        std::string flea_id;
        VoiceCard voice_card;
        MoodDimensions mood;
        MemoriesByTier memories;
        std::vector<AgentIntent> recent_intents;  // oldest first
        Date last_tick_at;                        // wall time of the last decision
        double attention_weight = 0;
        double lastTickMonotonic;  // monotonic time of the last decision
    };

    struct PendingTick {
        std::string flea_id;
        AgentIntent intent;
        Date scored_at;
        bool operator==(const PendingTick&) const = default;
    };

    // Built from its text with enumFromName<FleaAgentScheduler::EventKind>.
    enum class EventKind { player_attention, beat_surface, arc_day_rollover, notification_open };

    struct DiagnosticEntry {
        std::string flea_id;
        Date last_tick_at;
        double attention_weight = 0;
        std::vector<std::string> recent_intent_actions;  // oldest first
        MoodDimensions mood{};
        bool operator==(const DiagnosticEntry&) const = default;
    };

    struct Dependencies {
        const Clock& clock = SystemClock::shared();
        // The suite that keeps the shared pulse; none: the shared suite.
        Preferences* pulseSuite = nullptr;
        AgentTelemetrySink telemetry = telemetryTrackSink();
        TimeZone calendar = TimeZone::local;
    };

    explicit FleaAgentScheduler(Dependencies dependencies);
    FleaAgentScheduler();

    // "The distant past": the last step and last decision of a scheduler that has none yet.
    static constexpr Date distantPast = Date::fromReference(-63114076800.0);  // 0001-01-01

    // A fresh slot under the id, replacing any slot of that id. (`register` is a C++ keyword.)
    void registerFlea(const std::string& flea_id, VoiceCard voice_card, MoodDimensions mood = {},
                      MemoriesByTier memories = {});
    void unregister(const std::string& flea_id);
    void setMood(MoodDimensions mood, const std::string& flea_id);
    void setMemories(MemoriesByTier memories, const std::string& flea_id);
    void updateWorld(WorldSnapshot snapshot);
    // An attended registered flea's weight grows by 0.5; `spotlightFleaID` follows the stage.
    void updateStage(StageState stage);

    // Promotes the flea for the day's bill; false when it already is the promoted flea.
    bool promoteForBill(const std::string& flea_id, Date now);
    void clearPromoted();
    void clearPromotedIfMidnightPassed(Date now);
    std::optional<std::string> currentlyPromotedFleaID() const { return promotedFleaID_; }

    void recordEvent(EventKind kind, const std::optional<std::string>& target_flea_id);

    // At most two decisions, in picking order; none when called too soon or with nobody registered.
    std::vector<PendingTick> step(Date now);

    // One entry per slot, by flea id ascending.
    std::vector<DiagnosticEntry> diagnostics() const;

    std::optional<std::uint64_t> seedOverride;
    std::optional<std::string> spotlightFleaID;

    const StageState& stageState() const { return stageState_; }
    const WorldSnapshot& worldSnapshot() const { return worldSnapshot_; }
    Date lastStepAt() const { return lastStepAt_; }
    std::uint64_t tickCounter() const { return tickCounter_; }
    const Slot* slot(const std::string& flea_id) const;

private:
    std::uint64_t baseSeed(Date now) const;
    void reportDecision(const std::string& flea_id, const AgentIntent& intent, Date now, double monotonicNow);

    Dependencies deps_;
    std::map<std::string, Slot, std::less<>> slots_;
    StageState stageState_;
    WorldSnapshot worldSnapshot_;
    Date lastStepAt_;
    double lastStepMonotonic_;
    std::uint64_t tickCounter_ = 0;
    double lastDecisionTelemetryMonotonic_;
    std::optional<std::string> promotedFleaID_;
    std::optional<Date> promotedSinceDayStart_;
    std::vector<Slot*> order_;  // reused by every step
};

template <>
struct EnumNames<FleaAgentScheduler::EventKind> {
    static constexpr std::array<std::pair<FleaAgentScheduler::EventKind, std::string_view>, 4> table{{
        {FleaAgentScheduler::EventKind::player_attention, "player_attention"},
        {FleaAgentScheduler::EventKind::beat_surface, "beat_surface"},
        {FleaAgentScheduler::EventKind::arc_day_rollover, "arc_day_rollover"},
        {FleaAgentScheduler::EventKind::notification_open, "notification_open"},
    }};
};

}  // namespace tinkertent
