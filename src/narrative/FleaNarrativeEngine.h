#pragma once
// Turns one narrated moment into narrative. `process` runs, in this order: interpretation, the
// primary flea's love statistics, the relationship with every involved flea, the memory gate
// (one gating-log entry per event), appending, evolving and pruning memories, the narrative
// lines, a diary sentence when a memory formed, the thought to the shared pulse, the recent
// events (newest 30) and, for a strange event, a troupe myth.
//
// Every threshold and weight is read from `FleaNarrativeTuning::current()` when it is needed.
// The engine keeps no state of its own: it changes the narrative state handed to it. It also
// stages conversations, duets, rivalries and nicknames, and archives a season's myths.
//
// Thread contract: main thread, one call at a time, with exclusive use of the state; the gating
// log has its own lock.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "narrative/FleaDialogue.h"
#include "narrative/FleaInterpretation.h"
#include "narrative/FleaLoveStats.h"
#include "narrative/FleaMemory.h"
#include "narrative/FleaMemoryTier.h"
#include "narrative/FleaNarrativeResult.h"
#include "narrative/FleaNarrativeState.h"
#include "narrative/FleaOutcome.h"
#include "narrative/FleaReference.h"
#include "narrative/MemoryGatingLog.h"
#include "narrative/TinkertentEventRecord.h"
#include "narrative/TroupeMyth.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Date.h"

namespace tinkertent {

class FleaNarrativeEngine {
public:
    static constexpr std::size_t memoryStoreCap = 80;
    static constexpr std::size_t recentEventCap = 30;
    static constexpr std::size_t maxConversations = 20;
    static constexpr std::size_t diarySentencesPerDay = 12;
    static constexpr std::size_t diaryRepeatWindow = 5;
    static constexpr double mythWindowSeconds = 604800;  // seven days
    static constexpr std::size_t mythWitnessesNeeded = 3;

    // Shares a thought line with other processes: (line, flea name, time, calendar).
    using ThoughtRecorder = std::function<void(const std::string&, const std::string&, Date, TimeZone)>;

    // What the engine uses of the world. The defaults are the program's: the system clock, a
    // gating log of the engine's own, the user's calendar, the shared agent pulse and random UUIDs.
    struct Services {
        const Clock* clock = &SystemClock::shared();
        MemoryGatingLog* gatingLog = nullptr;  // none: the engine keeps its own
        TimeZone calendar = TimeZone::local;
        ThoughtRecorder recordThought = defaultThoughtRecorder();
        std::function<Uuid()> newId = [] { return Uuid::random(); };
    };

    FleaNarrativeEngine() : FleaNarrativeEngine(Services{}) {}
    explicit FleaNarrativeEngine(Services services);
    FleaNarrativeEngine(const FleaNarrativeEngine&) = delete;
    FleaNarrativeEngine& operator=(const FleaNarrativeEngine&) = delete;

    // Where the memory gate's decisions go: the given log, else the engine's own.
    const MemoryGatingLog& gatingLog() const { return *services_.gatingLog; }

    static ThoughtRecorder defaultThoughtRecorder();

    // ----- pipeline -----------------------------------------------------------------------------
    FleaNarrativeResult process(const TinkertentEventRecord& event, FleaNarrativeState& state) const;

    // The primary flea's statistics: by id, else by name, else the starting profile.
    static FleaLoveStats statsFor(const FleaReference& flea, const FleaNarrativeState& state);
    // Written under the name, and under the id when the flea has one.
    static void store(const FleaLoveStats& stats, const FleaReference& flea, FleaNarrativeState& state);

    // ----- interpretation -----------------------------------------------------------------------
    static FleaInterpretation interpret(const TinkertentEventRecord& event, const FleaNarrativeState& state);
    static FleaOutcome dominantOutcome(const std::vector<FleaOutcome>& outcomes, const TinkertentEventRecord& event);
    static std::vector<std::string> tags(const std::vector<FleaOutcome>& outcomes, const TinkertentEventRecord& event);
    static std::string tone(FleaOutcome leading);
    static double importance(const TinkertentEventRecord& event, const std::vector<FleaOutcome>& outcomes,
                             const FleaNarrativeState& state);
    static double outcomeWeight(FleaOutcome outcome);

    // ----- relationships ------------------------------------------------------------------------
    // Two flea keys in ascending order joined by "::".
    static std::string relationshipKey(const FleaReference& a, const FleaReference& b);
    static double relationshipDelta(const std::vector<FleaOutcome>& outcomes, TinkertentEventType type);
    // Moves the pair's affection and bond by the moment's delta and gives the bond its line.
    void relate(const FleaReference& primary, const FleaReference& other, const FleaInterpretation& interpretation,
                const TinkertentEventRecord& event, FleaNarrativeState& state) const;
    // "devoted", "warm" or "cool".
    static std::string_view band(double affection);
    static std::string pairDialogueLine(FleaOutcome leading, const std::string& primary, const std::string& other,
                                        double affection);
    // (group, sub-key) of the catalog key "narrative.pair_dialogue.<group>.<sub-key>".
    static std::pair<std::string_view, std::string_view> pairDialogueKey(FleaOutcome leading, std::string_view band);
    static std::string bakedPairDialogueLine(FleaOutcome leading, const std::string& primary, const std::string& other,
                                             std::string_view band);

    // ----- memories -----------------------------------------------------------------------------
    std::optional<FleaMemory> makeMemoryCandidate(const TinkertentEventRecord& event,
                                                  const FleaInterpretation& interpretation) const;
    static FleaMemoryTier tier(double importance, const std::vector<FleaOutcome>& outcomes, bool pinned);
    static std::string summaryFact(const TinkertentEventRecord& event, FleaOutcome leading);
    static std::string emotionalMeaning(FleaOutcome leading, const TinkertentEventRecord& event);
    static std::vector<std::string> hooks(FleaOutcome leading, const TinkertentEventRecord& event);
    // Lets the same flea's older memories grow from the new one (already in the state).
    static void evolveMemories(const FleaMemory& added, FleaNarrativeState& state);
    static bool addEvolutionTag(std::string_view tag, FleaMemory& memory);
    // The 80 memories that matter most, in creation order.
    static std::vector<FleaMemory> prunedMemories(std::vector<FleaMemory> memories);
    static double decayedImportance(double original, Date createdAt, Date now);

    // ----- lines --------------------------------------------------------------------------------
    static FleaDialogue generateDialogue(const TinkertentEventRecord& event, const FleaInterpretation& interpretation,
                                         const std::optional<FleaMemory>& memory);
    static std::string identityNudge(FleaOutcome leading);
    static void store(const FleaDialogue& dialogue, const FleaReference& flea, FleaNarrativeState& state);

    // ----- myths --------------------------------------------------------------------------------
    void promoteTroupeMythIfReady(const TinkertentEventRecord& event, FleaNarrativeState& state) const;

    // ----- scenes -------------------------------------------------------------------------------
    // The seed changes nothing: the lines depend only on the outcomes and the names.
    FleaConversationExchange triggerConversation(const FleaReference& primary, const FleaReference& partner,
                                                 FleaNarrativeState& state, const std::string& setting = "",
                                                 std::uint64_t seed = 0) const;
    FleaConversationExchange triggerDuet(const FleaReference& primary, const FleaReference& partner,
                                         FleaNarrativeState& state, const std::string& setting = "duet",
                                         std::uint64_t seed = 0) const;
    FleaConversationExchange triggerRivalry(const FleaReference& primary, const FleaReference& partner,
                                            FleaNarrativeState& state, const std::string& setting = "warm rivalry",
                                            std::uint64_t seed = 0) const;
    FleaConversationExchange triggerNickname(const FleaReference& flea, const std::string& nickname,
                                             FleaNarrativeState& state, const std::string& setting = "nickname") const;
    // Moves this season's myths into a new archive; none when there are none.
    std::optional<TroupeMythArchive> archiveCurrentSeason(const std::string& seasonLabel, Date seasonStart,
                                                          FleaNarrativeState& state,
                                                          std::optional<Date> at = std::nullopt) const;

    // ----- diary --------------------------------------------------------------------------------
    // The day key ("yyyy-MM-dd" in the calendar) the sentence belongs to; empty for a blank one.
    std::string appendDiarySentence(std::string_view sentence, FleaNarrativeState& state,
                                    std::optional<Date> at = std::nullopt,
                                    std::optional<TimeZone> calendar = std::nullopt) const;
    static std::string diaryVerb(FleaOutcome outcome);

private:
    FleaConversationExchange stageScene(const FleaReference& primary, const FleaReference& partner,
                                        FleaNarrativeState& state, const std::string& setting, bool rivalry) const;
    void addExchange(FleaConversationExchange exchange, FleaNarrativeState& state) const;

    std::unique_ptr<MemoryGatingLog> ownGatingLog_;  // only when none was given
    Services services_;
};

}  // namespace tinkertent
