#pragma once
// The hub of the agent loop and the one object through which the rest of the program reaches it.
// It owns the scheduler, the stage-state store, the dialogue cache and router, the decision log,
// the dialogue channel store, the narrative state, and each flea's memories, last line, rings and
// throttles.
//
// Once started it drives itself with timers on the main loop:
// - every 0.5 s the tick: the world and stage go to the scheduler, which decides for at most two
//   fleas; each decision is applied on the stage, logged, remembered, narrated, rewarded (custom
//   fleas) and, for six actions, spoken;
// - every 3 s the pick-up of new, changed and removed custom fleas (by fingerprint);
// - a diary line every 600 s, and once 30 s after start.
// Each firing runs its work as a task posted to the main loop, never inside the timer callback,
// and does nothing once the host is gone. `start()` is idempotent: a second call registers nothing
// and adds no timers, so no second set of timers ever runs (after `stop` it restarts the tick).
//
// Rules kept here:
// - Rings: the last 50 spoken lines (thought bubbles and diary lines), the last 100 dialogue-router
//   calls, the newest 12 memories per flea; all oldest first.
// - A thought-bubble line shows for less than 4 s; a refused player action flickers for 2 s.
// - Custom fleas earn experience for four actions (signature 5, duet 3, bit 3, ritual 1), at most
//   one award per flea in any 5 s; an award inside that window is dropped.
// - Auto-spotlight (preference "tt_v3_auto_spotlight", absent means on): after 30 s without user
//   interaction the tick spotlights the resident that spoke most in the last minute (the second
//   when the first is already attended), or rotates through the residents every 8 s; a new choice
//   comes at the earliest 8 s after the last. Custom fleas are never auto-spotlit.
// - The pointer coming to rest on a resident (`hoverFlea`, told only when that resident changes)
//   spotlights it without counting as a user interaction: auto-spotlight leaves that flea alone
//   while the pointer stays on it, and may take over again once the pointer has left.
// - A narrative event names the intent's target flea as involved, so relationships and pair bonds
//   form between the fleas that act together.
// - Dialogue is awaited in tasks: lines arrive after the tick that asked, in the router's order.
// - Gaps (the idle time, the spotlight's 8 s, the experience throttle, how long a line or a refusal
//   flicker shows, a line's latency) are measured on the clock's monotonic reading, so setting the
//   system clock changes none of them; the wall clock only stamps what is shown or stored.
//
// Thread contract: main thread only, no locks. The dialogue router, the decision log and the
// channel store are reached only from tasks posted to the main loop.

#include <qcoro/qcorotask.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "BondCount.h"
#include "DialogueDebugEntry.h"
#include "HostTimers.h"
#include "RecentLine.h"
#include "agent/AgentDecisionLog.h"
#include "agent/AgentTelemetrySink.h"
#include "agent/DialogueChannelStore.h"
#include "agent/FleaAgentScheduler.h"
#include "agent/FleaStageStateStore.h"
#include "agent/MemoriesByTier.h"
#include "agent/Residents.h"
#include "agent/VoiceCard.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Uuid.h"

namespace tinkertent {

class CustomFleaStore;
class DialogueCache;
class FleaDialogueRouter;
class FleaNarrativeEngine;
class Preferences;
struct CustomFlea;
struct DialogueRequest;
struct FleaNarrativeState;
struct ProgressionSpec;

class TinkertentAgentHost final {
public:
    static constexpr std::size_t recentLineCap = 50;
    static constexpr std::size_t dialogueDebugCap = 100;
    static constexpr std::size_t memoriesPerFlea = 12;
    static constexpr double tickSeconds = 0.5;
    static constexpr double customFleaPickupSeconds = 3;
    static constexpr double diarySeconds = 600;
    static constexpr double firstDiarySeconds = 30;
    static constexpr double thoughtBubbleSeconds = 4;
    static constexpr double refusalFlickerSeconds = 2;
    static constexpr double experienceThrottleSeconds = 5;
    static constexpr double idleSecondsBeforeAutoSpotlight = 30;
    static constexpr double autoSpotlightRotateSeconds = 8;
    static constexpr double autoSpotlightLineWindowSeconds = 60;
    static constexpr double nearbyRotateSeconds = 6;
    static constexpr double diaryLineWindowSeconds = 3600;
    static constexpr const char* autoSpotlightKey = "tt_v3_auto_spotlight";

    // ----- construction ---------------------------------------------------------------------------

    // Shows the signature toast for a line: the flea id, "perform_signature" and the line.
    using SignatureToast = std::function<void(const std::string& flea, const std::string& actionRaw,
                                              const std::string& line)>;
    // Runs a task on the main loop after the current one.
    using Post = std::function<void(std::function<void()>)>;

    // What the host works with; each left empty is the running program's.
    struct Collaborators {
        const Clock* clock = nullptr;                      // the system clock
        std::unique_ptr<HostTimers> timers{};              // Qt timers on the main loop
        Post post{};                                       // a queued call on the Qt main loop
        CustomFleaStore* customFleas = nullptr;            // CustomFleaStore::shared()
        Preferences* preferences = nullptr;                // the standard suite (auto-spotlight)
        Preferences* pulseSuite = nullptr;                 // the app group's suite (scheduler pulse)
        std::shared_ptr<DialogueCache> dialogueCache{};    // "DialogueCache.json" in the data folder
        // None: the configured model server's generator (when a server is set), the template
        // generator of this season and the cache above.
        std::shared_ptr<FleaDialogueRouter> dialogueRouter{};
        std::shared_ptr<const ProgressionSpec> progression{};  // the shipped data (levels)
        std::optional<AgentTelemetrySink> telemetry{};     // Telemetry::track
        // The narrative engine's thought recorder; none: the shared agent pulse.
        std::optional<std::function<void(const std::string&, const std::string&, Date, TimeZone)>> recordThought{};
        TimeZone calendar = TimeZone::local;
        // A uniform index below n (the diary's random resident); none: the system's generator.
        std::function<std::size_t(std::size_t n)> randomIndex{};
        SignatureToast signatureToast{};                   // none: no toast
    };

    explicit TinkertentAgentHost(Collaborators collaborators);
    ~TinkertentAgentHost();
    TinkertentAgentHost(const TinkertentAgentHost&) = delete;
    TinkertentAgentHost& operator=(const TinkertentAgentHost&) = delete;

    // The process's host, made on first use with the running program's collaborators.
    static TinkertentAgentHost& shared();

    // Registers the residents and the custom fleas and starts the timers. A later call only starts
    // the tick timer again after `stop`; it never registers again or adds timers.
    void start();
    // Stops the tick timer; the pick-up and diary timers keep running.
    void stop();
    bool started() const { return didSeed_; }
    bool ticking() const { return tickTimer_.has_value(); }

    // Where the signature toast is shown; settable once the toast exists.
    void setSignatureToast(SignatureToast toast) { signatureToast_ = std::move(toast); }

    // One agent tick at `now`. The tick timer's work; public for tests and benchmarks.
    void tick(Date now);

    // ----- owned objects --------------------------------------------------------------------------

    FleaAgentScheduler& agentScheduler() { return scheduler_; }
    const FleaAgentScheduler& agentScheduler() const { return scheduler_; }
    FleaStageStateStore& stageStateStore() { return stageStateStore_; }
    const FleaStageStateStore& stageStateStore() const { return stageStateStore_; }
    DialogueCache& dialogueCache() { return *dialogueCache_; }
    FleaDialogueRouter& dialogueRouter() { return *dialogueRouter_; }
    AgentDecisionLog& decisionLog() { return decisionLog_; }
    const AgentDecisionLog& decisionLog() const { return decisionLog_; }
    DialogueChannelStore& channelStore() { return channelStore_; }
    const DialogueChannelStore& channelStore() const { return channelStore_; }
    const FleaNarrativeState& narrativeState() const { return *narrativeState_; }

    // ----- rings and lines ------------------------------------------------------------------------

    const std::vector<RecentLine>& recentLines() const { return recentLines_; }
    const std::vector<DialogueDebugEntry>& dialogueDebug() const { return dialogueDebug_; }
    // Appends and keeps the newest 50 (resp. 100).
    void recordRecentLine(RecentLine line);
    void recordDialogueDebug(DialogueDebugEntry entry);

    // The flea's last thought-bubble line while less than 4 s have passed since it arrived (a
    // `now` before its arrival counts as fresh). `now`, a wall-clock date, is taken as that far
    // from the host's own reading of the wall clock (see `monotonicAt`). The view stays valid until
    // the flea's next line; no allocation.
    std::optional<std::string_view> currentLineForFlea(const std::string& fleaID,
                                                       std::optional<Date> now = std::nullopt) const;
    // True while the flea's refusal flicker lasts at `now` (taken as above).
    bool currentRefusalFlicker(const std::string& fleaID, std::optional<Date> now = std::nullopt) const;

    // The flea's kept memories by recency: the newest 3 immediate, the 5 before recent, all older
    // season; long-term and legend empty. Empty lists for a flea it does not know.
    MemoriesByTier memoriesByTier(const std::string& fleaID) const;

    // ----- spotlight and energy -------------------------------------------------------------------

    const std::optional<std::string>& attendedFleaID() const { return attendedFleaID_; }
    void setAttendedFleaID(std::optional<std::string> fleaID) { attendedFleaID_ = std::move(fleaID); }
    Date lastUserInteractionAt() const { return lastUserInteractionAt_; }
    void setLastUserInteractionAt(Date at);
    bool autoSpotlightActive() const { return autoSpotlightActive_; }
    void setAutoSpotlightActive(bool active) { autoSpotlightActive_ = active; }

    // The user spotlights a flea (none clears it): counts as an interaction and ends auto-spotlight.
    void attendFlea(std::optional<std::string> fleaID);
    // The pointer moved onto a flea (none: off every flea). Spotlights it and ends auto-spotlight,
    // but is no user interaction: the idle time keeps running. While the pointer stays on the
    // attended flea, auto-spotlight does not replace it.
    void hoverFlea(std::optional<std::string> fleaID);
    // Counts as an interaction and ends auto-spotlight; the attended flea stays.
    void noteUserInteraction();

    // Loaded from the preference on first read; a write is kept for the process (the preference
    // itself is the settings panel's) and, when false, releases an auto-spotlit flea.
    bool autoSpotlightEnabled();
    void setAutoSpotlightEnabled(bool enabled);

    // Clamped to [0, 1]; NaN gives 1. Read by the next tick.
    void setEnergyFraction(double fraction);
    double currentEnergyFraction() const { return currentEnergyFraction_; }

    // Asks the stage-state store; a refusal also starts the flea's 2-second refusal flicker.
    FleaStageStateStore::PlayerActionDecision requestPlayerAction(const std::string& fleaID, const std::string& actionID,
                                                                  bool overrideRefusal = false);

    // ----- queries ---------------------------------------------------------------------------------

    // Spoken lines of the ring at most `seconds` old (lines dated after `now` count).
    std::int64_t linesInLast(double seconds, std::optional<Date> now = std::nullopt) const;
    // The flea's most frequent partners (join, watch, duet with a target) of the last 7 days, most
    // frequent first (equal counts by first appearance); at most `limit` (0 or more).
    QCoro::Task<std::vector<BondCount>> topBonds(std::string fleaID, std::int64_t limit = 3);

    // ----- voices ---------------------------------------------------------------------------------

    // The act key a custom flea is registered under: its act in lower case, "strongflea" and
    // "powerlifter" as "strongman".
    static std::string actKey(const CustomFlea& flea);
    // Everything the agent loop takes from a custom flea, in one text.
    std::string fingerprint(const CustomFlea& flea) const;
    VoiceCard customFleaVoiceCard(const CustomFlea& flea) const;
    // A present custom flea's card by its UUID text, else a resident-style card.
    VoiceCard voiceCard(const std::string& fleaID) const;

private:
    friend class TinkertentAgentHostProbe;  // tests reach the private steps one at a time
    using PendingTick = FleaAgentScheduler::PendingTick;

    Date now() const { return clock_.now(); }
    // Where a wall-clock date falls on the monotonic clock: as far from the monotonic reading as
    // it lies from the wall clock's reading now. A caller's "now" read from the same wall clock
    // thus maps to the monotonic now, whichever way the wall clock has been set meanwhile.
    double monotonicAt(Date at) const { return clock_.monotonicSeconds() + (at - clock_.now()); }
    // A user interaction at the clock's current time.
    void markUserInteraction();
    // Ids of memories and events: random version-4 UUIDs from a generator seeded once from the
    // system's secure source (they need to be unique, not secret; this spares a system call each).
    Uuid newId();
    // Posts the work to the main loop; it runs only while the host lives.
    void postIfAlive(std::function<void(TinkertentAgentHost&)> work);

    void registerCustomFleasIfNeeded();
    std::optional<std::string> pickAutoSpotlightFlea(Date now) const;
    void recordMemory(const std::string& fleaID, AgentAction action);
    void keepMemory(const std::string& fleaID, AgentMemory memory);
    // The flea's scheduler slot was made afresh: its memories must be handed again.
    void unhandMemories(const std::string& fleaID);
    void runNarrativeEngine(const std::string& fleaID, const AgentIntent& intent, Date now);
    void awardCustomFleaXPIfApplicable(const std::string& fleaID, AgentAction action);
    void generateDialogueIfInteresting(const PendingTick& pending, std::string outcomeKind, Date now);
    void generateDiaryLine();
    QCoro::Task<> speakThoughtBubble(DialogueRequest request, PendingTick pending, std::string outcomeKind);
    QCoro::Task<> speakDiaryLine(DialogueRequest request, std::string speaker);

    const Clock& clock_;
    std::unique_ptr<HostTimers> timers_;
    Post post_;
    CustomFleaStore& customFleas_;
    Preferences& preferences_;
    std::shared_ptr<const ProgressionSpec> progression_;
    TimeZone calendar_;
    std::function<std::size_t(std::size_t)> randomIndex_;
    SignatureToast signatureToast_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // tasks hold it weakly
    std::mt19937_64 ids_;

    FleaAgentScheduler scheduler_;
    FleaStageStateStore stageStateStore_;
    std::shared_ptr<DialogueCache> dialogueCache_;
    std::shared_ptr<FleaDialogueRouter> dialogueRouter_;
    std::map<std::string, std::string, std::less<>> lineByFlea_;
    std::map<std::string, double, std::less<>> lineArrivedByFlea_;  // monotonic seconds
    std::optional<HostTimers::Handle> tickTimer_;
    bool didSeed_ = false;
    std::optional<std::string> attendedFleaID_;
    std::optional<std::string> hoveredFleaID_;  // the flea the pointer is on, as last told
    Date lastUserInteractionAt_;
    double lastUserInteractionMonotonic_;
    bool autoSpotlightActive_ = false;
    double autoSpotlightLastRotateMonotonic_ = -std::numeric_limits<double>::infinity();
    std::optional<bool> autoSpotlightEnabled_;
    double currentEnergyFraction_ = 0.5;
    AgentDecisionLog decisionLog_;
    DialogueChannelStore channelStore_;
    struct FleaMemories {
        std::vector<AgentMemory> list;  // oldest first
        bool handed = false;            // the scheduler's slot holds this very list
    };
    std::map<std::string, FleaMemories, std::less<>> memoriesByFlea_;
    std::unique_ptr<FleaNarrativeState> narrativeState_;
    std::unique_ptr<FleaNarrativeEngine> narrativeEngine_;
    std::vector<RecentLine> recentLines_;
    std::vector<DialogueDebugEntry> dialogueDebug_;
    std::map<std::string, double, std::less<>> refusalFlickerUntil_;  // monotonic seconds
    struct RegisteredCustomFlea {
        std::string fingerprint;
        std::string id;  // the UUID's text, the flea id
    };
    std::map<Uuid, RegisteredCustomFlea> registeredCustomFleaFingerprints_;
    std::map<Uuid, double> lastCustomXPAwardAt_;  // monotonic seconds
};

}  // namespace tinkertent
