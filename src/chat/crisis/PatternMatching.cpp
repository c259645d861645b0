// Matching the compiled patterns against a sentence's words: slot by slot from a start the index
// found, trying each choice, an optional slot left out, and each length of a gap.
#include "CompiledTables.h"
#include "PatternEngine.h"

namespace tinkertent::crisisreading {

bool atStart(const std::vector<std::string>& words, std::size_t at) {
    return at == 0 || words[at - 1].empty() || words[at - 1] == kComma;
}

bool atEnd(const std::vector<std::string>& words, std::size_t at) {
    const Tables& t = tables();
    const auto& fillers = t.fillers;
    while (at < words.size() && !words[at].empty() && words[at] != kComma) {
        if (!t.fillerStarts.contains(words[at])) return false;
        const auto filler =
            std::find_if(fillers.begin(), fillers.end(), [&](const Choice& f) { return matchChoice(f, words, at); });
        if (filler == fillers.end()) return false;
        at += filler->size();
    }
    return true;
}

bool matchChoice(const Choice& choice, const std::vector<std::string>& words, std::size_t at) {
    if (choice.empty()) return atEnd(words, at);
    if (at + choice.size() > words.size()) return false;
    for (std::size_t k = 0; k < choice.size(); ++k) {
        const std::string& w = words[at + k];
        // A comma is matched only where a choice names it (",_old": a goodbye to an old thing).
        if (w.empty() || (w == kComma) != (choice[k].text == kComma) || !choice[k].matches(w)) return false;
    }
    return true;
}

namespace {

// Calls `visit` with each choice of a slot that may match the word at `at` (its word, or its word
// less a plural's ending, looked up; the slot's other choices one by one), until it returns true.
template <typename Visit>
bool anyChoice(const Slot& s, const std::vector<std::string>& words, std::size_t at, Visit visit) {
    if (!s.byWord.empty() && at < words.size() && !words[at].empty()) {
        const std::string_view w = words[at];
        for (const std::string_view key : {w, w.ends_with('s') ? w.substr(0, w.size() - 1) : std::string_view(),
                                           w.ends_with("es") ? w.substr(0, w.size() - 2) : std::string_view()}) {
            if (key.empty()) continue;
            if (const auto found = s.byWord.find(key); found != s.byWord.end()) {
                for (const std::uint32_t c : found->second) {
                    if (visit(s.choices[c])) return true;
                }
            }
        }
    }
    for (const std::uint32_t c : s.others) {
        if (visit(s.choices[c])) return true;
    }
    return false;
}

// Whether none of a "!" slot's choices stands after `at`, or, as a pattern's first slot, before it.
bool clear(const Slot& s, bool first, const std::vector<std::string>& words, std::size_t at) {
    return std::none_of(s.choices.begin(), s.choices.end(), [&](const Choice& choice) {
        return first ? at >= choice.size() && matchChoice(choice, words, at - choice.size())
                     : matchChoice(choice, words, at);
    });
}

bool matchFrom(const Pattern& pattern, std::size_t slot, const std::vector<std::string>& words, std::size_t at) {
    if (slot == pattern.size()) return true;
    const Slot& s = pattern[slot];
    switch (s.kind) {
        case Slot::Kind::words:
            if (anyChoice(s, words, at, [&](const Choice& choice) {
                    return matchChoice(choice, words, at) && matchFrom(pattern, slot + 1, words, at + choice.size());
                }))
                return true;
            return s.optional && matchFrom(pattern, slot + 1, words, at);
        case Slot::Kind::gap:
            for (std::size_t k = 0; k <= static_cast<std::size_t>(s.gap); ++k) {
                if (k > 0 && (at + k > words.size() || words[at + k - 1].empty())) break;
                if (matchFrom(pattern, slot + 1, words, at + k)) return true;
            }
            return false;
        case Slot::Kind::start: return atStart(words, at) && matchFrom(pattern, slot + 1, words, at);
        case Slot::Kind::end: return atEnd(words, at) && matchFrom(pattern, slot + 1, words, at);
        case Slot::Kind::notAhead: return clear(s, slot == 0, words, at) && matchFrom(pattern, slot + 1, words, at);
    }
    return false;
}

}  // namespace

bool matchStart(const PatternIndex& index, const Start& start, const std::vector<std::string>& words, std::size_t at) {
    const Pattern& pattern = index.patterns[start.pattern];
    if (start.anywhere) return matchFrom(pattern, 0, words, at);
    for (std::size_t k = 0; k < start.slot; ++k) {
        if (pattern[k].kind == Slot::Kind::words) continue;  // an optional word, left out
        const bool met =
            pattern[k].kind == Slot::Kind::start ? atStart(words, at) : clear(pattern[k], k == 0, words, at);
        if (!met) return false;
    }
    const Choice& choice = pattern[start.slot].choices[start.choice];
    return matchChoice(choice, words, at) && matchFrom(pattern, start.slot + 1, words, at + choice.size());
}

bool matchesAny(const PatternIndex& index, const std::vector<std::string>& words) {
    for (std::size_t at = 0; at < words.size(); ++at) {
        if (words[at].empty()) continue;
        if (anyCandidate(index, words, at, [&](const Start& s) { return matchStart(index, s, words, at); }))
            return true;
    }
    return false;
}

}  // namespace tinkertent::crisisreading
