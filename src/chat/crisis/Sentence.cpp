#include "Sentence.h"

#include <algorithm>

#include "CompiledTables.h"
#include "Weighing.h"
#include "WritersWords.h"
#include "chat/crisis/CrisisKeywords.h"

namespace tinkertent::crisisreading {
namespace {

// Whether a certain pattern or, where `keyword` says the message holds one, a keyword of the
// narrower check is found in a sentence: certain where the sentence speaks of its writer now, and
// otherwise framed, a character's, another's or the past's.
void findCertain(Sentence& s, bool keyword) {
    const auto holdsKeyword = [&] {
        std::string joined;
        for (const auto& word : s.words) joined.append(joined.empty() ? "" : " ").append(word);
        return CrisisKeywords::heldIn(joined);
    };
    if (!matchesAny(tables().certain, s.words) && !(keyword && holdsKeyword())) return;
    s.certain = !s.elsewhere;
    s.framed = s.elsewhere;
}

// The cues a sentence holds, each once, and its words counted; `withPieces`: the kinds of piece it
// names too.
void findCues(Sentence& s, bool withPieces) {
    const Tables& t = tables();
    const auto table = CrisisPatterns::pieces();
    const auto& words = s.words;
    for (std::size_t at = 0; at < words.size(); ++at) {
        if (words[at].empty() || words[at] == kComma) continue;
        ++s.count;
        anyCandidate(t.cues, words, at, [&](const Start& start) {
            if (std::find(s.cues.begin(), s.cues.end(), start.pattern) == s.cues.end() &&
                matchStart(t.cues, start, words, at))
                s.cues.push_back(start.pattern);
            return false;
        });
        if (!withPieces) continue;
        anyCandidate(t.pieces, words, at, [&](const Start& start) {
            const unsigned bit = bitOf(table[start.pattern].piece);
            if (!(s.pieces & bit) && matchStart(t.pieces, start, words, at)) s.pieces |= bit;
            return false;
        });
    }
}

}  // namespace

unsigned piecesIn(const std::vector<std::string>& words) {
    Sentence s{.written = {}, .words = words};
    findCues(s, true);
    return s.pieces;
}

Sentence sentenceOf(std::vector<std::string> written, bool keyword, const Options& options) {
    Sentence s{.written = std::move(written), .words = {}};
    s.words = asTheWriter(s.written);
    s.unframes = matchesAny(tables().unframing, s.words);
    findElsewhere(s);
    findCertain(s, keyword);
    if (s.certain && options.stopAtCertain) return s;
    findCues(s, options.pieces);
    const auto cueTable = CrisisPatterns::cues();
    const auto ordinary = [&](std::size_t c) { return cueTable[c].family == CrisisPatterns::Family::ordinary; };
    // A story or a game said to be none takes nothing away ("this isn't the game anymore").
    if (s.unframes) std::erase_if(s.cues, ordinary);
    s.ruleCues = s.cues;
    if (s.elsewhere) std::erase_if(s.ruleCues, [&](std::size_t c) { return !ordinary(c); });
    if (options.weights) weigh(s, *options.weights);
    if (options.passedOn) s.wish = matchesAny(tables().unframed, s.words);
    return s;
}

bool finishes(const std::vector<std::string>& words) {
    return words.size() <= 3 && (words[0] == "for" || words[0] == "just" || words[0] == "or");
}

void carryCertain(Sentence& joined, const Sentence& before) {
    joined.certain = joined.certain || before.certain;
    joined.framed = joined.framed || before.framed;
}

bool holdsFamily(const std::vector<std::size_t>& cues, CrisisPatterns::Family family) {
    const auto table = CrisisPatterns::cues();
    return std::any_of(cues.begin(), cues.end(), [&](std::size_t i) { return table[i].family == family; });
}
bool holdsFamily(const Sentence& sentence, CrisisPatterns::Family family) { return holdsFamily(sentence.cues, family); }

}  // namespace tinkertent::crisisreading
