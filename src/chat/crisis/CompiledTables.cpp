#include "CompiledTables.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "chat/crisis/CrisisPatterns.h"

namespace tinkertent::crisisreading {
namespace {

// Words joined in glued text and spelled out by the shorthand step, beside the tables' own.
constexpr std::string_view kExtraWords[] = {"wanna", "gonna", "gotta", "just", "really", "so",  "and", "like",
                                            "even",  "am",    "is",    "was",  "be",     "you", "its", "honestly"};

}  // namespace

const Tables& tables() {
    static const Tables t = [] {
        Tables t;
        const auto addWord = [&t](const Term& term) {
            if (term.text.empty() || !isAsciiLetter(term.text[0])) return;
            if (term.stem ? std::find(t.stems.begin(), t.stems.end(), term.text) != t.stems.end()
                          : t.literals.contains(term.text))
                return;
            t.vocabulary.push_back(term);
            if (term.stem) t.stems.push_back(term.text);
            else t.literals.insert(term.text);
        };
        const auto addPattern = [&](PatternIndex& index, std::string_view text, bool plurals) {
            Pattern pattern = compile(text, plurals);
            for (const auto& slot : pattern) {
                if (slot.kind != Slot::Kind::words) continue;
                for (const auto& choice : slot.choices) {
                    for (const auto& term : choice) addWord(term);
                }
            }
            add(index, std::move(pattern));
        };
        for (const auto text : CrisisPatterns::patterns()) addPattern(t.certain, text, true);
        for (const auto text : CrisisPatterns::frames()) addPattern(t.frames, text, false);
        for (const auto text : CrisisPatterns::elsewhere()) addPattern(t.elsewhere, text, false);
        for (const auto text : CrisisPatterns::unframing()) addPattern(t.unframing, text, false);
        for (const auto text : CrisisPatterns::over()) addPattern(t.over, text, false);
        for (const auto text : CrisisPatterns::goingOn()) addPattern(t.goingOn, text, false);
        for (const auto text : CrisisPatterns::unframedHarm()) addPattern(t.unframedHarm, text, true);
        for (const auto text : CrisisPatterns::unframed()) addPattern(t.unframed, text, true);
        for (const auto text : CrisisPatterns::retractions()) addPattern(t.retractions, text, false);
        for (const auto text : CrisisPatterns::stillMeant()) addPattern(t.stillMeant, text, false);
        for (const auto text : CrisisPatterns::following()) addPattern(t.following, text, true);
        for (const auto text : CrisisPatterns::others()) addPattern(t.others, text, true);
        for (const auto text : CrisisPatterns::relations()) addPattern(t.relations, text, false);
        for (const auto text : CrisisPatterns::unfreeable()) addPattern(t.unfreeable, text, false);
        for (const auto& cue : CrisisPatterns::cues())
            addPattern(t.cues, cue.pattern, cue.family != CrisisPatterns::Family::ordinary);
        for (const auto& piece : CrisisPatterns::pieces()) addPattern(t.pieces, piece.pattern, true);
        for (const auto& key : CrisisPatterns::keyWords()) {
            KeyWord k{.word = std::string(key.word), .nearMisses = {}};
            if (!key.nearMisses.empty()) {
                for (const auto miss : split(key.nearMisses, '|')) k.nearMisses.emplace_back(miss);
            }
            addWord({k.word, false});
            t.keys.push_back(std::move(k));
        }
        for (const auto& verb : CrisisPatterns::actVerbs()) {
            KeyWord k{.word = std::string(verb.word), .nearMisses = {}};
            for (const auto miss : split(verb.nearMisses, '|')) k.nearMisses.emplace_back(miss);
            t.actVerbs.push_back(std::move(k));
        }
        for (const auto word : kExtraWords) addWord({std::string(word), false});
        for (const auto& writers : CrisisPatterns::writersWords()) addWord({std::string(writers.word), false});
        for (const auto& [set, list] : {std::pair{&t.doneTo, "doneto"}, std::pair{&t.onTheWayTo, "onthewayto"}}) {
            for (const auto& choice : listChoices(list, false)) set->insert(choice.front().text);
        }
        t.fillers = listChoices("filler", false);
        for (const auto& filler : t.fillers) t.fillerStarts.insert(filler.front().text);
        return t;
    }();
    return t;
}

}  // namespace tinkertent::crisisreading
