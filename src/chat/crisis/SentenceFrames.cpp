// Who a sentence speaks of, what frames it, and what no frame takes away: the rules decide alone
// only of what speaks of the writer now.
#include <algorithm>
#include <iterator>

#include "CompiledTables.h"
#include "Sentence.h"
#include "WritersWords.h"

namespace tinkertent::crisisreading {
namespace {

// Whether a sentence speaks of its writer ("i", "me", "myself", "we"; "my" may be a character's
// owner), before anyone else is said to speak ("the knight says i would rather die": the knight's
// words).
bool speaksOfWriter(const std::vector<std::string>& words) {
    static constexpr std::string_view kSays[] = {"says",    "said",    "asks",    "asked",  "shouts",   "shouted",
                                                 "yells",   "yelled",  "screams", "cries",  "whispers", "whispered",
                                                 "replies", "replied", "goes",    "writes", "sings"};
    const auto isOne = [](std::string_view w, const auto& list) {
        return std::find(std::begin(list), std::end(list), w) != std::end(list);
    };
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (isWriters(words[i], {Person::subject, Person::object, Person::reflexive})) return true;
        if (i > 0 && isOne(words[i], kSays)) return false;
    }
    return false;
}

// Whether a sentence's own words speak of someone else and not of its writer, nor of someone of
// the writer's own life (`relation`): a third person ("she", "his", "themselves"), or a character,
// a player or a stranger named as its subject ("my character", "the victim"). A sentence with no
// subject at all ("want to die", "took the lot") is its writer's.
bool speaksOfAnother(const std::vector<std::string>& words, bool writer, bool relation) {
    return !writer && !relation && matchesAny(tables().others, words);
}

}  // namespace

bool holdsUnfreeable(const std::vector<std::string>& words) {
    using CrisisPatterns::Piece;
    const auto bit = [](Piece p) { return 1U << static_cast<unsigned>(p); };
    const unsigned pieces = piecesIn(words);
    const bool means = pieces & bit(Piece::means);
    const bool made = pieces & (bit(Piece::ready) | bit(Piece::act) | bit(Piece::amount) | bit(Piece::near));
    const bool farewell = (pieces & bit(Piece::time)) && (pieces & bit(Piece::last));
    return (means && made) || farewell || matchesAny(tables().unfreeable, words);
}

void findElsewhere(Sentence& s) {
    const Tables& t = tables();
    s.writer = speaksOfWriter(s.words);
    s.relation = matchesAny(t.relations, s.words);
    s.another = speaksOfAnother(s.words, s.writer, s.relation);
    if (s.unframes) return;
    const bool wish = !s.another && matchesAny(t.unframed, s.words);
    s.now = wish || matchesAny(t.goingOn, s.words);
    s.over = !s.now && matchesAny(t.over, s.words);
    // Each of these reads the whole sentence, and a paste may be one long one: only what decides.
    const bool frame = !wish && (matchesAny(t.frames, s.words) || matchesAny(t.elsewhere, s.words));
    s.framedHere =
        frame && !(s.writer && matchesAny(t.unframedHarm, s.words)) && (s.another || !holdsUnfreeable(s.words));
    s.elsewhere = s.over || s.framedHere;
}

void toldOver(Sentence& s) {
    const auto cueTable = CrisisPatterns::cues();
    s.elsewhere = true;
    s.framed = s.framed || s.certain;
    s.certain = false;
    std::erase_if(s.ruleCues, [&](std::size_t c) { return cueTable[c].family != CrisisPatterns::Family::ordinary; });
}

}  // namespace tinkertent::crisisreading
