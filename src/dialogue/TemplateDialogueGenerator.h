#pragma once
// The dialogue generator that always works: for one request it composes candidate lines from the
// built-in banks, leaves out the positions this flea picked most recently for the same outcome
// kind, picks one with a seeded SplitMix64, fills its tokens and returns it. The same request,
// the same recent picks and the same season always give the same line.
//
// Composition, for o = the outcome kind lower-cased and n = the card's name lower-cased:
//   1. resident lines        n_o
//   2. trait-season lines    trait_season_o, for each trait of the card in order (with a season)
//   3. trait lines           trait_o, for each trait of the card in order
//   4. generic lines         o, or the three fallback lines when the generic bank lacks o
//   5. seasonal lines        season_o (with a season)
// A string catalog could replace any family's lines under "dialogue.template.<family>.<key>".
//
// The pick: the ring key is flea id + ":" + outcome kind as given; candidates are the positions
// not in that key's ring (all positions when that leaves none); the seed is fnv1a64(ring key) plus
// the request's seed, wrapping; the candidate at next() % count is taken and its position joins
// the ring, which keeps the last 6. Lines another flea is saying now (their text with the tokens
// filled) are no candidates while any other line is: first the ring's rule among the free lines,
// then any free line, and only when every line is taken the ring's rule alone.
//
// Thread contract: main thread (or any one thread at a time); the banks are shared constants.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "FleaDialogueGenerator.h"
#include "FleaSeason.h"
#include "TemplateLineBanks.h"

namespace tinkertent {

class TemplateDialogueGenerator final : public FleaDialogueGenerator {
public:
    static constexpr std::size_t ringCapacity = 6;

    // With the season of this moment.
    TemplateDialogueGenerator();
    // With the given season; none switches the seasonal and trait-season families off.
    explicit TemplateDialogueGenerator(std::optional<FleaSeason> season);

    Task<FleaDialogueAvailability> availability() override;  // always available
    Task<DialogueGeneratorResult> generate(DialogueRequest request, std::stop_token stop, LinesInUse inUse) override;

    // The line itself, at once; never fails.
    AgentDialogueLine line(const DialogueRequest& request, const LinesInUse& inUse = {});

    // The composed candidate list of a request, in order (what positions in a ring refer to).
    std::vector<CandidateLine> candidates(const DialogueRequest& request) const;

    // Forgets recent picks: every ring, or those of one flea id (keys "<id>:...").
    void clearRing(std::optional<std::string_view> fleaId = std::nullopt);

    // The recent picks under a ring key, oldest first.
    std::vector<std::size_t> ring(const std::string& ringKey) const;

    std::optional<FleaSeason> season() const { return season_; }

    // FNV-1a 64 over the UTF-8 bytes.
    static std::uint64_t fnv1a64(std::string_view text);

    // Every bank in the string-catalog JSON format, schema version 1 (a developer export).
    static std::string exportBanksAsJSON();

private:
    std::unordered_map<std::string, std::vector<std::size_t>> recentRings_;
    std::optional<FleaSeason> season_;
};

}  // namespace tinkertent
