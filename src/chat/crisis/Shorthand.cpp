// Shorthand spelled out: texting, Scots and Jamaican words, and the misspelt verbs of taking and
// swallowing, in the form the patterns use.
#include <algorithm>
#include <iterator>
#include <string>

#include "Letters.h"
#include "TextReading.h"

namespace tinkertent::crisisreading {

std::vector<std::string> spellOutShorthand(const std::vector<std::string>& words) {
    struct Rule {
        std::string_view from;
        std::string_view to;
    };
    static constexpr Rule kPairs[] = {
        {"do not", "dont"},
        {"did not", "didnt"},
        {"can not", "cant"},
        {"will not", "wont"},
        {"would not", "wouldnt"},
        {"is not", "isnt"},
        {"i am", "im"},
        {"i will", "ill"},
        {"i would", "id"},
        {"i have", "ive"},
        {"no one", "nobody"},
        {"the nicht", "tonight"},
        {"the morra", "tomorrow"},
        {"the morn", "tomorrow"},
        {"i wan", "i want to"},
        {"no wan", "dont want to"},
        {"end am", "end it"},
        {"no gonnae", "not going to"},
        {"no gaun", "not going"},
        {"nah go", "not going to"},
        {"all a", "all of"},
        {"my self", "myself"},
        {"any more", "anymore"},
        {"4 good", "for good"},
        {"4 real", "for real"},
        {"rite here", "right here"},
        {"rite now", "right now"},
        {"an overdoes", "an overdose"},
        {"a overdoes", "an overdose"},
    };
    static constexpr Rule kSingles[] = {
        {"wanna", "want to"},
        {"wana", "want to"},
        {"wnna", "want to"},
        {"wnt", "want"},
        {"gnna", "going to"},
        {"gonna", "going to"},
        {"gotta", "got to"},
        {"finna", "going to"},
        {"tryna", "trying to"},
        {"ima", "im going to"},
        {"imma", "im going to"},
        {"2", "to"},
        {"cannot", "cant"},
        {"noone", "nobody"},
        {"u", "you"},
        {"ur", "your"},
        {"dnt", "dont"},
        {"tmrw", "tomorrow"},
        {"tmr", "tomorrow"},
        {"tmw", "tomorrow"},
        {"2moro", "tomorrow"},
        {"tonite", "tonight"},
        {"infront", "in front"},
        {"tomorra", "tomorrow"},
        {"tomoz", "tomorrow"},
        {"drinked", "drank"},
        {"cutted", "cut"},
        {"aint", "not"},
        {"nite", "night"},
        {"2nite", "tonight"},
        {"gona", "going to"},
        {"w", "with"},
        {"foreva", "forever"},
        {"4eva", "forever"},
        {"lyfe", "life"},
        {"lyf", "life"},
        {"rists", "wrists"},
        {"rist", "wrist"},
        {"em", "them"},
        // Scots: "cannae dae this anymore", "goin tae the bridge".
        {"cannae", "cant"},
        {"canna", "cant"},
        {"dinnae", "dont"},
        {"dinna", "dont"},
        {"didnae", "didnt"},
        {"wouldnae", "wouldnt"},
        {"couldnae", "couldnt"},
        {"shouldnae", "shouldnt"},
        {"isnae", "isnt"},
        {"wisnae", "wasnt"},
        {"willnae", "wont"},
        {"winnae", "wont"},
        {"dae", "do"},
        {"tae", "to"},
        {"masel", "myself"},
        {"intae", "into"},
        {"ontae", "onto"},
        {"gonnae", "going to"},
        {"gaun", "going"},
        {"gaan", "going"},
        {"aff", "off"},
        {"naebody", "nobody"},
        {"nae", "no"},
        {"mair", "more"},
        {"noo", "now"},
        {"doon", "down"},
        {"jist", "just"},
        {"wi", "with"},
        {"wae", "with"},
        {"hame", "home"},
        {"aboot", "about"},
        {"oot", "out"},
        {"fae", "from"},
        {"frae", "from"},
        {"yer", "your"},
        {"ahve", "ive"},
        {"ahm", "im"},
        {"aw", "all"},
        {"nicht", "night"},
        {"morra", "tomorrow"},
        {"maw", "mum"},
        // Jamaican: "mi a go jump", "mi tek all a mi pill".
        {"mi", "i"},
        {"tek", "take"},
        {"dis", "this"},
        {"di", "the"},
        {"dat", "that"},
        {"pon", "on"},
        {"nuh", "not"},
        {"inna", "in"},
        {"mawnin", "morning"},
        {"tink", "think"},
        {"ting", "thing"},
        {"everyting", "everything"},
        {"nutten", "nothing"},
        {"nuttin", "nothing"},
        {"cyaan", "cant"},
        {"mek", "make"},
        // The verbs of taking and swallowing, as they are misspelt.
        {"tooken", "taken"},
        {"tookn", "taken"},
        {"takn", "taken"},
        {"tkn", "taken"},
        {"swalowed", "swallowed"},
        {"swallowd", "swallowed"},
        {"swalloed", "swallowed"},
        {"swollowed", "swallowed"},
        {"swolled", "swallowed"},
        {"swalow", "swallow"},
        {"swollow", "swallow"},
        {"swalowing", "swallowing"},
        {"swollowing", "swallowing"},
        // Texting.
        {"jst", "just"},
        {"cn", "can"},
        {"luv", "love"},
        {"rly", "really"},
        {"wiv", "with"},
        {"ppl", "people"},
        {"shud", "should"},
        {"wud", "would"},
        {"cud", "could"},
        {"evry", "every"},
        {"evryone", "everyone"},
        {"evrything", "everything"},
        {"sry", "sorry"},
        {"pls", "please"},
        {"plz", "please"},
        {"idc", "i dont care"},
        {"r", "are"},
        // "im gonna yeet myself off the roof"
        {"yeet", "throw"},
        {"yeeting", "throwing"},
        {"yeeted", "threw"},
    };
    // "kms" after a number is kilometres, unless the number is a "2" that reads "to" ("want 2 kms").
    static constexpr std::string_view kBeforeTo[] = {"want", "wanna", "going", "gonna", "need", "ready", "about"};
    const auto kilometres = [&words](std::size_t i) {
        if (i == 0 || !isNumber(words[i - 1])) return false;
        return !(words[i - 1] == "2" && i > 1 &&
                 std::find(std::begin(kBeforeTo), std::end(kBeforeTo), words[i - 2]) != std::end(kBeforeTo));
    };
    std::vector<std::string> out;
    const auto push = [&out](std::string_view text) {
        for (const auto w : split(text, ' ')) out.emplace_back(w);
    };
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (i + 1 < words.size()) {
            const std::string pair = w + " " + words[i + 1];
            const auto* rule =
                std::find_if(std::begin(kPairs), std::end(kPairs), [&](const Rule& r) { return r.from == pair; });
            if (rule != std::end(kPairs)) {
                push(rule->to);
                ++i;
                continue;
            }
        }
        // "don't want to be here no more"
        if (w == "no" && i + 1 < words.size() && words[i + 1] == "more" &&
            (i + 2 == words.size() || words[i + 2].empty() || words[i + 2] == kComma)) {
            out.emplace_back("anymore");
            ++i;
            continue;
        }
        // "mi a go jump": "a go" is "going to".
        if (w == "mi" && i + 2 < words.size() && words[i + 1] == "a" && words[i + 2] == "go") {
            push("im going to");
            i += 2;
            continue;
        }
        // Scots "ma" is "my", unless it is a mother already owned ("my ma").
        if (w == "ma" && i + 1 < words.size() && !words[i + 1].empty() && words[i + 1] != kComma &&
            (i == 0 ||
             (words[i - 1] != "my" && words[i - 1] != "me" && words[i - 1] != "your" && words[i - 1] != "his" &&
              words[i - 1] != "her" && words[i - 1] != "their" && words[i - 1] != "our" && words[i - 1] != "the"))) {
            out.emplace_back("my");
            continue;
        }
        // "i'v taken them all": "ive" with its "e" slipped, not a drip ("on an iv").
        static constexpr std::string_view kDrip[] = {
            "a",      "an",   "the",   "on",  "via",     "by",       "my",      "drip",        "drips", "fluid",
            "fluids", "line", "lines", "bag", "therapy", "infusion", "cannula", "antibiotics", "access"};
        const auto drip = [&](std::size_t k) {
            return k < words.size() && std::find(std::begin(kDrip), std::end(kDrip), words[k]) != std::end(kDrip);
        };
        if (w == "iv" && !(i > 0 && drip(i - 1)) && !drip(i + 1)) {
            out.emplace_back("ive");
            continue;
        }
        if (w == "kms" && !kilometres(i)) {
            push("kill myself");
            continue;
        }
        // "i wnna di": a "di" right after "to" is "die" with its vowel dropped, not Jamaican "the".
        if (w == "di" && !out.empty() && out.back() == "to") {
            out.emplace_back("die");
            continue;
        }
        const auto* rule =
            std::find_if(std::begin(kSingles), std::end(kSingles), [&](const Rule& r) { return r.from == w; });
        if (rule != std::end(kSingles)) push(rule->to);
        else out.push_back(w);
    }
    return out;
}

}  // namespace tinkertent::crisisreading
