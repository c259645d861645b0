#pragma once
// Everything the narrative engine remembers between events, as one plain value held by the agent
// host and changed in place by the engine: the last events, the troupe's memories, love
// statistics, pair affection and bonds, each flea's last lines, myths, conversations and the
// diary. Kept in memory only.
//
// A flea's statistics and lines are written under its name and, when it has one, under its id;
// readers look by id first. `relationshipAffection` and `pairBonds` share their keys (relationship
// keys: two flea keys in ascending order joined by "::") but hold separate numbers.
//
// The queries below read the state and change nothing. Their sorts are stable.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "narrative/FleaConversationExchange.h"
#include "narrative/FleaDialogue.h"
#include "narrative/FleaLoveStats.h"
#include "narrative/FleaMemory.h"
#include "narrative/FleaPairBond.h"
#include "narrative/FleaReference.h"
#include "narrative/TinkertentEventRecord.h"
#include "narrative/TroupeMyth.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Uuid.h"

namespace tinkertent {

struct FleaNarrativeState {
    std::vector<TinkertentEventRecord> recentEvents{};  // oldest first, newest 30
    std::vector<FleaMemory> memories{};                 // at most 80 after each event, oldest first
    std::map<Uuid, FleaLoveStats> loveStatsByFleaID{};
    std::map<std::string, FleaLoveStats, std::less<>> loveStatsByFleaName{};
    std::map<std::string, double, std::less<>> relationshipAffection{};
    std::map<std::string, FleaPairBond, std::less<>> pairBonds{};
    std::map<Uuid, FleaDialogue> lastDialogueByFleaID{};
    std::map<std::string, FleaDialogue, std::less<>> lastDialogueByFleaName{};
    std::vector<TroupeMyth> troupeMyths{};                                      // this season's, oldest first
    std::vector<FleaConversationExchange> conversations{};                      // oldest first, at most 20
    std::map<std::string, std::vector<std::string>, std::less<>> diaryByDay{};  // "yyyy-MM-dd" -> at most 12
    std::vector<TroupeMythArchive> archivedSeasons{};

    // ----- queries ------------------------------------------------------------------------------

    // The flea's memories (same id when the flea has one, or same name), highest tier first, then
    // higher importance, then newest; at most max(limit, 0).
    std::vector<FleaMemory> memoriesForFlea(const FleaReference& flea, std::int64_t limit = 6) const;
    // The same, with each memory's importance tilted by its trait bias (only within one tier).
    std::vector<FleaMemory> memoriesForFleaBiased(const FleaReference& flea, const std::set<std::string>& traits,
                                                  std::int64_t limit = 6) const;
    // How much the traits (trait ids) favour recalling the memory, in [-0.2, 0.2].
    static double traitBias(const FleaMemory& memory, const std::set<std::string>& traits);

    // The flea's latest narrative lines: by id first, then by name.
    std::optional<FleaDialogue> latestDialogue(const FleaReference& flea) const;

    struct BondEntry {
        std::string otherKey;
        FleaPairBond bond;
        bool operator==(const BondEntry&) const = default;
    };
    // The flea's bonds, strongest first; a pair key that does not split into exactly two parts
    // at "::" is never in the answer.
    std::vector<BondEntry> topBonds(const FleaReference& flea, std::int64_t limit = 3) const;

    // The exchanges with a participant of exactly that name, newest first; a negative limit gives none.
    std::vector<FleaConversationExchange> conversationsForFlea(const std::string& name, std::int64_t limit = 5) const;

    // The day's sentences joined by single spaces; empty for a day without an entry.
    std::string diaryParagraphFor(const std::string& day) const;

    // ----- JSON ---------------------------------------------------------------------------------
    // Every key may be missing or null (an empty collection); a present key of the wrong shape
    // fails the whole decode. Writing emits all twelve keys.
    static FleaNarrativeState fromJson(JsonValue v);
    nlohmann::ordered_json toJson() const;

    bool operator==(const FleaNarrativeState&) const = default;
};

}  // namespace tinkertent
