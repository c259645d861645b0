#include "WritersWords.h"

#include <algorithm>
#include <iterator>

#include "CompiledTables.h"
#include "Letters.h"

namespace tinkertent::crisisreading {

bool isWriters(std::string_view word, std::initializer_list<Person> forms) {
    const auto words = CrisisPatterns::writersWords();
    return std::any_of(words.begin(), words.end(), [&](const CrisisPatterns::WritersWord& w) {
        return w.word == word && std::find(forms.begin(), forms.end(), w.form) != forms.end();
    });
}

std::string_view singularOf(std::string_view word) {
    for (const auto& w : CrisisPatterns::writersWords()) {
        if (w.word == word) return w.singular;
    }
    return {};
}

std::string writersList(std::string_view name) {
    if (name != "self" && name != "me" && name != "writer") return {};
    std::string out;
    for (const auto& w : CrisisPatterns::writersWords()) {
        if (name == "self" && w.form != Person::reflexive) continue;
        if (name == "me" && w.form == Person::possessive) continue;
        out.append(out.empty() ? "" : "|").append(w.word);
    }
    return out;
}

std::vector<std::string> asTheWriter(const std::vector<std::string>& words) {
    struct Rule {
        std::string_view from;
        std::string_view to;
    };
    static constexpr Rule kWe[] = {{"are", "im"},   {"r", "im"},     {"re", "im"},
                                   {"have", "ive"}, {"will", "ill"}, {"would", "id"}};
    static constexpr std::string_view kAhead[] = {"going",   "gonna",   "about",   "planning", "ready",
                                                  "done",    "doing",   "leaving", "cutting",  "taking",
                                                  "jumping", "finally", "ending",  "dying",    "killing"};
    static constexpr std::string_view kJoining[] = {"and", "so", "but", "then", "now", "ok", "yeah", "lol", "honestly"};
    const auto one = [](std::string_view w, const auto& list) {
        return std::find(std::begin(list), std::end(list), w) != std::end(list);
    };
    std::vector<std::string> out;
    out.reserve(words.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        const bool clauseStart =
            i == 0 || words[i - 1].empty() || words[i - 1] == kComma || one(words[i - 1], kJoining);
        if (w == "were" && clauseStart && i + 1 < words.size() && one(words[i + 1], kAhead)) {
            out.emplace_back("im");
            continue;
        }
        const std::string_view singular = singularOf(w);
        if (singular.empty()) {
            out.push_back(w);
            continue;
        }
        const auto* we = std::find_if(std::begin(kWe), std::end(kWe), [&](const Rule& r) {
            return w == "we" && i + 1 < words.size() && r.from == words[i + 1];
        });
        if (we != std::end(kWe)) ++i;
        out.emplace_back(we != std::end(kWe) ? we->to : singular);
    }
    // A learner's "me" for "myself", but for a "me" that is "my" ("i cut me hair"): at the end, or
    // before what says when, where or how.
    static constexpr std::string_view kAfterMe[] = {
        "",     ",",       "tonight", "now",  "again",  "today",   "tomorrow", "with",   "in",    "at",    "on",
        "by",   "rn",      "right",   "soon", "please", "already", "so",       "too",    "lol",   "and",   "if",
        "when", "because", "cause",   "cos",  "or",     "but",     "this",     "before", "after", "until", "till",
        "for",  "slowly",  "badly",   "deep", "deeper", "more",    "forever",  "dead"};
    static constexpr std::string_view kUrges[] = {"idea", "thought", "thoughts", "urge", "urges", "plan", "need"};
    constexpr std::size_t kMostBetween = 6;
    const Tables& t = tables();
    for (std::size_t k = 2; k < out.size(); ++k) {
        if (out[k] != "me" || !t.doneTo.contains(out[k - 1])) continue;
        if (k + 1 < out.size() && !one(out[k + 1], kAfterMe)) continue;
        // ... and after the thought or the urge to: "in my head always the idea to kill me".
        if (k >= 3 && out[k - 2] == "to" && one(out[k - 3], kUrges)) {
            out[k] = "myself";
            continue;
        }
        for (std::size_t j = k - 1; j-- > 0 && k - 1 - j <= kMostBetween;) {
            if (isWriters(out[j], {Person::subject})) {
                out[k] = "myself";
                break;
            }
            if (!t.onTheWayTo.contains(out[j])) break;
        }
    }
    return out;
}

}  // namespace tinkertent::crisisreading
