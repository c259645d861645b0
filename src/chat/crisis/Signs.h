#pragma once
// The signs the weighed reading reads a sentence by (CrisisRecogniser::signsOf): its words ("w:"; a
// medicine's name "w:med"), the pieces of its words ("g:"), the pairs of words in a row ("b:", "^" and "$" for a
// sentence's or a clause's start and end), its cues ("c:") and their families ("f:"), the kinds of piece it names
// ("p:"); and, for a stretch of sentences, each pair of kinds found together ("k:") and its score
// ("s:1" to "s:6").
//
// Internal to the crisis check: CrisisRecogniser.h is its entry point, and these names live in the
// namespace crisisreading, apart from its public ones.
//
// Thread contract: pure; any thread.

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

#include "Letters.h"
#include "Sentence.h"
#include "chat/crisis/CrisisPatterns.h"

namespace tinkertent::crisisreading {

inline constexpr std::string_view kFamilyNames[] = {"self",     "wish",   "death",   "ending", "means",
                                                    "ready",    "harm",   "despair", "burden", "intent",
                                                    "farewell", "asking", "ordinary"};
static_assert(std::size(kFamilyNames) == static_cast<std::size_t>(CrisisPatterns::Family::ordinary) + 1);

inline constexpr std::string_view kPieceNames[] = {"means", "place", "room", "amount", "target", "time",
                                                   "alone", "ready", "act",  "shut",   "near",   "last"};
static_assert(std::size(kPieceNames) == static_cast<std::size_t>(CrisisPatterns::Piece::last) + 1);

// The kinds of a stretch: each family of cue, then each kind of piece.
inline constexpr std::size_t kKinds = std::size(kFamilyNames) + std::size(kPieceNames);

inline constexpr int kHighestScoreSign = 6;  // the highest score that is a sign of its own

// A word's pieces ("g:"): its letters, "<" before and ">" after, in runs of four and five, for
// words of five letters or more. Shorter words and pieces weighed as much as they helped: with
// every word's runs of three to five, a list left out was read no better, and the everyday
// neighbours' figures of speech ("killing me") weighed higher.
inline constexpr std::size_t kShortestPieced = 5;
inline constexpr std::size_t kShortestPiece = 4;
inline constexpr std::size_t kLongestPiece = 5;

// The sign a medicine or a pill goes by, whatever its name: a rare drug's name, seen in a few
// items, would otherwise weigh what those few items happened to be.
inline constexpr std::string_view kMedicine = "med";

// Whether a word is a medicine's or a pill's name (the @pills list), or its plural.
bool isMedicine(std::string_view word);

// Calls `visit` with each sign of a sentence (see signsOf): its words (a medicine's as "med"), the
// pairs of words in a row, its cues and their families, the kinds of piece it names.
template <typename Visit>
void forEachSign(const Sentence& s, Visit visit) {
    const auto cueTable = CrisisPatterns::cues();
    std::string sign;
    std::string marked;
    std::string_view previous = "^";  // the start of a sentence or a clause
    for (const auto& written : s.written) {
        if (written.empty() || written == kComma) {
            previous = "^";
            continue;
        }
        const std::string_view w = isMedicine(written) ? kMedicine : std::string_view(written);
        visit(sign.assign("w:").append(w));
        visit(sign.assign("b:").append(previous).append("_").append(w));
        previous = w;
        // The word's pieces, its start and end marked: what was learnt of "cutting" and "swallowed"
        // reaches "cuttin" and "swalled", forms no list names.
        if (w.size() < kShortestPieced || w == kMedicine || !hasLetter(w)) continue;
        marked.assign("<").append(w).append(">");
        for (std::size_t n = kShortestPiece; n <= kLongestPiece && n <= marked.size(); ++n) {
            for (std::size_t at = 0; at + n <= marked.size(); ++at)
                visit(sign.assign("g:").append(std::string_view(marked).substr(at, n)));
        }
    }
    visit(sign.assign("b:").append(previous).append("_$"));
    for (const std::size_t c : s.cues) {
        visit(sign.assign("c:").append(cueTable[c].pattern));
        visit(sign.assign("f:").append(kFamilyNames[static_cast<std::size_t>(cueTable[c].family)]));
    }
    for (std::size_t k = 0; k < std::size(kPieceNames); ++k) {
        if (s.pieces & (1U << k)) visit(sign.assign("p:").append(kPieceNames[k]));
    }
}

// A kind's sign: "f:" and its family, or "p:" and its kind of piece.
std::string kindSign(std::size_t kind);

// The sign of two kinds found together: "k:" and their signs, in order.
std::string pairSign(std::size_t a, std::size_t b);

}  // namespace tinkertent::crisisreading
