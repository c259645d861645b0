#pragma once
// The hub of the agent loop and the one object through which the rest of the program reaches it.
// It owns the scheduler, the stage-state store, the dialogue cache and router, the decision log,
// the dialogue channel store, the narrative state, the roster (AgentRoster), the spotlight
// (AutoSpotlight), the ring of spoken lines (SpokenLineRing), and each flea's memories, last line
// and throttles.
//
// Once started it drives itself with timers on the main loop:
// - every 0.5 s the tick: the world and stage go to the scheduler, which decides for at most two
//   fleas; each decision is applied on the stage, logged, remembered, narrated, rewarded (custom
//   fleas) and, for six actions, spoken;
// - every 3 s the pick-up of new, changed and removed custom fleas (by fingerprint);
// - a diary line every 600 s, and once 30 s after start.
// The timers belong to the host and go with it, so none fires once it is gone. `start()` is
// idempotent: a second call registers nothing and adds no timers, so no second set of timers
// ever runs (after `stop` it restarts the tick).
//
// Rules kept here:
// - Rings: the last 50 spoken lines (thought bubbles and diary lines), the last 100 dialogue-router
//   calls, the newest 12 memories per flea; all oldest first.
// - A thought-bubble line shows for less than 4 s; a refused player action flickers for 2 s.
// - No two fleas say the same line at once: while a line shows in one flea's bubble the router
//   picks another for any other flea, and a flea left with nothing else keeps quiet. A flea whose
//   bubble still shows the line it is given again keeps saying it: the bubble stays, and the line
//   is not recorded a second time.
// - A signature move raises the toast only when the stage played it: the stage showed its acts
//   (not an idle scene) as the flea decided on it and still does as its line comes.
// - Custom fleas earn experience for four actions (signature 5, duet 3, bit 3, ritual 1), at most
//   one award per flea in any 5 s; an award inside that window is dropped.
// - A narrative event names the intent's target flea as involved, so relationships and pair bonds
//   form between the fleas that act together.
// - Every write lands when it is made: a tick's decisions are in the log when the tick returns.
//   Dialogue is awaited in tasks: a line lands when the router answers (at once from the cache
//   or the templates, later from the model server), in the order the router answers.
// - A dialogue task holds what its line lands in (the rings, the thought bubbles, the channel
//   store), never the host: a line answered after the host is gone lands where nobody looks, and
//   raises no toast.
// - While the lines are held back (`setLinesHeld`: a chat conversation in care), no line shows:
//   no thought bubble, no toast, nothing in what the panels and the exports read (`shownLines`,
//   `shownDialogueCalls`). The acts, the decisions, the memories and the records go on as ever:
//   each line is still kept in the rings and the channel store, marked when it came while the
//   lines were held back, so that it shows neither then nor once they show again.
// - Gaps (the experience throttle, how long a line or a refusal flicker shows, a line's latency,
//   and the spotlight's) are measured on the clock's monotonic reading, so setting the system
//   clock changes none of them; the wall clock only stamps what is shown or stored.
//
// Thread contract: main thread only, no locks.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "AutoSpotlight.h"
#include "BondCount.h"
#include "DialogueDebugEntry.h"
#include "HostTimers.h"
#include "SpokenLineRing.h"
#include "agent/AgentAction.h"
#include "agent/AgentDecisionLog.h"
#include "agent/AgentRoster.h"
#include "agent/AgentTelemetrySink.h"
#include "agent/DialogueChannelStore.h"
#include "agent/FleaAgentScheduler.h"
#include "agent/FleaStageStateStore.h"
#include "agent/MemoriesByTier.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Uuid.h"

namespace tinkertent {

class CustomFleaStore;
class DialogueCache;
class FleaDialogueRouter;
class FleaNarrativeEngine;
class Preferences;
struct DialogueRequest;
struct FleaNarrativeState;
struct ProgressionSpec;

class TinkertentAgentHost final {
public:
    // Shows the signature toast for a line: the flea id, the action (a signature) and the line.
    using SignatureToast = std::function<void(const std::string& flea, AgentAction action, const std::string& line)>;

    // What the host works with; each left empty is the running program's, except the roster,
    // which its owner must give.
    struct Collaborators {
        const Clock* clock = nullptr;                    // the system clock
        std::unique_ptr<HostTimers> timers{};            // Qt timers on the main loop
        CustomFleaStore* customFleas = nullptr;          // required; must outlive the host
        Preferences* preferences = nullptr;              // the standard suite (auto-spotlight)
        Preferences* pulseSuite = nullptr;               // the shared suite (scheduler pulse)
        std::shared_ptr<DialogueCache> dialogueCache{};  // "DialogueCache.json" in the data folder
        // None: the configured model server's generator (when a server is set), the template
        // generator of this season and the cache above.
        std::shared_ptr<FleaDialogueRouter> dialogueRouter{};
        std::shared_ptr<const ProgressionSpec> progression{};  // the shipped data (levels)
        std::optional<AgentTelemetrySink> telemetry{};         // Telemetry::track
        // The narrative engine's thought recorder; none: the shared agent pulse.
        std::optional<std::function<void(const std::string&, const std::string&, Date, TimeZone)>> recordThought{};
        TimeZone calendar = TimeZone::local;
        // A uniform index below n (the diary's random resident); none: the system's generator.
        std::function<std::size_t(std::size_t n)> randomIndex{};
        SignatureToast signatureToast{};  // none: no toast
    };

    explicit TinkertentAgentHost(Collaborators collaborators);
    ~TinkertentAgentHost();
    TinkertentAgentHost(const TinkertentAgentHost&) = delete;
    TinkertentAgentHost& operator=(const TinkertentAgentHost&) = delete;

    // Registers the residents and the custom fleas and starts the timers. A later call only starts
    // the tick timer again after `stop`; it never registers again or adds timers.
    void start();

    // Where the signature toast is shown; settable once the toast exists.
    void setSignatureToast(SignatureToast toast);
    // Whether the fleas' lines are held back now (asked as each line comes, and by every reader
    // of what shows); none: never.
    using LinesHeld = std::function<bool()>;
    void setLinesHeld(LinesHeld held);
    bool linesHeld() const;

    // One agent tick at `now`: the tick timer's work, and what the benchmarks drive.
    void tick(Date now);

    // ----- what the stage, the panels, the tray and the chat read ----------------------------

    const FleaAgentScheduler& agentScheduler() const { return scheduler_; }
    const FleaStageStateStore& stageStateStore() const { return stageStateStore_; }
    DialogueCache& dialogueCache() { return *dialogueCache_; }
    // The router every line is asked of; its model generator can be replaced while the host runs.
    FleaDialogueRouter& dialogueRouter();
    const AgentDecisionLog& decisionLog() const { return decisionLog_; }
    const DialogueChannelStore& channelStore() const;
    // Every line and call as kept, for what remembers or counts them (the chat's memories, the
    // spotlight, the diary's speaker).
    const SpokenLineRing& spokenLines() const;
    const std::vector<DialogueDebugEntry>& dialogueDebug() const;
    // What may be shown of them now, oldest first: nothing while the lines are held back, else
    // all but what came while they were.
    std::vector<RecentLine> shownLines() const;
    std::vector<DialogueDebugEntry> shownDialogueCalls() const;
    // Whether the channel store's entry may be shown now: not while the lines are held back, nor a
    // diary line written while they were.
    bool shownEntry(const Uuid& entry) const;
    // The shown lines at most `seconds` old at `now`.
    std::int64_t shownLineCount(double seconds, Date now) const;

    // The flea's last thought-bubble line while less than 4 s have passed since it arrived (a
    // `now` before its arrival counts as fresh), unless the lines are held back now or were as it
    // came. `now`, a wall-clock date, is taken as that far
    // from the host's own reading of the wall clock (`Clock::monotonicAt`). The view stays valid
    // until the flea's next line; no allocation.
    std::optional<std::string_view> currentLineForFlea(const std::string& fleaID,
                                                       std::optional<Date> now = std::nullopt) const;
    // True while the flea's refusal flicker lasts at `now` (taken as above).
    bool currentRefusalFlicker(const std::string& fleaID, std::optional<Date> now = std::nullopt) const;

    // The flea's kept memories by recency: the newest 3 immediate, the 5 before recent, all older
    // season; long-term and legend empty. Empty lists for a flea it does not know.
    MemoriesByTier memoriesByTier(const std::string& fleaID) const;

    // The flea's most frequent partners (join, watch, duet with a target) of the last 7 days, most
    // frequent first (equal counts by first appearance); at most `limit` (0 or more).
    std::vector<BondCount> topBonds(const std::string& fleaID, std::int64_t limit = 3) const;

    // ----- what the stage, the tray and the settings tell it ---------------------------------

    const std::optional<std::string>& attendedFleaID() const { return spotlight_.attendedFleaID(); }
    // The user spotlights a flea (none clears it): counts as an interaction and ends auto-spotlight.
    void attendFlea(std::optional<std::string> fleaID) { spotlight_.attend(std::move(fleaID)); }
    // The pointer moved onto a flea (none: off every flea); see AutoSpotlight.
    void hoverFlea(std::optional<std::string> fleaID) { spotlight_.hover(std::move(fleaID)); }
    // Counts as an interaction and ends auto-spotlight; the attended flea stays.
    void noteUserInteraction() { spotlight_.noteUserInteraction(); }
    void setAutoSpotlightEnabled(bool enabled) { spotlight_.setEnabled(enabled); }

    // Clamped to [0, 1]; NaN gives 1. Read by the next tick.
    void setEnergyFraction(double fraction);
    // A stage shows the acts in this frame (not an idle scene); told every frame it does, so a
    // second without it means no stage plays them.
    void noteActsOnStage();

    // Asks the stage-state store; a refusal also starts the flea's 2-second refusal flicker.
    FleaStageStateStore::PlayerActionDecision requestPlayerAction(const std::string& fleaID,
                                                                  const std::string& actionID,
                                                                  bool overrideRefusal = false);

private:
    friend class TinkertentAgentHostProbe;  // tests reach the private steps one at a time
    using PendingTick = FleaAgentScheduler::PendingTick;
    struct Speech;

    static constexpr std::size_t dialogueDebugCap = 100;
    static constexpr std::size_t memoriesPerFlea = 12;
    static constexpr double tickSeconds = 0.5;
    static constexpr double customFleaPickupSeconds = 3;
    static constexpr double diarySeconds = 600;
    static constexpr double firstDiarySeconds = 30;
    static constexpr double thoughtBubbleSeconds = 4;
    static constexpr double actsOnStageSeconds = 1;
    static constexpr double refusalFlickerSeconds = 2;
    static constexpr double experienceThrottleSeconds = 5;
    static constexpr double nearbyRotateSeconds = 6;
    static constexpr double diaryLineWindowSeconds = 3600;

    Date now() const { return clock_.now(); }
    // Ids of memories, events and logged decisions: random version-4 UUIDs from a generator seeded
    // once from the system's secure source (they need to be unique, not secret; this spares a
    // system call each). The channel store's entries take theirs the same way.
    Uuid newId();
    // What the dialogue tasks write into, reached by tests that fill it directly.
    SpokenLineRing& spokenLineRing();
    void recordDialogueCall(DialogueDebugEntry entry);

    // Stops the tick timer; the pick-up and diary timers keep running. Nothing but tests stops it.
    void stop();
    void startTicking();
    void enrol(const AgentRoster::Entry& flea);
    void pickUpCustomFleas();
    void recordMemory(const std::string& fleaID, AgentAction action);
    void keepMemory(const std::string& fleaID, AgentMemory memory);
    // The flea's scheduler slot was made afresh: its memories must be handed again.
    void unhandMemories(const std::string& fleaID);
    void runNarrativeEngine(const std::string& fleaID, const AgentIntent& intent, Date now);
    void awardCustomFleaXPIfApplicable(const std::string& fleaID, AgentAction action);
    void generateDialogueIfInteresting(const PendingTick& pending, std::string outcomeKind, Date now);
    void generateDiaryLine();

    const Clock& clock_;
    CustomFleaStore& customFleas_;
    std::shared_ptr<const ProgressionSpec> progression_;
    TimeZone calendar_;
    std::function<std::size_t(std::size_t)> randomIndex_;
    std::mt19937_64 ids_;

    FleaAgentScheduler scheduler_;
    FleaStageStateStore stageStateStore_;
    std::shared_ptr<DialogueCache> dialogueCache_;
    AgentRoster roster_;
    AutoSpotlight spotlight_;
    std::shared_ptr<Speech> speech_;  // shared with the dialogue tasks
    bool didSeed_ = false;
    double currentEnergyFraction_ = 0.5;
    AgentDecisionLog decisionLog_;
    struct FleaMemories {
        std::vector<AgentMemory> list;  // oldest first
        bool handed = false;            // the scheduler's slot holds this very list
    };
    std::map<std::string, FleaMemories, std::less<>> memoriesByFlea_;
    std::unique_ptr<FleaNarrativeState> narrativeState_;
    std::unique_ptr<FleaNarrativeEngine> narrativeEngine_;
    std::map<std::string, double, std::less<>> refusalFlickerUntil_;  // monotonic seconds
    std::map<Uuid, double> lastCustomXPAwardAt_;                      // monotonic seconds
    // Last, so they go first: no timer fires into a host half taken apart.
    std::unique_ptr<HostTimers> timers_;
    std::optional<HostTimers::Handle> tickTimer_;
};

}  // namespace tinkertent
