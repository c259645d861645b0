#pragma once
// The stage state of every flea the agent loop knows: the scheduler's intents are applied to
// them, they run out on time, and a player's action on a flea goes through or is refused in
// character.
//
// A refusal needs a running `refuse` intent and enough counted attempts: the n-th refusal served
// on a flea needs 8 x n attempts since the process started (or the counters were reset). Holding
// Shift overrides: the action goes through, one served refusal is forgiven (never below 0) and
// the attempt is not counted. The counters live apart from the states: they outlast unregistering.
// Counters stop at the largest 64-bit integer instead of overflowing.
//
// The states keep their dates as wall-clock dates, but whether an intent still runs is measured on
// the monotonic clock: beside each state the store keeps where its `cooldown_until` falls there.
// A `now` passed in is placed as far from the monotonic reading as it lies from the wall clock's,
// so a caller's "now" read from the same clock is the monotonic now: setting the system clock back
// neither holds an intent nor prolongs a refusal, setting it forward ends none early.
//
// Thread contract: main thread only (the agent host writes, the stage reads), no locks.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "AgentTelemetrySink.h"
#include "FleaAgentScheduler.h"
#include "FleaStageState.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Date.h"

namespace tinkertent {

class FleaStageStateStore final {
public:
    static constexpr std::int64_t attemptsPerRefusal = 8;
    static constexpr const char* refusalReason = "in-character refusal \u2014 player can long-press to override";

    struct PlayerActionDecision {
        enum class Kind { refused, accepted, acceptedViaOverride };
        Kind kind = Kind::accepted;
        std::string reason;  // only for `refused`

        static PlayerActionDecision refused(std::string reason) { return {Kind::refused, std::move(reason)}; }
        static PlayerActionDecision accepted() { return {Kind::accepted, {}}; }
        static PlayerActionDecision acceptedViaOverride() { return {Kind::acceptedViaOverride, {}}; }
        bool operator==(const PlayerActionDecision&) const = default;
    };

    struct PlayerActionStats {
        std::int64_t attempts = 0;
        std::int64_t refusalsServed = 0;
        std::int64_t overrides = 0;
        bool operator==(const PlayerActionStats&) const = default;
    };

    explicit FleaStageStateStore(AgentTelemetrySink telemetry = telemetryTrackSink(),
                                 const Clock& clock = SystemClock::shared());

    // A resting state for the flea unless it has one; an existing state keeps its act.
    // (`register` is a C++ keyword.)
    void registerFlea(const std::string& flea_id, const std::string& assigned_act);
    void unregister(const std::string& flea_id);
    std::optional<FleaStageState> state(const std::string& flea_id) const;

    // Carries the tick's intent out on its flea's state; a tick of an unknown flea does nothing.
    void apply(const FleaAgentScheduler::PendingTick& tick, Date now);
    // Returns every state whose intent has run out to rest.
    void tickFrame(Date now);
    // Every state, by flea id ascending (byte order of the UTF-8 ids, which is code point order).
    std::vector<FleaStageState> allStates() const;

    // Counts the attempt and answers whether the flea refuses it.
    bool shouldBlockPlayerAction(const std::string& flea_id, Date now);
    PlayerActionDecision requestPlayerAction(const std::string& flea_id, const std::string& actionID,
                                             bool overrideRefusal, Date now);

    // Forgets attempts and served refusals; override counts stay.
    void resetRefusalCounters();
    PlayerActionStats playerActionStats(const std::string& flea_id) const;

private:
    struct Entry {
        FleaStageState state;
        // `state.cooldown_until` on the monotonic clock; none only while `state` is the rest state.
        std::optional<double> cooldownUntilMonotonic;
    };

    // The rule of `FleaAgentExecutor::intentExpired`, measured on the monotonic clock.
    static bool intentExpired(const Entry& entry, double monotonicNow);

    AgentTelemetrySink telemetry_;
    const Clock& clock_;
    std::map<std::string, Entry, std::less<>> states_;
    std::map<std::string, std::int64_t, std::less<>> playerActionsByFleaID_;
    std::map<std::string, std::int64_t, std::less<>> refusalsServedByFleaID_;
    std::map<std::string, std::int64_t, std::less<>> overrideCountByFleaID_;
};

}  // namespace tinkertent
