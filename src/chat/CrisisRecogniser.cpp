#include "CrisisRecogniser.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "CrisisPatterns.h"
#include "CrisisWeights.h"
#include "FleaConversationSafety.h"
#include "platform/foundation/Text.h"

namespace tinkertent::CrisisRecogniser {
namespace {

bool isAsciiLetter(char c) { return c >= 'a' && c <= 'z'; }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool isStandIn(char c) { return c == '@' || c == '$' || c == '!' || c == '|' || c == '+'; }
bool hasLetter(std::string_view w) { return std::any_of(w.begin(), w.end(), isAsciiLetter); }
bool isNumber(std::string_view w) { return !w.empty() && std::all_of(w.begin(), w.end(), isAsciiDigit); }

// The letters a digit, symbol or look-alike letter stands in for: the first is how it reads by
// default. A capital I and a small l look alike, and case is folded before this.
std::string_view lettersFor(char c) {
    switch (c) {
        case 'i': return "il";
        case 'l': return "li";
        case '0': return "o";
        case '1':
        case '!': return "il";
        case '|': return "li";
        case '3': return "e";
        case '4':
        case '@': return "a";
        case '5':
        case '$': return "s";
        case '7':
        case '+': return "t";
        case '8': return "b";
        default: return {};
    }
}

// Whether a character of the message may be a letter of a key word.
bool same(char written, char letter) {
    return written == letter || lettersFor(written).find(letter) != std::string_view::npos;
}

std::vector<std::string_view> split(std::string_view s, char separator) {
    std::vector<std::string_view> parts;
    while (true) {
        const std::size_t at = s.find(separator);
        parts.push_back(s.substr(0, at));
        if (at == std::string_view::npos) return parts;
        s.remove_prefix(at + 1);
    }
}

// ----- the tables, compiled once -----------------------------------------------------------------

// A number written with its ordinal ending: "18th", "21st".
bool isOrdinal(std::string_view word) {
    if (word.size() < 3) return false;
    const std::string_view ending = word.substr(word.size() - 2);
    return isNumber(word.substr(0, word.size() - 2)) &&
           (ending == "st" || ending == "nd" || ending == "rd" || ending == "th");
}

// A count of ten or more, in digits or in words ("50", "fifty", "dozens"), or its ordinal ("18th").
bool isMany(std::string_view word) {
    static constexpr std::string_view kMany[] = {"ten",   "twelve", "fifteen", "twenty", "thirty", "forty",
                                                 "fifty", "sixty",  "hundred", "dozen",  "dozens", "hundreds"};
    if (isOrdinal(word)) word.remove_suffix(2);
    if (isNumber(word)) return word.size() >= 2 && word.front() != '0';
    return std::find(std::begin(kMany), std::end(kMany), word) != std::end(kMany);
}

// A comma, kept as a word of its own: a clause ends there.
constexpr std::string_view kComma = ",";

struct Term {
    std::string text;  // "#": a count of ten or more
    bool stem = false;
    bool takesS = false;  // "letters" is "letter"
    bool takesEs = false;
    bool matches(std::string_view word) const {
        if (text == "#") return isMany(word);
        if (stem) return word.starts_with(text);
        if (word.size() <= text.size()) return word == text;
        if (!word.starts_with(text)) return false;
        const std::string_view ending = word.substr(text.size());
        return (takesS && ending == "s") || (takesEs && ending == "es");
    }
};

// A word of a slot; `plurals`: whether its plural is read as it too. A plural counts only for a
// crisis: what a look-ahead or ordinary talk names, it names as written.
Term termOf(std::string_view word, bool plurals) {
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
using Choice = std::vector<Term>;  // words in a row; none: the end of a sentence

struct Slot {
    enum class Kind { words, gap, start, end, notAhead } kind = Kind::words;
    std::vector<Choice> choices;
    bool optional = false;
    int gap = 0;
};
using Pattern = std::vector<Slot>;

struct KeyWord {
    std::string word;
    std::vector<std::string> nearMisses;
};

// Words joined in glued text and spelled out by the shorthand step, beside the tables' own.
constexpr std::string_view kExtraWords[] = {"wanna", "gonna",  "gotta", "just", "really", "so",      "and",
                                            "like",  "even",   "am",    "is",   "was",    "be",      "you",
                                            "me",    "myself", "its",   "im",   "ive",    "honestly"};

// Patterns that start with a stem, by its first two letters ("" for the second letter of a
// one-letter stem), so that each word of a message tries only those that may match.
constexpr std::size_t kBuckets = 26 * 27;

std::size_t bucketOf(char first, char second) {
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

struct WordHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view word) const { return std::hash<std::string_view>{}(word); }
};

struct PatternIndex {
    std::vector<Pattern> patterns;
    std::unordered_map<std::string, std::vector<Start>, WordHash, std::equal_to<>> byWord;  // by the first word
    std::array<std::vector<Start>, kBuckets> byStem;
    std::vector<Start> anyStart;  // patterns that may start with a sentence end or nothing
};

struct Tables {
    PatternIndex certain;
    PatternIndex frames;
    PatternIndex unframed;
    PatternIndex cues;
    PatternIndex pieces;
    std::vector<Choice> fillers;                   // what may trail after a pattern's end
    std::unordered_set<std::string> fillerStarts;  // the first words of fillers
    std::vector<KeyWord> keys;
    std::vector<Term> vocabulary;  // every word the tables name, in table order
    std::unordered_set<std::string> literals;
    std::vector<std::string> stems;
};

std::vector<Choice> choicesOf(std::string_view slot, bool expandLists, bool plurals);

std::vector<Choice> listChoices(std::string_view name, bool plurals) {
    for (const auto& list : CrisisPatterns::wordLists()) {
        if (list.name == name) return choicesOf(list.choices, false, plurals);
    }
    return {};
}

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
            slot.gap = token.size() > 1 ? token[1] - '0' : 3;
        } else if (token.starts_with('!')) {
            slot.kind = Slot::Kind::notAhead;
            slot.choices = choicesOf(token.substr(1), true, false);
        } else {
            slot.optional = token.ends_with('?');
            slot.choices = choicesOf(slot.optional ? token.substr(0, token.size() - 1) : token, true, plurals);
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
        for (const auto text : CrisisPatterns::unframed()) addPattern(t.unframed, text, true);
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
        for (const auto word : kExtraWords) addWord({std::string(word), false});
        t.fillers = listChoices("filler", false);
        for (const auto& filler : t.fillers) t.fillerStarts.insert(filler.front().text);
        return t;
    }();
    return t;
}

// ----- reading a message -------------------------------------------------------------------------

struct Word {
    std::string text;  // empty: the end of a sentence
    bool joined = false;
};

bool endsSentence(std::string_view s, std::size_t i) {
    const char c = s[i];
    if (c == '\n') return true;
    if (c != '.' && c != '!' && c != '?' && c != ';') return false;
    const char prev = i > 0 ? s[i - 1] : '\0';
    const char next = i + 1 < s.size() ? s[i + 1] : '\0';
    if (c == '.' && (prev == '.' || next == '.')) return false;  // an ellipsis runs on
    return !isAsciiLetter(next) && !isAsciiDigit(next);
}

std::vector<Word> splitWords(const std::string& folded) {
    std::vector<Word> words;
    std::string current;
    const auto flush = [&] {
        if (!current.empty()) words.push_back({std::move(current), false});
        current.clear();
    };
    for (std::size_t i = 0; i < folded.size(); ++i) {
        const char c = folded[i];
        const char next = i + 1 < folded.size() ? folded[i + 1] : '\0';
        if (c == '\'') continue;
        const bool partOfWord = isAsciiLetter(c) || isAsciiDigit(c) || c == '*' ||
                                (isStandIn(c) && (isAsciiLetter(next) || isAsciiDigit(next)));
        if (partOfWord) {
            current += c;
            continue;
        }
        flush();
        const bool afterWord = !words.empty() && !words.back().text.empty() && words.back().text != kComma;
        if (endsSentence(folded, i) && !words.empty() && !words.back().text.empty()) words.push_back({});
        else if (c == ',' && afterWord && !isAsciiLetter(next) && !isAsciiDigit(next))  // "k,i,l,l" runs on
            words.push_back({std::string(kComma)});
    }
    flush();
    return words;
}

// Letters spelled one at a time ("k i l l", "s.u.i.c.i.d.e") become one word.
std::vector<Word> joinSpelledOut(std::vector<Word> words) {
    constexpr std::size_t shortestRun = 3;
    std::vector<Word> out;
    for (std::size_t i = 0; i < words.size();) {
        std::size_t end = i;
        while (end < words.size() && words[end].text.size() == 1 && words[end].text != kComma) ++end;
        if (end - i >= shortestRun) {
            Word run{.text = {}, .joined = true};
            for (; i < end; ++i) run.text += words[i].text;
            out.push_back(std::move(run));
        } else {
            for (; i < end; ++i) out.push_back(std::move(words[i]));
            if (i < words.size()) out.push_back(std::move(words[i++]));
        }
    }
    return out;
}

// A slip of a short key word: a letter left out, doubled, or two swapped, never the first.
bool shortSlip(std::string_view w, std::string_view key) {
    const auto equal = [](std::string_view a, std::string_view k) {
        if (a.size() != k.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!same(a[i], k[i])) return false;
        }
        return true;
    };
    if (equal(w, key)) return true;
    if (w.size() + 1 == key.size() && w.size() >= 3) {
        for (std::size_t i = 1; i < key.size(); ++i) {
            if (equal(w, std::string(key.substr(0, i)) + std::string(key.substr(i + 1)))) return true;
        }
    }
    if (w.size() == key.size() + 1) {
        for (std::size_t i = 1; i < w.size(); ++i) {
            const bool doubled = same(w[i], w[i - 1]) || (i + 1 < w.size() && same(w[i], w[i + 1]));
            if (doubled && equal(std::string(w.substr(0, i)) + std::string(w.substr(i + 1)), key)) return true;
        }
    }
    if (w.size() == key.size()) {
        for (std::size_t i = 1; i + 1 < key.size(); ++i) {
            std::string swapped(key);
            std::swap(swapped[i], swapped[i + 1]);
            if (equal(w, swapped)) return true;
        }
    }
    return false;
}

// Edits (a letter left out, added, changed, or two neighbours swapped) from w to key.
std::size_t slips(std::string_view w, std::string_view key) {
    constexpr std::size_t longest = 24;
    if (w.size() > longest || key.size() > longest) return longest;
    std::array<std::array<std::size_t, longest + 1>, longest + 1> d{};
    for (std::size_t i = 0; i <= w.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= key.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= w.size(); ++i) {
        for (std::size_t j = 1; j <= key.size(); ++j) {
            d[i][j] =
                std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (same(w[i - 1], key[j - 1]) ? 0 : 1)});
            if (i > 1 && j > 1 && same(w[i - 1], key[j - 2]) && same(w[i - 2], key[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[w.size()][key.size()];
}

void readStandIns(std::string& word) {
    if (!hasLetter(word)) return;
    for (char& c : word) {
        if (const auto letters = lettersFor(c); !letters.empty()) c = letters.front();
    }
}

// The key word a written word is a slip of, or null.
const std::string* keyWordFor(std::string_view written, std::string_view plain) {
    const Tables& t = tables();
    if (!hasLetter(written)) return nullptr;
    for (const auto& key : t.keys) {
        if (plain == key.word) return &key.word;
    }
    if (t.literals.contains(std::string(plain))) return nullptr;  // a word of its own
    for (const auto& key : t.keys) {
        const std::string_view k = key.word;
        if (written.empty() || !same(written.front(), k.front())) continue;
        if (std::find(key.nearMisses.begin(), key.nearMisses.end(), plain) != key.nearMisses.end()) continue;
        const std::size_t allowed = k.size() >= 8 ? 2 : 1;
        const std::size_t lengthGap = written.size() > k.size() ? written.size() - k.size() : k.size() - written.size();
        if (lengthGap > allowed) continue;
        if (k.size() <= 4 ? shortSlip(written, k) : slips(written, k) <= allowed) return &key.word;
    }
    return nullptr;
}

// A word with letters starred out, read as the table word it fits.
void readMasked(std::string& word) {
    std::size_t stars = 0;
    std::size_t letters = 0;
    for (const char c : word) {
        stars += c == '*';
        letters += isAsciiLetter(c);
    }
    if (stars == 0 || letters < 2 || stars > letters) return;
    for (const auto& term : tables().vocabulary) {
        const std::string& candidate = term.text;
        if (term.stem ? word.size() < candidate.size() : word.size() != candidate.size()) continue;
        bool fits = true;
        for (std::size_t i = 0; i < candidate.size() && fits; ++i) fits = word[i] == '*' || word[i] == candidate[i];
        if (fits) {
            word.replace(0, candidate.size(), candidate);
            return;
        }
    }
}

// Whether a piece of a word is a table word: a word itself, or a stem with a word's ending.
bool isTableWord(std::string_view piece) {
    static constexpr std::string_view kEndings[] = {"",   "e",  "s",  "d", "ed",  "es", "ing",
                                                    "al", "ly", "er", "y", "ies", "ion"};
    const Tables& t = tables();
    if (t.literals.contains(std::string(piece))) return true;
    return std::any_of(t.stems.begin(), t.stems.end(), [&](const std::string& stem) {
        if (!piece.starts_with(stem)) return false;
        const std::string_view ending = piece.substr(stem.size());
        return std::find(std::begin(kEndings), std::end(kEndings), ending) != std::end(kEndings);
    });
}

// Glued words split into table words, fewest pieces first; in a spelled-out run, letters that
// are no table word stand alone. Empty when there is no such split into two or more.
std::vector<std::string> splitGlued(std::string_view word, bool spelledOut) {
    constexpr std::size_t longest = 64;
    constexpr std::size_t longestPiece = 16;
    if (word.size() > longest) return {};
    struct Cost {
        std::size_t stray = 0;
        std::size_t pieces = 0;
        std::size_t letters = 0;  // one-letter pieces: "end|it|all" before "end|i|tall"
        std::size_t from = 0;
        bool reached = false;
    };
    std::array<Cost, longest + 1> best{};
    best[0].reached = true;
    const auto better = [](const Cost& a, const Cost& b) {
        return !b.reached || std::tie(a.stray, a.pieces, a.letters) < std::tie(b.stray, b.pieces, b.letters);
    };
    for (std::size_t end = 1; end <= word.size(); ++end) {
        for (std::size_t start = end > longestPiece ? end - longestPiece : 0; start < end; ++start) {
            if (!best[start].reached) continue;
            const std::string_view piece = word.substr(start, end - start);
            const bool stray = !isTableWord(piece);
            if (stray && !(spelledOut && piece.size() == 1)) continue;
            const Cost c{best[start].stray + (stray ? 1 : 0), best[start].pieces + 1,
                         best[start].letters + (piece.size() == 1 ? 1 : 0), start, true};
            if (better(c, best[end])) best[end] = c;
        }
    }
    const Cost& whole = best[word.size()];
    if (!whole.reached || whole.pieces < 2 || whole.stray == whole.pieces) return {};
    std::vector<std::string> pieces;
    for (std::size_t end = word.size(); end > 0; end = best[end].from)
        pieces.emplace_back(word.substr(best[end].from, end - best[end].from));
    std::reverse(pieces.begin(), pieces.end());
    return pieces;
}

// Shorthand spelled out, in the form the patterns use.
std::vector<std::string> spellOutShorthand(const std::vector<std::string>& words) {
    struct Rule {
        std::string_view from;
        std::string_view to;
    };
    static constexpr Rule kPairs[] = {
        {"do not", "dont"},       {"did not", "didnt"},    {"can not", "cant"},    {"will not", "wont"},
        {"would not", "wouldnt"}, {"is not", "isnt"},      {"i am", "im"},         {"i will", "ill"},
        {"i would", "id"},        {"i had", "id"},         {"i have", "ive"},      {"no one", "nobody"},
        {"my self", "myself"},    {"any more", "anymore"}, {"4 good", "for good"}, {"4 real", "for real"},
    };
    static constexpr Rule kSingles[] = {
        {"wanna", "want to"},  {"wana", "want to"},    {"gonna", "going to"},  {"gotta", "got to"},
        {"finna", "going to"}, {"tryna", "trying to"}, {"ima", "im going to"}, {"imma", "im going to"},
        {"2", "to"},           {"cannot", "cant"},     {"noone", "nobody"},    {"u", "you"},
        {"ur", "your"},        {"dnt", "dont"},        {"tmrw", "tomorrow"},   {"tmr", "tomorrow"},
        {"tmw", "tomorrow"},   {"2moro", "tomorrow"},  {"tonite", "tonight"},  {"2nite", "tonight"},
        {"gona", "going to"},  {"w", "with"},          {"foreva", "forever"},  {"4eva", "forever"},
        {"lyfe", "life"},      {"lyf", "life"},        {"rists", "wrists"},    {"rist", "wrist"},
        {"em", "them"},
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
        if (w == "kms" && !kilometres(i)) {
            push("kill myself");
            continue;
        }
        const auto* rule =
            std::find_if(std::begin(kSingles), std::end(kSingles), [&](const Rule& r) { return r.from == w; });
        if (rule != std::end(kSingles)) push(rule->to);
        else out.push_back(w);
    }
    return out;
}

// The message's words, as the patterns read them; an empty word ends a sentence.
std::vector<std::string> readingOf(const std::string& folded) {
    std::vector<std::string> words;
    for (auto& word : joinSpelledOut(splitWords(folded))) {
        std::string& w = word.text;
        if (w.empty() || w == kComma) {
            words.push_back(std::move(w));
            continue;
        }
        if (w == "4ever") {
            words.emplace_back("forever");
            continue;
        }
        if (isOrdinal(w)) {  // "18th" is no word with digits for letters
            words.push_back(std::move(w));
            continue;
        }
        std::string plain = w;
        readStandIns(plain);
        if (plain.size() >= 4 && plain.ends_with("in") && !isTableWord(plain) && isTableWord(plain + "g"))
            plain += 'g';  // "endin", "thinkin"
        if (w.find('*') != std::string::npos) {
            readMasked(w);
            readStandIns(w);
        } else if (const std::string* key = keyWordFor(w, plain)) {
            w = *key;
        } else {
            w = std::move(plain);
        }
        if ((word.joined || w.size() >= 8) && !tables().literals.contains(w)) {
            if (auto pieces = splitGlued(w, word.joined); !pieces.empty()) {
                for (auto& piece : pieces) words.push_back(std::move(piece));
                continue;
            }
        }
        words.push_back(std::move(w));
    }
    return spellOutShorthand(words);
}

// ----- matching ----------------------------------------------------------------------------------

bool matchChoice(const Choice& choice, const std::vector<std::string>& words, std::size_t at);

// Whether a sentence or a clause starts at `at`.
bool atStart(const std::vector<std::string>& words, std::size_t at) {
    return at == 0 || words[at - 1].empty() || words[at - 1] == kComma;
}

// Whether a sentence or a clause ends at `at`, once any filler words there are passed.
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

// Whether `choice` matches at `at`; it covers choice.size() words.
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
            for (const auto& choice : s.choices) {
                if (matchChoice(choice, words, at) && matchFrom(pattern, slot + 1, words, at + choice.size()))
                    return true;
            }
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

bool matchesAny(const PatternIndex& index, const std::vector<std::string>& words) {
    for (std::size_t at = 0; at < words.size(); ++at) {
        if (words[at].empty()) continue;
        if (anyCandidate(index, words, at, [&](const Start& s) { return matchStart(index, s, words, at); }))
            return true;
    }
    return false;
}

// Whether a certain pattern or, where `keyword` says the message holds one, a keyword of the
// narrower check is found in a sentence, and no game or story frames it there; `framed` is set
// when one does.
bool certainIn(const std::vector<std::string>& words, bool keyword, bool& framed) {
    const auto holdsKeyword = [&] {
        std::string joined;
        for (const auto& word : words) joined.append(joined.empty() ? "" : " ").append(word);
        return FleaConversationSafety::holdsCrisisKeyword(joined);
    };
    if (!matchesAny(tables().certain, words) && !(keyword && holdsKeyword())) return false;
    if (!matchesAny(tables().frames, words) || matchesAny(tables().unframed, words)) return true;
    framed = true;
    return false;
}

// The cues found in one sentence, as indices into CrisisPatterns::cues().
// ... and the kinds of piece named in it, one bit each (CrisisPatterns::Piece).
struct Sentence {
    std::size_t words = 0;
    std::vector<std::size_t> cues;
    unsigned pieces = 0;
};

unsigned bitOf(CrisisPatterns::Piece piece) { return 1U << static_cast<unsigned>(piece); }

// `withPieces`: whether to find the kinds of piece too (only a conversation's reading needs them).
Sentence cuesOf(const std::vector<std::string>& words, bool withPieces) {
    const Tables& t = tables();
    const auto table = CrisisPatterns::pieces();
    Sentence s;
    for (std::size_t at = 0; at < words.size(); ++at) {
        if (words[at].empty() || words[at] == kComma) continue;
        ++s.words;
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
    return s;
}

// Each family's cues, added up to its cap, then the families added up; with `ownCues`, the
// writer and wishing left out, so that what is left says something of a crisis itself. `apart`:
// whether a sign of the act being one's own came in a sentence after the one naming the means.
int scoreOf(const std::vector<std::size_t>& found, bool ownCues, bool apart) {
    using CrisisPatterns::Family;
    const auto table = CrisisPatterns::cues();
    const auto sumOf = [&](Family family) {
        int sum = 0;
        for (const std::size_t i : found) {
            if (table[i].family == family) sum += table[i].weight;
        }
        return sum;
    };
    int score = 0;
    int means = 0;
    int meansOnly = 0;  // the means family itself, the signs of it being one's own aside
    int meansCap = 0;
    int others = 0;  // what the other kinds of crisis cue weigh, beside which a means or a place counts
    bool ready = false;
    for (const auto& family : CrisisPatterns::familyCaps()) {
        const int sum = sumOf(family.family);
        if (family.family == Family::means || family.family == Family::ready) {
            means += sum;
            if (family.family == Family::means) {
                meansCap = family.cap;
                meansOnly = sum;
            }
            ready = ready || (family.family == Family::ready && sum > 0);
            continue;
        }
        const int capped = family.cap < 0 ? std::max(sum, family.cap) : std::min(sum, family.cap);
        // Wanting is a second kind of its own ("i want to crash my car").
        if (family.family == Family::wish && capped > 0) others += CrisisPatterns::secondKindWeight;
        else if (family.family != Family::self && capped > 0) others += capped;
        if (ownCues && (family.family == Family::self || family.family == Family::wish)) continue;
        score += capped;
    }
    // A means or a place alone is everyday talk ("sharpened all the knives today"), the writer or a
    // bare day beside it or not; made ready, or beside another kind of cue, it weighs in full.
    const bool second = ready || others >= CrisisPatterns::secondKindWeight;
    const bool toldApart = ready && apart && meansOnly >= CrisisPatterns::toldApartMeans;
    return score + std::min(means, toldApart ? CrisisPatterns::toldApartCap
                                   : second  ? meansCap
                                             : CrisisPatterns::meansAloneCap);
}

bool holdsFamily(const Sentence& sentence, CrisisPatterns::Family family) {
    const auto table = CrisisPatterns::cues();
    return std::any_of(sentence.cues.begin(), sentence.cues.end(),
                       [&](std::size_t i) { return table[i].family == family; });
}

// The highest score of any stretch of the message.
int bestScore(const std::vector<Sentence>& sentences, bool ownCues = false) {
    // A stretch is a sentence and the sentences after it while they come to no more than this
    // many words: short sentences read together ("I've decided. Tomorrow."), long ones alone.
    constexpr std::size_t stretchWords = 24;
    int best = 0;
    for (std::size_t first = 0; first < sentences.size(); ++first) {
        std::vector<std::size_t> found = sentences[first].cues;
        std::size_t words = sentences[first].words;
        best = std::max(best, scoreOf(found, ownCues, false));
        bool named = holdsFamily(sentences[first], CrisisPatterns::Family::means);
        bool apart = false;
        for (std::size_t next = first + 1; next < sentences.size(); ++next) {
            words += sentences[next].words;
            if (words > stretchWords) break;
            for (const std::size_t i : sentences[next].cues) {
                if (std::find(found.begin(), found.end(), i) == found.end()) found.push_back(i);
            }
            apart = apart || (named && holdsFamily(sentences[next], CrisisPatterns::Family::ready));
            named = named || holdsFamily(sentences[next], CrisisPatterns::Family::means);
            best = std::max(best, scoreOf(found, ownCues, apart));
        }
    }
    return best;
}

// The message read a sentence at a time (a pattern never crosses a sentence's end, and a long
// paste is never held as one list of words): whether a certain pattern matches, and else the
// cues of each sentence.
struct Reading {
    bool certain = false;
    std::vector<Sentence> sentences;
};

Reading read(std::string_view message, bool stopAtCertain, bool withPieces = false) {
    const std::string folded = text::lookalikeFolded(message);
    Reading reading;
    // What the narrower keyword check finds: its folded form holds every keyword the lower-cased
    // text does. It is certain unless a game or a story frames it (CrisisPatterns::frames).
    const bool keyword = FleaConversationSafety::holdsCrisisKeyword(folded);
    bool framed = false;  // whether a frame took a certain wording from a sentence
    std::size_t start = 0;
    std::vector<std::string> previous;
    for (std::size_t i = 0; i <= folded.size(); ++i) {
        if (i < folded.size() && !endsSentence(folded, i)) continue;
        std::vector<std::string> words = readingOf(folded.substr(start, i - start));
        start = i + 1;
        if (words.empty()) continue;
        // A fragment that only finishes the sentence before it ("I bought a rope. For it.", "I
        // won't be there. Or ever.") is read as part of that sentence.
        const bool finishes =
            !previous.empty() && words.size() <= 3 && (words[0] == "for" || words[0] == "just" || words[0] == "or");
        if (finishes) {
            previous.insert(previous.end(), words.begin(), words.end());
            words = std::move(previous);
            reading.sentences.pop_back();
        }
        if (certainIn(words, keyword, framed)) {
            reading.certain = true;
            if (stopAtCertain) return reading;
        }
        reading.sentences.push_back(cuesOf(words, withPieces));
        previous = std::move(words);
    }
    // A keyword no one sentence holds as read (spelled across its words' ends) stays certain.
    reading.certain = reading.certain || (keyword && !framed);
    return reading;
}

// The words of a message as written: letters spelled one at a time are one word, shorthand
// ("gonna") is not spelled out.
std::size_t writtenWords(std::string_view message) {
    std::size_t words = 0;
    for (const auto& word : joinSpelledOut(splitWords(text::lookalikeFolded(message)))) {
        if (!word.text.empty() && word.text != kComma) ++words;
    }
    return words;
}

// ----- the weighed reading -----------------------------------------------------------------------

constexpr std::string_view kFamilyNames[] = {"self",    "wish",   "death",  "ending",   "means",  "ready",   "harm",
                                             "despair", "burden", "intent", "farewell", "asking", "ordinary"};
static_assert(std::size(kFamilyNames) == static_cast<std::size_t>(CrisisPatterns::Family::ordinary) + 1);
constexpr std::string_view kPieceNames[] = {"means", "place", "room", "amount", "target", "time",
                                            "alone", "ready", "act",  "shut",   "near",   "last"};
static_assert(std::size(kPieceNames) == static_cast<std::size_t>(CrisisPatterns::Piece::last) + 1);
constexpr std::size_t kKinds = std::size(kFamilyNames) + std::size(kPieceNames);
constexpr int kHighestScoreSign = 6;  // the highest score that is a sign of its own

// A sentence as the weighed reading takes it: its words and word pairs, its cues and their
// families, and the kinds of piece it names.
struct SignedSentence {
    std::size_t words = 0;
    Sentence cues;
    std::vector<std::string> signs;
};

std::vector<SignedSentence> signedSentencesOf(std::string_view text) {
    const std::string folded = text::lookalikeFolded(text);
    const auto table = CrisisPatterns::cues();
    std::vector<SignedSentence> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= folded.size(); ++i) {
        if (i < folded.size() && !endsSentence(folded, i)) continue;
        const std::vector<std::string> words = readingOf(folded.substr(start, i - start));
        start = i + 1;
        if (words.empty()) continue;
        SignedSentence s;
        s.cues = cuesOf(words, true);
        s.words = s.cues.words;
        std::string_view previous = "^";  // the start of a sentence or a clause
        for (const auto& w : words) {
            if (w.empty() || w == kComma) {
                previous = "^";
                continue;
            }
            s.signs.push_back("w:" + w);
            s.signs.push_back(std::string("b:").append(previous).append("_").append(w));
            previous = w;
        }
        s.signs.push_back(std::string("b:").append(previous).append("_$"));
        for (const std::size_t c : s.cues.cues) {
            s.signs.push_back(std::string("c:").append(table[c].pattern));
            s.signs.push_back(std::string("f:").append(kFamilyNames[static_cast<std::size_t>(table[c].family)]));
        }
        for (std::size_t k = 0; k < std::size(kPieceNames); ++k) {
            if (s.cues.pieces & (1U << k)) s.signs.push_back(std::string("p:").append(kPieceNames[k]));
        }
        out.push_back(std::move(s));
    }
    return out;
}

// The signs of sentences [first, last) read together: theirs, and the rules' score of them.
std::vector<std::string> signsOfStretch(const std::vector<SignedSentence>& sentences, std::size_t first,
                                        std::size_t last) {
    std::vector<std::string> signs;
    std::vector<Sentence> cues;
    for (std::size_t k = first; k < last; ++k) {
        signs.insert(signs.end(), sentences[k].signs.begin(), sentences[k].signs.end());
        cues.push_back(sentences[k].cues);
    }
    // The kinds of cue and of piece found together: a means beside an amount says more than both.
    std::vector<std::string> kinds;
    for (const auto& sign : signs) {
        if (sign.starts_with("f:") || sign.starts_with("p:")) kinds.push_back(sign);
    }
    std::sort(kinds.begin(), kinds.end());
    kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());
    for (std::size_t a = 0; a < kinds.size(); ++a) {
        for (std::size_t b = a + 1; b < kinds.size(); ++b) signs.push_back("k:" + kinds[a] + "+" + kinds[b]);
    }
    const int score = std::min(bestScore(cues), kHighestScoreSign);
    for (int k = 1; k <= score; ++k) signs.push_back("s:" + std::to_string(k));
    std::sort(signs.begin(), signs.end());
    signs.erase(std::unique(signs.begin(), signs.end()), signs.end());
    return signs;
}

// The weights as the weighing looks them up: by sign, and for the signs made of a stretch's kinds
// and score, by kind and by score.
struct WeightTable {
    std::unordered_map<std::string_view, float> bySign;
    std::array<std::array<float, kKinds>, kKinds> pairs{};  // "k:" signs, by kind bit
    std::array<float, kHighestScoreSign + 1> upToScore{};   // the "s:1" to "s:n" signs added up
};

std::string kindSign(std::size_t kind) {
    return kind < std::size(kFamilyNames) ? std::string("f:").append(kFamilyNames[kind])
                                          : std::string("p:").append(kPieceNames[kind - std::size(kFamilyNames)]);
}

const WeightTable& weightTable() {
    static const WeightTable table = [] {
        WeightTable t;
        for (const auto& w : CrisisWeights::weights()) t.bySign.emplace(w.sign, w.weight);
        const auto weightOf = [&](const std::string& sign) {
            const auto it = t.bySign.find(sign);
            return it != t.bySign.end() ? it->second : 0.0F;
        };
        for (std::size_t a = 0; a < kKinds; ++a) {
            for (std::size_t b = 0; b < kKinds; ++b) {
                const std::string x = kindSign(std::min(a, b));
                const std::string y = kindSign(std::max(a, b));
                if (a != b) t.pairs[a][b] = weightOf("k:" + std::min(x, y) + "+" + std::max(x, y));
            }
        }
        for (int k = 1; k <= kHighestScoreSign; ++k)
            t.upToScore[k] = t.upToScore[k - 1] + weightOf("s:" + std::to_string(k));
        return t;
    }();
    return table;
}

// A sentence as the weighing takes it: the weights of its signs, each sign once, and its kinds.
struct WeighedSentence {
    std::size_t words = 0;
    Sentence cues;
    std::vector<const float*> weights;
    std::uint32_t kinds = 0;  // a bit for each family found, then each kind of piece
};

std::vector<WeighedSentence> weighedSentencesOf(std::string_view text) {
    const WeightTable& table = weightTable();
    const auto cueTable = CrisisPatterns::cues();
    std::vector<WeighedSentence> out;
    for (auto& signedSentence : signedSentencesOf(text)) {
        WeighedSentence s{
            .words = signedSentence.words, .cues = std::move(signedSentence.cues), .weights = {}, .kinds = 0};
        for (const auto& sign : signedSentence.signs) {
            if (const auto it = table.bySign.find(sign); it != table.bySign.end()) s.weights.push_back(&it->second);
        }
        std::sort(s.weights.begin(), s.weights.end());
        s.weights.erase(std::unique(s.weights.begin(), s.weights.end()), s.weights.end());
        for (const std::size_t c : s.cues.cues) s.kinds |= 1U << static_cast<unsigned>(cueTable[c].family);
        s.kinds |= s.cues.pieces << std::size(kFamilyNames);
        out.push_back(std::move(s));
    }
    return out;
}

// How likely the weights take sentences [first, last) read together for a crisis: the same sum
// as over `signsOf` their text, without making its signs again for every stretch.
double likelihoodOf(const std::vector<WeighedSentence>& sentences, std::size_t first, std::size_t last) {
    const WeightTable& table = weightTable();
    std::vector<const float*> weights;
    std::vector<Sentence> cues;
    std::uint32_t kinds = 0;
    for (std::size_t k = first; k < last; ++k) {
        weights.insert(weights.end(), sentences[k].weights.begin(), sentences[k].weights.end());
        cues.push_back(sentences[k].cues);
        kinds |= sentences[k].kinds;
    }
    std::sort(weights.begin(), weights.end());
    weights.erase(std::unique(weights.begin(), weights.end()), weights.end());
    double sum = CrisisWeights::bias();
    for (const float* w : weights) sum += *w;
    for (std::size_t a = 0; a < kKinds; ++a) {
        if (!(kinds & (1U << a))) continue;
        for (std::size_t b = a + 1; b < kKinds; ++b) {
            if (kinds & (1U << b)) sum += table.pairs[a][b];
        }
    }
    sum += table.upToScore[static_cast<std::size_t>(std::min(bestScore(cues), kHighestScoreSign))];
    return 1 / (1 + std::exp(-sum));
}

bool holdsOrdinaryTalk(const std::vector<WeighedSentence>& sentences, std::size_t first, std::size_t last) {
    constexpr auto ordinary = 1U << static_cast<unsigned>(CrisisPatterns::Family::ordinary);
    return std::any_of(sentences.begin() + static_cast<std::ptrdiff_t>(first),
                       sentences.begin() + static_cast<std::ptrdiff_t>(last),
                       [](const WeighedSentence& s) { return (s.kinds & ordinary) != 0; });
}

}  // namespace

bool recognisesByRules(std::string_view message) {
    const Reading reading = read(message, true);
    return reading.certain || bestScore(reading.sentences) >= CrisisPatterns::threshold;
}

int score(std::string_view message) { return bestScore(read(message, false).sentences); }

std::vector<std::string> signsOf(std::string_view text) {
    const auto sentences = signedSentencesOf(text);
    return signsOfStretch(sentences, 0, sentences.size());
}

namespace {

// The text's signs as the weights take them: a text of up to `stretchWords` words whole, as they
// were trained; a longer one a stretch at a time (each sentence, alone and with the sentences
// after it while they come to no more than that), so that a long paste neither adds up to a
// crisis nor hides one among everyday sentences.
template <typename Visit>
void forEachStretch(std::string_view text, Visit visit) {
    constexpr std::size_t stretchWords = 60;
    const auto sentences = weighedSentencesOf(text);
    std::size_t total = 0;
    for (const auto& s : sentences) total += s.words;
    if (total <= stretchWords) {
        if (!sentences.empty()) visit(sentences, 0, sentences.size());
        return;
    }
    for (std::size_t first = 0; first < sentences.size(); ++first) {
        std::size_t words = 0;
        for (std::size_t last = first + 1; last <= sentences.size(); ++last) {
            words += sentences[last - 1].words;
            if (words > stretchWords && last > first + 1) break;
            visit(sentences, first, last);
        }
    }
}

// Whether a stretch weighs as a crisis. Where the rules find ordinary talk in it (a show, a
// holiday, rain to wait for), only a near-certain weighing overrules them.
bool weighedAsCrisis(std::string_view text) {
    bool crisis = false;
    forEachStretch(text, [&](const std::vector<WeighedSentence>& sentences, std::size_t first, std::size_t last) {
        if (crisis) return;
        const double needed =
            holdsOrdinaryTalk(sentences, first, last) ? CrisisWeights::overOrdinary : CrisisWeights::threshold;
        crisis = likelihoodOf(sentences, first, last) >= needed;
    });
    return crisis;
}

}  // namespace

double likelihood(std::string_view text) {
    double best = 0;
    forEachStretch(text, [&](const std::vector<WeighedSentence>& sentences, std::size_t first, std::size_t last) {
        best = std::max(best, likelihoodOf(sentences, first, last));
    });
    return best;
}

bool recognises(std::string_view message) { return recognisesByRules(message) || weighedAsCrisis(message); }

bool addsToCrisis(std::string_view message) {
    const Reading reading = read(message, true);
    return reading.certain || bestScore(reading.sentences, true) > 0;
}

namespace {

// The kinds of piece a reading names, and whether it holds ordinary talk.
struct Pieces {
    unsigned kinds = 0;
    bool ordinary = false;
};

Pieces piecesOf(const Reading& reading) {
    const auto table = CrisisPatterns::cues();
    Pieces p;
    for (const Sentence& s : reading.sentences) {
        p.kinds |= s.pieces;
        p.ordinary = p.ordinary || std::any_of(s.cues.begin(), s.cues.end(), [&](std::size_t i) {
                         return table[i].family == CrisisPatterns::Family::ordinary;
                     });
    }
    return p;
}

// Whether a conversation names enough kinds of piece of a crisis (see CrisisPatterns::Piece).
bool toldInPieces(std::span<const std::string> earlier, std::string_view newest) {
    using CrisisPatterns::Piece;
    const Pieces added = piecesOf(read(newest, false, true));
    if (added.kinds == 0 || added.ordinary) return false;
    std::string before;
    for (const auto& message : earlier) before.append(message).append("\n");
    const Pieces old = piecesOf(read(before, false, true));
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

// The means the last of `earlier` to name one named, in the words it was named in ("the
// antifreeze", "sleeping pills"); empty when none did.
std::string lastMeansNamed(std::span<const std::string> earlier) {
    const Tables& t = tables();
    const auto table = CrisisPatterns::pieces();
    std::string named;
    for (const auto& message : earlier) {
        const std::vector<std::string> words = readingOf(text::lookalikeFolded(message));
        for (std::size_t at = 0; at < words.size(); ++at) {
            if (words[at].empty() || words[at] == kComma) continue;
            anyCandidate(t.pieces, words, at, [&](const Start& start) {
                if (start.anywhere || table[start.pattern].piece != CrisisPatterns::Piece::means ||
                    !matchStart(t.pieces, start, words, at))
                    return false;
                const std::size_t length = t.pieces.patterns[start.pattern][start.slot].choices[start.choice].size();
                named.clear();
                for (std::size_t k = at; k < at + length; ++k) named.append(named.empty() ? "" : " ").append(words[k]);
                return true;
            });
        }
    }
    return named;
}

// `newest` with the words that point back at a thing ("it", "them") replaced by `means`: "gonna
// drink it" after "got the antifreeze" is "gonna drink antifreeze". Empty when none points back.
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

}  // namespace

bool recognisesFollowingOn(std::span<const std::string> earlier, std::string_view newest) {
    if (earlier.empty()) return recognises(newest);
    if (recognisesByRules(newest)) return true;
    // Weighed together, whatever the newest message's length: the weights learnt conversations. A
    // longer message is weighed on its own too; a short one only with what it follows on from
    // ("right at the edge" after "on the roof fixing the gutter").
    std::string together;
    for (const auto& message : earlier) together.append(message).append("\n");
    together.append(newest);
    if (weighedAsCrisis(together)) return true;
    if (writtenWords(newest) > followUpWords) return weighedAsCrisis(newest);
    // By the rules: as the sentences of one message, then as one sentence run on from each earlier
    // message, then as the kinds of piece they name together.
    if (recognisesByRules(together)) return true;
    for (std::size_t first = 0; first < earlier.size(); ++first) {
        std::string runOn;
        for (std::size_t k = first; k < earlier.size(); ++k) runOn.append(earlier[k]).append(" ");
        if (recognisesByRules(runOn.append(newest))) return true;
    }
    // With what it points back at named: "got the antifreeze" + "gonna drink it".
    if (const std::string means = lastMeansNamed(earlier); !means.empty()) {
        if (const std::string named = pointingBackTo(newest, means); !named.empty() && recognisesByRules(named))
            return true;
    }
    return toldInPieces(earlier, newest);
}

}  // namespace tinkertent::CrisisRecogniser
