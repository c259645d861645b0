// Compiling the patterns: a pattern's text becomes its slots, each slot its choices of words in a
// row, each word a term; a compiled pattern goes into an index by the words a match may start with.
#include <algorithm>
#include <charconv>
#include <string>

#include "PatternEngine.h"
#include "WritersWords.h"
#include "chat/crisis/CrisisPatterns.h"

namespace tinkertent::crisisreading {
namespace {

// A word of a slot; `plurals`: whether its plural is read as it too. A plural counts only for a
// crisis: what a look-ahead or ordinary talk names, it names as written. The writer's words are
// read in the singular ("we" as "i", "our" as "my"), in a pattern as in a message.
Term termOf(std::string_view word, bool plurals) {
    if (const std::string_view singular = singularOf(word); !singular.empty()) word = singular;
    const bool stem = word.ends_with('*');
    Term term{.text = std::string(stem ? word.substr(0, word.size() - 1) : word), .stem = stem};
    if (!plurals || stem || term.text.size() < 3 || !isAsciiLetter(term.text[0])) return term;
    const auto notPlurals = split(CrisisPatterns::notPlurals(), '|');
    const auto plural = [&](std::string_view ending) {
        const std::string form = term.text + std::string(ending);
        return std::find(notPlurals.begin(), notPlurals.end(), form) == notPlurals.end();
    };
    term.takesS = plural("s");
    term.takesEs = plural("es");
    return term;
}

std::vector<Choice> choicesOf(std::string_view slot, bool expandLists, bool plurals);

}  // namespace

std::vector<Choice> listChoices(std::string_view name, bool plurals) {
    if (const std::string writers = writersList(name); !writers.empty()) return choicesOf(writers, false, plurals);
    for (const auto& list : CrisisPatterns::wordLists()) {
        if (list.name == name) return choicesOf(list.choices, false, plurals);
    }
    return {};
}

namespace {

std::vector<Choice> choicesOf(std::string_view slot, bool expandLists, bool plurals) {
    std::vector<Choice> choices;
    for (const auto alternative : split(slot, '|')) {
        if (expandLists && alternative.starts_with('@')) {
            for (auto& c : listChoices(alternative.substr(1), plurals)) choices.push_back(std::move(c));
            continue;
        }
        Choice choice;
        if (alternative == "$") {
            choices.push_back(std::move(choice));
            continue;
        }
        for (const auto word : split(alternative, '_')) choice.push_back(termOf(word, plurals));
        choices.push_back(std::move(choice));
    }
    return choices;
}

}  // namespace

Pattern compile(std::string_view text, bool plurals) {
    Pattern pattern;
    for (const auto token : split(text, ' ')) {
        Slot slot;
        if (token == "$") {
            slot.kind = Slot::Kind::end;
        } else if (token == "^") {
            slot.kind = Slot::Kind::start;
        } else if (token.starts_with('~')) {
            slot.kind = Slot::Kind::gap;
            // "~12" is twelve words, not one: every digit of the count is read.
            slot.gap = 3;
            if (token.size() > 1) std::from_chars(token.data() + 1, token.data() + token.size(), slot.gap);
        } else if (token.starts_with('!')) {
            slot.kind = Slot::Kind::notAhead;
            slot.choices = choicesOf(token.substr(1), true, false);
        } else {
            slot.optional = token.ends_with('?');
            slot.choices = choicesOf(slot.optional ? token.substr(0, token.size() - 1) : token, true, plurals);
        }
        constexpr std::size_t kLookedUpFrom = 8;
        const auto plainWord = [](const Choice& c) {
            return c.size() == 1 && !c.front().stem && !c.front().text.empty() && isAsciiLetter(c.front().text[0]);
        };
        const auto plainWords =
            static_cast<std::size_t>(std::count_if(slot.choices.begin(), slot.choices.end(), plainWord));
        for (std::uint32_t c = 0; c < slot.choices.size(); ++c) {
            if (plainWords >= kLookedUpFrom && plainWord(slot.choices[c]))
                slot.byWord[slot.choices[c].front().text].push_back(c);
            else slot.others.push_back(c);
        }
        pattern.push_back(std::move(slot));
    }
    return pattern;
}

void add(PatternIndex& index, Pattern pattern) {
    const std::size_t at = index.patterns.size();
    std::size_t first = 0;
    while (first < pattern.size() &&
           (pattern[first].kind == Slot::Kind::notAhead || pattern[first].kind == Slot::Kind::start))
        ++first;
    // The slots a match may start at: the first word slot, and when that one may be absent
    // ("just? waiting"), the one after it as well.
    std::vector<std::size_t> firsts{first};
    if (first + 1 < pattern.size() && pattern[first].kind == Slot::Kind::words && pattern[first].optional)
        firsts.push_back(first + 1);
    const auto startsWithWords = [&pattern](std::size_t slot, bool mayBeAbsent) {
        return slot < pattern.size() && pattern[slot].kind == Slot::Kind::words &&
               (mayBeAbsent || !pattern[slot].optional) &&
               std::all_of(pattern[slot].choices.begin(), pattern[slot].choices.end(),
                           [](const Choice& c) { return !c.empty() && isAsciiLetter(c.front().text[0]); });
    };
    const bool indexable =
        startsWithWords(first, firsts.size() > 1) && (firsts.size() == 1 || startsWithWords(firsts[1], false));
    if (indexable) {
        for (const std::size_t slot : firsts) {
            for (std::size_t c = 0; c < pattern[slot].choices.size(); ++c) {
                const Term& term = pattern[slot].choices[c].front();
                const std::string& word = term.text;
                if (term.stem)
                    index.byStem[bucketOf(word[0], word.size() > 1 ? word[1] : '\0')].push_back({at, slot, c});
                else index.byWord[word].push_back({at, slot, c});
            }
        }
    } else {
        index.anyStart.push_back({.pattern = at, .slot = 0, .choice = 0, .anywhere = true});
    }
    index.patterns.push_back(std::move(pattern));
}

}  // namespace tinkertent::crisisreading
