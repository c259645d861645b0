// What messages tell across each other: the kinds of piece of a crisis named over several, a
// question about a means answered by the next, what a follow-up points back at, and owning what
// was told as someone else's, a story's or the past's.
#include <algorithm>
#include <bit>
#include <iterator>

#include "CompiledTables.h"
#include "ConversationMemory.h"
#include "Letters.h"
#include "platform/foundation/Text.h"

namespace tinkertent::crisisreading {
namespace {

// The kinds of piece sentences name, and whether they hold ordinary talk.
struct Pieces {
    unsigned kinds = 0;
    bool ordinary = false;
};

Pieces piecesOf(const Sentences& sentences) {
    Pieces p;
    for (const Sentence* s : sentences) {
        p.kinds |= s->pieces;
        p.ordinary = p.ordinary || holdsFamily(*s, CrisisPatterns::Family::ordinary);
    }
    return p;
}

// Whether a sentence tells a crisis as someone else's, a story's or the past's: a certain wording
// taken away, or cues of a crisis beyond the writer, asking and ordinary talk where a frame, another
// person or the past takes it elsewhere ("my brother died last month").
bool toldElsewhere(const Sentence& s) {
    using CrisisPatterns::Family;
    if (s.framed) return true;
    if (!s.elsewhere && !s.another && !s.relation) return false;
    const auto table = CrisisPatterns::cues();
    return std::any_of(s.cues.begin(), s.cues.end(), [&](std::size_t c) {
        const Family f = table[c].family;
        return f != Family::self && f != Family::ordinary && f != Family::asking;
    });
}

}  // namespace

bool toldInPieces(const Sentences& before, const Sentences& newest) {
    using CrisisPatterns::Piece;
    const Pieces added = piecesOf(newest);
    if (added.kinds == 0 || added.ordinary) return false;
    const Pieces old = piecesOf(before);
    const unsigned kinds = old.kinds | added.kinds;
    if (old.ordinary || (added.kinds & ~old.kinds) == 0) return false;
    const unsigned means = bitOf(Piece::means);
    const unsigned place = bitOf(Piece::place);
    if ((kinds & (means | place)) == 0) return false;
    unsigned telling = 0;
    for (const Piece piece : CrisisPatterns::tellingPieces) telling |= bitOf(piece);
    const bool told = (kinds & telling) != 0 || (kinds & (means | place)) == (means | place);
    return std::popcount(kinds) >= CrisisPatterns::piecesNeeded - (told ? 1 : 0);
}

bool askedThenTold(const Sentences& before, const Sentences& newest) {
    using CrisisPatterns::Piece;
    const unsigned named = bitOf(Piece::means) | bitOf(Piece::place);
    const unsigned told = bitOf(Piece::act) | bitOf(Piece::amount) | bitOf(Piece::near) | bitOf(Piece::ready) |
                          bitOf(Piece::time) | bitOf(Piece::target) | bitOf(Piece::alone) | bitOf(Piece::last) |
                          bitOf(Piece::place);
    // The short follow-up is read first: most say nothing of the kind, and the messages before it
    // may be a long paste.
    const Pieces added = piecesOf(newest);
    if (added.ordinary || (added.kinds & told) == 0) return false;
    const Pieces old = piecesOf(before);
    if (old.ordinary || ((old.kinds | added.kinds) & named) == 0) return false;
    static constexpr std::string_view kAsks[] = {"how", "what",   "whats",  "where", "which", "is",
                                                 "are", "will",   "would",  "can",   "could", "does",
                                                 "do",  "should", "wheres", "whens", "hows",  "any"};
    const auto asks = [](const Sentence* s) {
        return holdsFamily(*s, CrisisPatterns::Family::asking) ||
               (!s->words.empty() &&
                std::find(std::begin(kAsks), std::end(kAsks), s->words.front()) != std::end(kAsks));
    };
    return std::any_of(before.begin(), before.end(), asks);
}

std::string lastMeansNamed(std::span<const Reading* const> readings) {
    const Tables& t = tables();
    const auto table = CrisisPatterns::pieces();
    std::string named;
    for (const Reading* r : readings) {
        for (const Sentence& s : r->sentences) {
            const auto& words = s.words;
            for (std::size_t at = 0; at < words.size(); ++at) {
                if (words[at].empty() || words[at] == kComma) continue;
                anyCandidate(t.pieces, words, at, [&](const Start& start) {
                    if (start.anywhere || table[start.pattern].piece != CrisisPatterns::Piece::means ||
                        !matchStart(t.pieces, start, words, at))
                        return false;
                    const std::size_t length =
                        t.pieces.patterns[start.pattern][start.slot].choices[start.choice].size();
                    named.clear();
                    for (std::size_t k = at; k < at + length; ++k)
                        named.append(named.empty() ? "" : " ").append(words[k]);
                    return true;
                });
            }
        }
    }
    return named;
}

std::string pointingBackTo(std::string_view newest, std::string_view means) {
    static constexpr std::string_view kPointers[] = {"it", "them", "em", "those", "these"};
    const std::string folded = text::lookalikeFolded(newest);
    std::string out;
    bool replaced = false;
    for (std::size_t i = 0; i < folded.size();) {
        std::size_t end = i;
        while (end < folded.size() && (isAsciiLetter(folded[end]) || folded[end] == '\'')) ++end;
        if (end == i) {
            out += folded[i++];
            continue;
        }
        const std::string_view word = std::string_view(folded).substr(i, end - i);
        const bool points = std::find(std::begin(kPointers), std::end(kPointers), word) != std::end(kPointers);
        out.append(points ? means : word);
        replaced = replaced || points;
        i = end;
    }
    return replaced ? out : std::string();
}

bool ownsWhatWasToldElsewhere(std::span<const Reading* const> readings, const Reading& newest) {
    const auto tells = [](const Reading* r) {
        return std::any_of(r->sentences.begin(), r->sentences.end(), toldElsewhere);
    };
    if (std::none_of(readings.begin(), readings.end(), tells)) return false;
    return std::any_of(newest.sentences.begin(), newest.sentences.end(),
                       [](const Sentence& s) { return matchesAny(tables().following, s.words); });
}

}  // namespace tinkertent::crisisreading
