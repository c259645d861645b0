#pragma once
// The pattern engine of the crisis reading: each pattern of CrisisPatterns (its slots as that
// header gives them) compiled into terms and slots, indexed by the words a match may start with,
// and matched against a sentence's words as the reading of the text makes them.
//
// Rules:
// - A term is one word of a slot: a word, and its plural where the table reads plurals
//   (CrisisPatterns::notPlurals aside); a stem ("suicid*"); a count ("#"); a year ("#year"). A
//   choice is terms in a row ("in_front_of"); an empty one, the end of a sentence or a clause.
// - An index finds a pattern by the first words a match may start with, past a look-behind or a
//   start and past a first word that may be absent: by the word, or by a stem's first two letters;
//   a pattern whose first words cannot be told in advance is tried at every word.
// - A match never crosses a sentence's end (an empty word); a comma is matched only where a choice
//   names it; a pattern's end passes trailing filler words (CompiledTables: the @filler list).
//
// Internal to the crisis check: CrisisRecogniser.h is its entry point, and these names live in the
// namespace crisisreading, apart from its public ones.
//
// Thread contract: pure; any thread.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Letters.h"

namespace tinkertent::crisisreading {

// A year's slot.
inline constexpr std::string_view kYear = "#year";

struct Term {
    std::string text;  // "#": a count of ten or more; "#year": a year
    bool stem = false;
    bool takesS = false;  // "letters" is "letter"
    bool takesEs = false;
    bool matches(std::string_view word) const {
        if (text == "#") return isMany(word);
        if (text == kYear) return isYear(word);
        if (stem) return word.starts_with(text);
        if (word.size() <= text.size()) return word == text;
        if (!word.starts_with(text)) return false;
        const std::string_view ending = word.substr(text.size());
        return (takesS && ending == "s") || (takesEs && ending == "es");
    }
};

using Choice = std::vector<Term>;  // words in a row; none: the end of a sentence

struct WordHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view word) const { return std::hash<std::string_view>{}(word); }
};

struct Slot {
    enum class Kind { words, gap, start, end, notAhead } kind = Kind::words;
    std::vector<Choice> choices;
    bool optional = false;
    int gap = 0;
    // A slot of many choices (a word list) finds the ones of a single plain word by the word, and
    // tries only the others (several words, a stem, a count) one by one; a small slot tries them all.
    std::unordered_map<std::string, std::vector<std::uint32_t>, WordHash, std::equal_to<>> byWord;
    std::vector<std::uint32_t> others;
};

using Pattern = std::vector<Slot>;

// Patterns that start with a stem, by its first two letters ("" for the second letter of a
// one-letter stem), so that each word of a message tries only those that may match.
inline constexpr std::size_t kBuckets = 26 * 27;

inline std::size_t bucketOf(char first, char second) {
    return static_cast<std::size_t>(first - 'a') * 27 + (isAsciiLetter(second) ? second - 'a' + 1 : 0);
}

// Where a pattern may start: one choice of its first word slot (after any look-behind), or,
// for a pattern whose first words cannot be told in advance, anywhere.
struct Start {
    std::size_t pattern = 0;
    std::size_t slot = 0;
    std::size_t choice = 0;
    bool anywhere = false;
};

struct PatternIndex {
    std::vector<Pattern> patterns;
    std::unordered_map<std::string, std::vector<Start>, WordHash, std::equal_to<>> byWord;  // by the first word
    std::array<std::vector<Start>, kBuckets> byStem;
    std::vector<Start> anyStart;  // patterns that may start with a sentence end or nothing
};

// ----- compiling (PatternCompiling.cpp) ---------------------------------------------------------

// The choices of a word list (CrisisPatterns::wordLists) by its name, without the "@"; `plurals`:
// whether their plurals are read as them too.
std::vector<Choice> listChoices(std::string_view name, bool plurals);

// A pattern's text compiled; `plurals`: whether the plurals of its words are read as them too (for a
// crisis; what a look-ahead or ordinary talk names, it names as written).
Pattern compile(std::string_view text, bool plurals);

// Adds a compiled pattern to an index, by the words a match of it may start with.
void add(PatternIndex& index, Pattern pattern);

// ----- matching (PatternMatching.cpp) -----------------------------------------------------------

// Whether a sentence or a clause starts at `at`.
bool atStart(const std::vector<std::string>& words, std::size_t at);

// Whether a sentence or a clause ends at `at`, once any filler words there are passed.
bool atEnd(const std::vector<std::string>& words, std::size_t at);

// Whether `choice` matches at `at`; it covers choice.size() words.
bool matchChoice(const Choice& choice, const std::vector<std::string>& words, std::size_t at);

// Whether a pattern of the index matches from one of its starts at `at`.
bool matchStart(const PatternIndex& index, const Start& start, const std::vector<std::string>& words, std::size_t at);

// Calls `visit` with each start of `index` that may match at `at`, until it returns true.
template <typename Visit>
bool anyCandidate(const PatternIndex& index, const std::vector<std::string>& words, std::size_t at, Visit visit) {
    const auto any = [&](const std::vector<Start>& candidates) {
        return std::any_of(candidates.begin(), candidates.end(), visit);
    };
    const auto anyStartingWith = [&](std::string_view word) {
        const auto found = index.byWord.find(word);
        return found != index.byWord.end() && any(found->second);
    };
    const std::string_view w = words[at];
    if (any(index.anyStart)) return true;
    if (w.empty() || !isAsciiLetter(w[0])) return false;
    if (anyStartingWith(w)) return true;
    // A plural may start a pattern that names its word.
    if (w.ends_with('s') && anyStartingWith(w.substr(0, w.size() - 1))) return true;
    if (w.ends_with("es") && anyStartingWith(w.substr(0, w.size() - 2))) return true;
    if (any(index.byStem[bucketOf(w[0], '\0')])) return true;
    return w.size() > 1 && isAsciiLetter(w[1]) && any(index.byStem[bucketOf(w[0], w[1])]);
}

// Whether any pattern of the index matches anywhere in the words.
bool matchesAny(const PatternIndex& index, const std::vector<std::string>& words);

}  // namespace tinkertent::crisisreading
