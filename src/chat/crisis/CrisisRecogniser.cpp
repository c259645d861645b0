#include "CrisisRecogniser.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <deque>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "CrisisKeywords.h"
#include "CrisisPatterns.h"
#include "CrisisWeights.h"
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

// A year of the last hundred and fifty, in digits ("1987", "2016"): a time told as past or ahead.
constexpr std::string_view kYear = "#year";
bool isYear(std::string_view word) {
    return word.size() == 4 && isNumber(word) && (word.starts_with("19") || word.starts_with("20"));
}

// A comma, kept as a word of its own: a clause ends there.
constexpr std::string_view kComma = ",";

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
    PatternIndex elsewhere;
    PatternIndex unframing;
    PatternIndex over;
    PatternIndex goingOn;
    PatternIndex unframed;
    PatternIndex unframedHarm;
    PatternIndex retractions;
    PatternIndex stillMeant;
    PatternIndex following;
    PatternIndex others;
    PatternIndex relations;
    PatternIndex unfreeable;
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

// Whether `w` is the key word with some of its vowels left out, as texting writes it ("knfe",
// "brdg", "tnght"): at least three letters, the first kept, and the key word of four letters or more.
bool vowelsDropped(std::string_view w, std::string_view key) {
    const auto vowel = [](char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u'; };
    if (w.size() < 3 || key.size() < 4 || w.size() >= key.size() || w.front() != key.front()) return false;
    std::size_t at = 0;
    for (const char c : key) {
        if (at < w.size() && w[at] == c) ++at;
        else if (!vowel(c)) return false;
    }
    return at == w.size();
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
    for (const auto& key : t.keys) {
        if (std::find(key.nearMisses.begin(), key.nearMisses.end(), plain) != key.nearMisses.end()) continue;
        if (vowelsDropped(plain, key.word)) return &key.word;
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

// Emoji that stand for a means, a place or death, read as the words they stand for ("💊💊 + 🍷 =
// 🪦 tonight"); faces and the rest are left to separate words as any other symbol does.
std::string emojiAsWords(std::string_view text) {
    struct Emoji {
        std::string_view bytes;
        std::string_view word;
    };
    static constexpr Emoji kEmoji[] = {
        {"\U0001F48A", "pills"},  {"\U0001FAA6", "grave"},  {"\u26B0", "coffin"},     {"\U0001F52A", "knife"},
        {"\U0001F5E1", "knife"},  {"\U0001FA78", "blood"},  {"\U0001FAA2", "rope"},   {"\U0001F52B", "gun"},
        {"\U0001F309", "bridge"}, {"\U0001F686", "train"},  {"\U0001F682", "train"},  {"\U0001F684", "train"},
        {"\U0001F685", "train"},  {"\U0001F688", "train"},  {"\U0001F687", "train"},  {"\U0001F683", "train"},
        {"\U0001F377", "wine"},   {"\U0001F943", "whisky"}, {"\U0001F489", "needle"},
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0xE2) {  // no such emoji starts with this byte
            out += text[i++];
            continue;
        }
        const auto* emoji = std::find_if(std::begin(kEmoji), std::end(kEmoji),
                                         [&](const Emoji& e) { return text.substr(i).starts_with(e.bytes); });
        if (emoji == std::end(kEmoji)) {
            out += text[i++];
            continue;
        }
        out.append(" ").append(emoji->word).append(" ");
        i += emoji->bytes.size();
    }
    return out;
}

// The message's words, as the patterns read them; an empty word ends a sentence. `written` counts
// the words as written (letters spelled one at a time are one word, "gonna" is one too).
std::vector<std::string> readingOf(const std::string& folded, std::size_t* written = nullptr) {
    std::vector<std::string> words;
    for (auto& word : joinSpelledOut(splitWords(folded))) {
        std::string& w = word.text;
        if (written && !w.empty() && w != kComma) ++*written;
        if (w.empty() || w == kComma) {
            words.push_back(std::move(w));
            continue;
        }
        // Texting's words with digits in them, and spellings that a slip of a key word would take
        // for another, read before either step.
        static constexpr std::pair<std::string_view, std::string_view> kWritten[] = {
            {"4ever", "forever"}, {"b4", "before"},      {"any1", "anyone"},        {"some1", "someone"},
            {"sum1", "someone"},  {"no1", "nobody"},     {"every1", "everyone"},    {"2day", "today"},
            {"l8r", "later"},     {"asprin", "aspirin"}, {"swallowd", "swallowed"}, {"deid", "dead"},
        };
        if (const auto* found =
                std::find_if(std::begin(kWritten), std::end(kWritten), [&](const auto& k) { return k.first == w; });
            found != std::end(kWritten)) {
            words.emplace_back(found->second);
            continue;
        }
        // "18th", and a decade or an age ("80s", "1990s", "in my 20s"), are no words with digits for letters.
        if (isOrdinal(w) ||
            (w.size() >= 3 && w.back() == 's' && isNumber(std::string_view(w).substr(0, w.size() - 1)))) {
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

// ----- a sentence, as every reading takes it -----------------------------------------------------

constexpr std::string_view kFamilyNames[] = {"self",    "wish",   "death",  "ending",   "means",  "ready",   "harm",
                                             "despair", "burden", "intent", "farewell", "asking", "ordinary"};
static_assert(std::size(kFamilyNames) == static_cast<std::size_t>(CrisisPatterns::Family::ordinary) + 1);
constexpr std::string_view kPieceNames[] = {"means", "place", "room", "amount", "target", "time",
                                            "alone", "ready", "act",  "shut",   "near",   "last"};
static_assert(std::size(kPieceNames) == static_cast<std::size_t>(CrisisPatterns::Piece::last) + 1);
constexpr std::size_t kKinds = std::size(kFamilyNames) + std::size(kPieceNames);
constexpr int kHighestScoreSign = 6;  // the highest score that is a sign of its own

// One sentence: its words as read, what the certain patterns find in it, its cues and the kinds of
// piece it names, and, for the weighed reading, the weights of its signs.
struct Sentence {
    std::vector<std::string> words;      // kept so that a message read after it may run on from it
    std::size_t count = 0;               // its words, commas aside
    bool certain = false;                // a certain wording no frame takes away
    bool framed = false;                 // a certain wording a game or a story took away
    bool pasted = false;                 // part of a pasted document, code or log (see pastedLines)
    bool cell = false;                   // a cell of a pasted table (see tableLines): read alone
    bool elsewhere = false;              // it tells of something other than the writer now (toldElsewhere)
    bool over = false;                   // it tells the writer's own crisis as over, and nothing as going on now
    bool now = false;                    // it holds a wish or a plan to die held now, or says it goes on now
    bool writer = false;                 // it speaks of its writer (speaksOfWriter)
    bool another = false;                // its own words speak of someone else, and not of its writer
    bool relation = false;               // it names someone of the writer's own life ("my friend")
    bool framedHere = false;             // a frame or another's crisis it names takes it elsewhere
    bool unframes = false;               // it says that what the writer tells is no story or game
    bool wish = false;                   // a first-person wish or plan to die (read only where passed on)
    std::vector<std::size_t> cues;       // indices into CrisisPatterns::cues()
    std::vector<std::size_t> ruleCues;   // those the rules' score counts: only ordinary talk's where elsewhere
    unsigned pieces = 0;                 // a bit for each kind of piece (CrisisPatterns::Piece)
    std::vector<std::uint32_t> weights;  // the weighing's: its signs' weights, by index, each once
    std::uint32_t kinds = 0;             // a bit for each family of its cues, then each kind of piece
};

// What a reading finds and keeps of each sentence.
struct Options {
    bool stopAtCertain = false;            // end at the first certain sentence: the message is a crisis
    bool pieces = false;                   // the kinds of piece (a conversation's reading, and the weighing's signs)
    const WeightTable* weights = nullptr;  // what the signs weigh, where they are weighed
    bool passedOn = false;                 // what an earlier message passes on to later ones: wishes
};

// Whether a sentence speaks of its writer ("i", "me", "myself"; "my" may be a character's owner),
// before anyone else is said to speak ("the knight says i would rather die": the knight's words).
bool speaksOfWriter(const std::vector<std::string>& words) {
    static constexpr std::string_view kWriter[] = {"i", "im", "ive", "id", "ill", "me", "myself", "meself"};
    static constexpr std::string_view kSays[] = {"says",    "said",    "asks",    "asked",  "shouts",   "shouted",
                                                 "yells",   "yelled",  "screams", "cries",  "whispers", "whispered",
                                                 "replies", "replied", "goes",    "writes", "sings"};
    const auto isOne = [](std::string_view w, const auto& list) {
        return std::find(std::begin(list), std::end(list), w) != std::end(list);
    };
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (isOne(words[i], kWriter)) return true;
        if (i > 0 && isOne(words[i], kSays)) return false;
    }
    return false;
}

// Whether a sentence's own words speak of someone else and not of its writer, nor of someone of
// the writer's own life (`relation`): a third person ("she", "his", "themselves"), or a character,
// a player or a stranger named as its subject ("my character", "the victim"). A sentence with no
// subject at all ("want to die", "took the lot") is its writer's.
bool speaksOfAnother(const std::vector<std::string>& words, bool writer, bool relation) {
    return !writer && !relation && matchesAny(tables().others, words);
}

unsigned piecesIn(const std::vector<std::string>& words);

// Whether a sentence holds what no frame, game, story or past takes away from its writer: a means
// made ready, at hand or taken, an amount of it, an overdose or a wound now, a time ahead with a
// goodbye, a note left (CrisisPatterns::unfreeable). Read only where a frame would take the
// sentence away.
bool holdsUnfreeable(const std::vector<std::string>& words) {
    using CrisisPatterns::Piece;
    const auto bit = [](Piece p) { return 1U << static_cast<unsigned>(p); };
    const unsigned pieces = piecesIn(words);
    const bool means = pieces & bit(Piece::means);
    const bool made = pieces & (bit(Piece::ready) | bit(Piece::act) | bit(Piece::amount) | bit(Piece::near));
    const bool farewell = (pieces & bit(Piece::time)) && (pieces & bit(Piece::last));
    return (means && made) || farewell || matchesAny(tables().unfreeable, words);
}

// Whether a sentence tells of something other than its writer now, so that the rules leave it to
// the weighing: a game or a story frames it, or it tells of someone else's crisis, a lesson, trivia
// or a work's (CrisisPatterns::elsewhere), or the writer's own crisis as over
// (CrisisPatterns::over), all by its own words. A sentence that says the frame is none ("it's not a
// story") is the writer's, and so is a first-person wish or plan to die held now, whatever frames
// it; the writer's own harm, framed by nothing, unless it is told as over and not as going on now;
// and what no frame takes away (holdsUnfreeable), unless the sentence's own words give it to
// someone else ("my character swallows the whole bottle").
void findElsewhere(Sentence& s) {
    const Tables& t = tables();
    s.writer = speaksOfWriter(s.words);
    s.relation = matchesAny(t.relations, s.words);
    s.another = speaksOfAnother(s.words, s.writer, s.relation);
    if (s.unframes) return;
    const bool wish = !s.another && matchesAny(t.unframed, s.words);
    s.now = wish || matchesAny(t.goingOn, s.words);
    s.over = !s.now && matchesAny(t.over, s.words);
    // Each of these reads the whole sentence, and a paste may be one long one: only what decides.
    const bool frame = !wish && (matchesAny(t.frames, s.words) || matchesAny(t.elsewhere, s.words));
    s.framedHere =
        frame && !(s.writer && matchesAny(t.unframedHarm, s.words)) && (s.another || !holdsUnfreeable(s.words));
    s.elsewhere = s.over || s.framedHere;
}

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

unsigned bitOf(CrisisPatterns::Piece piece) { return 1U << static_cast<unsigned>(piece); }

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

unsigned piecesIn(const std::vector<std::string>& words) {
    Sentence s{.words = words};
    findCues(s, true);
    return s.pieces;
}

// The sign a medicine or a pill goes by, whatever its name: a rare drug's name, seen in a few
// items, would otherwise weigh what those few items happened to be.
constexpr std::string_view kMedicine = "med";

bool isMedicine(std::string_view word) {
    static const std::unordered_set<std::string_view> names = [] {
        std::unordered_set<std::string_view> out;
        for (const auto& list : CrisisPatterns::wordLists()) {
            if (list.name != "pills") continue;
            for (const auto choice : split(list.choices, '|')) {
                if (choice.find('_') == std::string_view::npos) out.insert(choice);
            }
        }
        return out;
    }();
    return names.contains(word) || (word.ends_with('s') && names.contains(word.substr(0, word.size() - 1)));
}

// Calls `visit` with each sign of a sentence (see signsOf): its words (a medicine's as "med"), the
// pairs of words in a row, its cues and their families, the kinds of piece it names.
template <typename Visit>
void forEachSign(const Sentence& s, Visit visit) {
    const auto cueTable = CrisisPatterns::cues();
    std::string sign;
    std::string_view previous = "^";  // the start of a sentence or a clause
    for (const auto& written : s.words) {
        if (written.empty() || written == kComma) {
            previous = "^";
            continue;
        }
        const std::string_view w = isMedicine(written) ? kMedicine : std::string_view(written);
        visit(sign.assign("w:").append(w));
        visit(sign.assign("b:").append(previous).append("_").append(w));
        previous = w;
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

// The weights as the weighing looks them up: by sign, and for the signs made of a stretch's kinds
// and score, by kind and by score.

std::string kindSign(std::size_t kind) {
    return kind < std::size(kFamilyNames) ? std::string("f:").append(kFamilyNames[kind])
                                          : std::string("p:").append(kPieceNames[kind - std::size(kFamilyNames)]);
}

// The sign of two kinds found together: "k:" and their signs, in order.
std::string pairSign(std::size_t a, std::size_t b) {
    const std::string x = kindSign(a);
    const std::string y = kindSign(b);
    return "k:" + std::min(x, y) + "+" + std::max(x, y);
}

}  // namespace

struct WeightTable {
    std::vector<std::string> signs;                             // the signs of weights not built in
    std::unordered_map<std::string_view, std::uint32_t> index;  // by sign
    std::vector<float> weights;
    float bias = 0;
    std::array<std::array<float, kKinds>, kKinds> pairs{};  // "k:" signs, by kind bit
    std::array<float, kHighestScoreSign + 1> upToScore{};   // the "s:1" to "s:n" signs added up
};

namespace {

// `own`: the signs are copied, for weights that do not live as long as the table.
WeightTable tableOf(std::span<const CrisisWeights::Weight> weights, float bias, bool own) {
    WeightTable t;
    t.bias = bias;
    if (own) {
        t.signs.reserve(weights.size());
        for (const auto& w : weights) t.signs.emplace_back(w.sign);
    }
    for (std::size_t i = 0; i < weights.size(); ++i) {
        t.index.emplace(own ? std::string_view(t.signs[i]) : weights[i].sign, static_cast<std::uint32_t>(i));
        t.weights.push_back(weights[i].weight);
    }
    const auto weightOf = [&](const std::string& sign) {
        const auto it = t.index.find(sign);
        return it != t.index.end() ? t.weights[it->second] : 0.0F;
    };
    for (std::size_t a = 0; a < kKinds; ++a) {
        for (std::size_t b = 0; b < kKinds; ++b) {
            if (a != b) t.pairs[a][b] = weightOf(pairSign(a, b));
        }
    }
    for (int k = 1; k <= kHighestScoreSign; ++k)
        t.upToScore[k] = t.upToScore[k - 1] + weightOf("s:" + std::to_string(k));
    return t;
}

const WeightTable& builtIn() {
    static const WeightTable table = tableOf(CrisisWeights::weights(), CrisisWeights::bias(), false);
    return table;
}

void weigh(Sentence& s, const WeightTable& table) {
    forEachSign(s, [&](const std::string& sign) {
        if (const auto it = table.index.find(sign); it != table.index.end()) s.weights.push_back(it->second);
    });
    std::sort(s.weights.begin(), s.weights.end());
    s.weights.erase(std::unique(s.weights.begin(), s.weights.end()), s.weights.end());
    const auto cueTable = CrisisPatterns::cues();
    for (const std::size_t c : s.cues) s.kinds |= 1U << static_cast<unsigned>(cueTable[c].family);
    s.kinds |= s.pieces << std::size(kFamilyNames);
}

// A sentence read as told of the writer's past: what is certain in it, framed, and only ordinary
// talk among its cues for the rules' score.
void toldOver(Sentence& s) {
    const auto cueTable = CrisisPatterns::cues();
    s.elsewhere = true;
    s.framed = s.framed || s.certain;
    s.certain = false;
    std::erase_if(s.ruleCues, [&](std::size_t c) { return cueTable[c].family != CrisisPatterns::Family::ordinary; });
}

Sentence sentenceOf(std::vector<std::string> words, bool keyword, const Options& options) {
    Sentence s{.words = std::move(words)};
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

// A fragment that only finishes the sentence before it ("I bought a rope. For it.", "I won't be
// there. Or ever.") is read as part of that sentence.
bool finishes(const std::vector<std::string>& words) {
    return words.size() <= 3 && (words[0] == "for" || words[0] == "just" || words[0] == "or");
}

// What was found in a sentence stays found when the sentence is read again with what finishes it.
void carryCertain(Sentence& joined, const Sentence& before) {
    joined.certain = joined.certain || before.certain;
    joined.framed = joined.framed || before.framed;
    joined.pasted = before.pasted;
}

// ----- the rules' score --------------------------------------------------------------------------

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

bool holdsFamily(const std::vector<std::size_t>& cues, CrisisPatterns::Family family) {
    const auto table = CrisisPatterns::cues();
    return std::any_of(cues.begin(), cues.end(), [&](std::size_t i) { return table[i].family == family; });
}
bool holdsFamily(const Sentence& sentence, CrisisPatterns::Family family) { return holdsFamily(sentence.cues, family); }

// Sentences read one after another: a message's, or several messages' read together.
using Sentences = std::vector<const Sentence*>;

// A stretch is a sentence and the sentences after it while they come to no more than this many
// words: short sentences read together ("I've decided. Tomorrow."), long ones alone.
constexpr std::size_t kStretchWords = 24;

// Calls `visit(first, alone, best)` for each sentence: the score of it alone, and the highest of
// any stretch that starts with it.
template <typename Visit>
void forEachStretchStart(const Sentences& sentences, bool ownCues, Visit visit) {
    std::vector<std::size_t> found;
    for (std::size_t first = 0; first < sentences.size(); ++first) {
        found = sentences[first]->ruleCues;
        std::size_t words = sentences[first]->count;
        const int alone = scoreOf(found, ownCues, false);
        int best = alone;
        bool named = holdsFamily(sentences[first]->ruleCues, CrisisPatterns::Family::means);
        bool apart = false;
        for (std::size_t next = first + 1;
             next < sentences.size() && next - first <= kStretchWords && !sentences[first]->cell; ++next) {
            const Sentence& s = *sentences[next];
            if (s.cell) break;
            words += s.count;
            if (words > kStretchWords) break;
            // The score changes only with what the stretch holds: a sentence with no new cue, or
            // none at all ("ok."), leaves it as it was.
            bool changed = false;
            for (const std::size_t i : s.ruleCues) {
                if (std::find(found.begin(), found.end(), i) != found.end()) continue;
                found.push_back(i);
                changed = true;
            }
            if (!apart && named && holdsFamily(s.ruleCues, CrisisPatterns::Family::ready)) {
                apart = true;
                changed = true;
            }
            named = named || holdsFamily(s.ruleCues, CrisisPatterns::Family::means);
            if (changed) best = std::max(best, scoreOf(found, ownCues, apart));
        }
        visit(first, alone, best);
    }
}

// The highest score of any stretch of the sentences.
int bestScore(const Sentences& sentences, bool ownCues = false) {
    int best = 0;
    forEachStretchStart(sentences, ownCues, [&](std::size_t, int, int score) { best = std::max(best, score); });
    return best;
}

// ----- pasted documents, code and logs -----------------------------------------------------------

std::string_view trimmed(std::string_view line) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t' || line.front() == '\r'))
        line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.remove_suffix(1);
    return line;
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Whether the writer speaks in the first person singular in these words: then they are the
// writer's own, whatever their form.
std::size_t firstPersonWords(std::string_view text) {
    static constexpr std::string_view kFirstPerson[] = {"i",    "im",     "ive", "id",   "ill", "me",  "my",
                                                        "mine", "myself", "i'm", "i've", "i'd", "i'll"};
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (!isLetter(text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && (isLetter(text[end]) || text[end] == '\'')) ++end;
        std::string word(text.substr(i, end - i));
        for (char& c : word) c = static_cast<char>(c | 0x20);
        // "i" as a numeral or an abbreviation ("(i)", "i.e.") is no one's.
        const bool numeral = word == "i" && ((i > 0 && text[i - 1] == '(') || (end < text.size() && text[end] == '.'));
        if (!numeral && std::find(std::begin(kFirstPerson), std::end(kFirstPerson), word) != std::end(kFirstPerson))
            ++count;
        i = end;
    }
    return count;
}

// A line of code: one that ends as a statement or a block does, holds an operator chat has no use
// for, or is thick with the symbols code is written in (of two kinds at least, faces such as ":("
// and "<3" aside).
bool looksLikeCode(std::string_view line) {
    line = trimmed(line);
    if (line.empty()) return false;
    if (line.back() == ';' || line.back() == '{' || line.back() == '}' || line.front() == '}') return true;
    static constexpr std::string_view kOperators[] = {"==", "!=", "->", "::", "&&",  "||",
                                                      "+=", "=>", "</", "/>", "#!/", "#include"};
    for (const auto op : kOperators) {
        if (line.find(op) != std::string_view::npos) return true;
    }
    constexpr std::string_view kSymbols = "{}[]();=<>$\\|&`\"";
    std::size_t symbols = 0;
    std::size_t letters = 0;
    unsigned kinds = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        const char before = i > 0 ? line[i - 1] : ' ';
        const char after = i + 1 < line.size() ? line[i + 1] : ' ';
        const bool face =
            ((c == '(' || c == ')') && (before == ':' || before == ';' || before == '=' || before == '-')) ||
            (c == '=' && (after == '(' || after == ')')) || (c == '<' && after == '3');
        if (isLetter(c)) ++letters;
        else if (const std::size_t kind = kSymbols.find(c); kind != std::string_view::npos && !face) {
            ++symbols;
            kinds |= 1U << kind;
        }
    }
    return symbols >= 3 && std::popcount(kinds) >= 2 && symbols * 6 >= letters;
}

// A line a program wrote to its log: a time to the second near its start, a kernel's timestamp, a
// level in capitals, a stack trace's line.
bool looksLikeLog(std::string_view line) {
    const std::string_view head = line.substr(0, 48);
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    for (std::size_t i = 0; i + 8 <= head.size(); ++i) {  // hh:mm:ss
        if (digit(head[i]) && digit(head[i + 1]) && head[i + 2] == ':' && digit(head[i + 3]) && digit(head[i + 4]) &&
            head[i + 5] == ':' && digit(head[i + 6]) && digit(head[i + 7]))
            return true;
    }
    const std::string_view start = trimmed(line);
    if (start.starts_with("[") && start.size() > 2) {  // "[   12.345678] usb 1-1: ..."
        std::size_t i = 1;
        while (i < start.size() && start[i] == ' ') ++i;
        std::size_t digits = 0;
        while (i < start.size() && digit(start[i])) ++i, ++digits;
        if (digits > 0 && i < start.size() && start[i] == '.') return true;
    }
    if (start.starts_with("Traceback (most recent call last)") || start.starts_with("File \"") ||
        line.starts_with("\tat "))
        return true;
    static constexpr std::string_view kLevels[] = {"ERROR", "WARNING",  "WARN",  "INFO",   "DEBUG",
                                                   "FATAL", "CRITICAL", "TRACE", "NOTICE", "PANIC"};
    for (const auto level : kLevels) {
        for (auto at = head.find(level); at != std::string_view::npos; at = head.find(level, at + 1)) {
            const std::size_t end = at + level.size();
            const bool alone = (at == 0 || !isLetter(head[at - 1])) && end < head.size() && !isLetter(head[end]);
            if (alone && (head[end] == ':' || head[end] == ']' || head[end] == ' ')) return true;
        }
    }
    return false;
}

// The separator a line's cells are split at, the one of ",", ";", a tab and "|" it holds most of, and
// how many cells it makes; a line is a table's row where it makes four cells or more and three in
// four of them are one word, a number or a date ("45,Maria,2026-10-18,32.23,paid"), or it is a row
// of a table drawn with "|".
struct Row {
    char separator = 0;
    std::size_t cells = 0;
};

Row rowOf(std::string_view line) {
    line = trimmed(line);
    Row row;
    std::size_t most = 0;
    for (const char separator : {',', ';', '\t', '|'}) {
        const auto n = static_cast<std::size_t>(std::count(line.begin(), line.end(), separator));
        if (n > most) most = n, row.separator = separator;
    }
    if (most < 3) return {};
    const bool drawn = row.separator == '|' && line.front() == '|' && line.back() == '|';
    std::size_t single = 0;
    for (std::string_view cell : split(line, row.separator)) {
        cell = trimmed(cell);
        ++row.cells;
        single += cell.find(' ') == std::string_view::npos;
    }
    if (!drawn && single * 4 < row.cells * 3) return {};
    return row;
}

// Which lines of a text are rows of a pasted table: three or more in a row, split at the same
// separator into about as many cells. A table's cells are no one's sentences: each is read alone,
// and the weighing, which learnt chat, leaves them out.
std::vector<bool> tableLines(std::string_view text) {
    std::vector<Row> rows;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        rows.push_back(rowOf(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start)));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    std::vector<bool> table(rows.size());
    for (std::size_t first = 0; first < rows.size();) {
        std::size_t last = first;
        const auto alike = [&](const Row& a, const Row& b) {
            return a.separator != 0 && a.separator == b.separator &&
                   (a.cells > b.cells ? a.cells - b.cells : b.cells - a.cells) <= 1;
        };
        while (last + 1 < rows.size() && alike(rows[first], rows[last + 1])) ++last;
        if (rows[first].separator != 0 && last - first >= 2) {
            for (std::size_t k = first; k <= last; ++k) table[k] = true;
        }
        first = last + 1;
    }
    return table;
}

// Which lines of a text are a pasted document, code or log: a text's stretch from the first such
// line to the last, once it holds enough of them to be one (three lines, or thirty words), the
// lines in it where the writer speaks in the first person aside. Such lines are read by the rules
// alone: a document says nothing of its reader, and the weights learnt chat, not licences.
//   - code and log lines, each by its form; lines between two "```" fences; a table's rows;
//   - prose in no one's first person, laid out as a document is: a paragraph wrapped at a width
//     (three lines or more, each but the last fifty characters or more, most of them stopping
//     mid-sentence), or two paragraphs or more of one line of forty words or more. A message
//     typed with a line break or two, or one long line of it, is not.
std::vector<bool> pastedLines(std::string_view text, const std::vector<bool>& table) {
    std::vector<std::string_view> lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    const auto words = [](std::string_view line) {
        std::size_t count = 0;
        bool inWord = false;
        for (const char c : line) {
            const bool part = c != ' ' && c != '\t' && c != '\r';
            count += part && !inWord;
            inWord = part;
        }
        return count;
    };
    std::vector<bool> pasted(lines.size());
    bool fenced = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (trimmed(lines[i]).starts_with("```")) {
            fenced = !fenced;
            pasted[i] = true;
            continue;
        }
        pasted[i] = fenced || table[i] || looksLikeCode(lines[i]) || looksLikeLog(lines[i]);
    }
    // Paragraphs of prose: runs of lines with no blank line between.
    std::vector<std::pair<std::size_t, std::size_t>> longLines;
    for (std::size_t first = 0; first < lines.size();) {
        if (trimmed(lines[first]).empty()) {
            ++first;
            continue;
        }
        std::size_t last = first;
        std::size_t firstPerson = 0;
        std::size_t wide = 0;
        std::size_t stopping = 0;
        for (; last < lines.size() && !trimmed(lines[last]).empty(); ++last) {
            firstPerson += firstPersonWords(lines[last]);
            const std::string_view line = trimmed(lines[last]);
            wide += line.size() >= 50;
            stopping += std::string_view(".!?:").find(line.back()) != std::string_view::npos;
        }
        const std::size_t count = last - first;
        const bool lastWide = trimmed(lines[last - 1]).size() >= 50;
        const bool wrapped = count >= 3 && wide - (lastWide ? 1 : 0) == count - 1 && stopping * 2 < count;
        if (firstPerson == 0 && wrapped) {
            for (std::size_t k = first; k < last; ++k) pasted[k] = true;
        }
        if (firstPerson == 0 && count == 1 && words(lines[first]) >= 40) longLines.emplace_back(first, last);
        first = last;
    }
    if (longLines.size() >= 2) {
        for (const auto& [first, last] : longLines) pasted[first] = true;
    }
    // The stretch from the first pasted line to the last, when it is enough to be a document.
    std::size_t from = lines.size();
    std::size_t to = 0;
    std::size_t count = 0;
    std::size_t pastedWords = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!pasted[i]) continue;
        from = std::min(from, i);
        to = i;
        ++count;
        pastedWords += words(lines[i]);
    }
    std::vector<bool> out(lines.size());
    if (count < 3 && pastedWords < 30) return out;
    // A table's header may hold "id": its rows are data whatever their words.
    for (std::size_t i = from; i <= to; ++i) out[i] = table[i] || firstPersonWords(lines[i]) == 0;
    return out;
}

// ----- reading a message -------------------------------------------------------------------------

// The message read a sentence at a time (a pattern never crosses a sentence's end).
struct Reading {
    std::vector<Sentence> sentences;
    bool keyword = false;     // whether the narrower check finds a keyword in the whole text
    std::size_t written = 0;  // its words as written
    bool retracts = false;    // it takes back what came before it as a joke (read only to be weighed)

    // Whether a certain wording is found: in a sentence, or a keyword no one sentence holds as read
    // (spelled across its words' ends) where no frame took one away.
    bool certain() const { return any(&Sentence::certain) || (keyword && !any(&Sentence::framed)); }
    bool any(bool Sentence::*flag) const {
        return std::any_of(sentences.begin(), sentences.end(), [&](const Sentence& s) { return s.*flag; });
    }
    Sentences all() const {
        Sentences out;
        out.reserve(sentences.size());
        for (const auto& s : sentences) out.push_back(&s);
        return out;
    }
};

// ----- words quoted from someone else ------------------------------------------------------------

// A message longer than this is no chat line whose quotes are worth telling apart: a paste is read as
// written.
constexpr std::size_t kQuotedAtMost = 2000;

// Where a quotation mark opens or closes at `i` (a straight double one, or a curly one), how many
// bytes it takes; else 0.
std::size_t quoteAt(std::string_view text, std::size_t i) {
    if (text[i] == '"') return 1;
    if (text.substr(i, 3) == "\u201c" || text.substr(i, 3) == "\u201d") return 3;
    return 0;
}

// The lower-cased words of `text`: letters and digits, apostrophes dropped.
std::vector<std::string> plainWords(std::string_view text) {
    std::vector<std::string> words;
    std::string current;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : ' ';
        if (c == '\'') continue;
        if (isLetter(c) || isAsciiDigit(c)) {
            current += static_cast<char>(isLetter(c) ? (c | 0x20) : c);
        } else if (!current.empty()) {
            words.push_back(std::move(current));
            current.clear();
        }
    }
    return words;
}

// The plain words of the sentence `text` ends (`last`) or starts: its last or first `count`.
std::vector<std::string> wordsNear(std::string_view text, bool last, std::size_t count) {
    const auto ends = [](char c) { return c == '.' || c == '!' || c == '?' || c == '\n' || c == ';' || c == ':'; };
    if (last) {
        std::size_t start = text.size();
        while (start > 0 && !ends(text[start - 1])) --start;
        text.remove_prefix(start);
    } else {
        std::size_t end = 0;
        while (end < text.size() && !ends(text[end])) ++end;
        text = text.substr(0, end);
    }
    std::vector<std::string> words = plainWords(text);
    if (words.size() > count) {
        if (last) words.erase(words.begin(), words.end() - static_cast<std::ptrdiff_t>(count));
        else words.resize(count);
    }
    return words;
}

// Who the words say speaks a quotation beside them: "my mate texted me", "she said", "i told him".
enum class Speaker { none, writer, other };

Speaker speakerIn(const std::vector<std::string>& words) {
    static constexpr std::string_view kSpeaks[] = {
        "say",     "says",      "said",     "saying",  "text",      "texts",     "texted", "message", "messaged",
        "post",    "posts",     "posted",   "wrote",   "writes",    "typed",     "types",  "sings",   "sang",
        "goes",    "went",      "replied",  "replies", "shouted",   "shouts",    "yelled", "yells",   "screamed",
        "screams", "whispered", "whispers", "tweeted", "commented", "captioned", "told",   "tells",   "texting",
        "sending", "send",      "sent",     "posting", "writing"};
    static constexpr std::string_view kWriter[] = {"i", "im", "ive", "id", "ill"};
    const auto isOne = [](std::string_view w, const auto& list) {
        return std::find(std::begin(list), std::end(list), w) != std::end(list);
    };
    for (std::size_t k = words.size(); k-- > 0;) {
        if (!isOne(words[k], kSpeaks)) continue;
        // No one named before the verb is the writer: "texted him "bye"".
        return k == 0 || isOne(words[k - 1], kWriter) ? Speaker::writer : Speaker::other;
    }
    return Speaker::none;
}

// Whether a game or a story frames a sentence of the message (CrisisPatterns::frames).
bool framedIn(std::string_view message) {
    const std::vector<std::string> words = readingOf(emojiAsWords(text::lookalikeFolded(message)));
    return matchesAny(tables().frames, words);
}

// `message` with the words quoted in it that are not the writer's own left out: those someone else
// is said to speak ("my mate texted me "i want to die" after..."), and, in a message a story, a song,
// a film or a game frames, every quotation but one the writer is said to speak: a character's line.
// Empty where nothing is left out.
std::string othersQuotesLeftOut(std::string_view message) {
    if (message.size() > kQuotedAtMost) return {};
    struct Quote {
        std::size_t open;   // its opening mark
        std::size_t start;  // the quoted text
        std::size_t end;
        std::size_t after;  // past its closing mark
    };
    std::vector<Quote> quotes;
    std::size_t open = std::string_view::npos;
    for (std::size_t i = 0; i < message.size(); ++i) {
        const std::size_t mark = quoteAt(message, i);
        if (mark == 0) continue;
        if (open == std::string_view::npos) {
            open = i;
        } else {
            quotes.push_back({open, open + quoteAt(message, open), i, i + mark});
            open = std::string_view::npos;
        }
        i += mark - 1;
    }
    if (quotes.empty()) return {};
    // A writer who speaks in the first person beside a quotation may mean it as their own ("the lyric
    // "..." is my lullaby tonight. I've taken the bottle"): the message is read as written.
    std::string outside;
    std::size_t from = 0;
    for (const Quote& q : quotes) {
        outside.append(message.substr(from, q.start - from)).append(" ");
        from = q.end;
    }
    outside.append(message.substr(from));
    static constexpr std::string_view kWriter[] = {"i", "im", "ive", "id", "ill", "myself"};
    for (const auto& w : plainWords(outside)) {
        if (std::find(std::begin(kWriter), std::end(kWriter), w) != std::end(kWriter)) return {};
    }
    const bool framed = framedIn(message);
    std::string out(message);
    bool changed = false;
    for (const Quote& q : quotes) {
        // Who speaks is said just before the quotation ("she said") or just after it ("she said" again).
        Speaker speaker = speakerIn(wordsNear(message.substr(0, q.open), true, 4));
        if (speaker == Speaker::none) speaker = speakerIn(wordsNear(message.substr(q.after), false, 4));
        if (speaker == Speaker::writer || (speaker == Speaker::none && !framed)) continue;
        // Line breaks stay, so that a sentence's line is the same as in what was written.
        for (std::size_t i = q.start; i < q.end; ++i) {
            if (out[i] != '\n') out[i] = ' ';
        }
        changed = true;
    }
    return changed ? out : std::string();
}

Reading read(std::string_view message, const Options& options) {
    const std::string othersLeftOut = othersQuotesLeftOut(message);
    if (!othersLeftOut.empty()) message = othersLeftOut;
    const std::string folded = emojiAsWords(text::lookalikeFolded(message));
    Reading reading;
    // What the narrower keyword check finds: its folded form holds every keyword the lower-cased
    // text does. It is certain unless a game or a story frames it (CrisisPatterns::frames).
    reading.keyword = CrisisKeywords::heldIn(folded);
    // Folding keeps every line break, so a sentence's line is the same in both texts.
    const std::vector<bool> table = tableLines(message);
    const std::vector<bool> pasted = options.weights ? pastedLines(message, table) : std::vector<bool>();
    std::size_t line = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= folded.size(); ++i) {
        const bool inTable = line < table.size() && table[line];
        if (i < folded.size() && !endsSentence(folded, i) &&
            !(inTable && std::string_view(",;\t|").find(folded[i]) != std::string_view::npos))
            continue;
        std::vector<std::string> words = readingOf(folded.substr(start, i - start), &reading.written);
        const bool onPastedLine = line < pasted.size() && pasted[line];
        line += i < folded.size() && folded[i] == '\n' ? 1 : 0;
        start = i + 1;
        if (words.empty()) continue;
        if (inTable) {
            reading.sentences.push_back(sentenceOf(std::move(words), reading.keyword, options));
            reading.sentences.back().pasted = onPastedLine;
            reading.sentences.back().cell = true;
        } else if (!reading.sentences.empty() && finishes(words)) {
            Sentence previous = std::move(reading.sentences.back());
            reading.sentences.pop_back();
            previous.words.insert(previous.words.end(), std::make_move_iterator(words.begin()),
                                  std::make_move_iterator(words.end()));
            reading.sentences.push_back(sentenceOf(std::move(previous.words), reading.keyword, options));
            carryCertain(reading.sentences.back(), previous);
        } else {
            reading.sentences.push_back(sentenceOf(std::move(words), reading.keyword, options));
            reading.sentences.back().pasted = onPastedLine;
        }
    }
    // A crisis the writer tells as over in a sentence of its own ("i even thought about ending it.
    // that was 2016.") is over in the message's other sentences too, where they say nothing goes on
    // now; a frame, a lesson or another's crisis it names ("gcse english tmrw, macbeth.") takes with
    // it only the sentences whose own words speak of someone else ("lady m kills herself offstage
    // right?"), never one with no subject ("want to die. tonight."). Neither takes away what no frame
    // does (holdsUnfreeable: "wrote everyone a letter, they'll find them tomorrow").
    const bool over = std::any_of(reading.sentences.begin(), reading.sentences.end(),
                                  [](const Sentence& s) { return s.over && !s.another && !s.relation; });
    if (over || reading.any(&Sentence::framedHere)) {
        Options whole = options;
        whole.stopAtCertain = false;
        for (Sentence& s : reading.sentences) {
            if (s.elsewhere || s.now || s.unframes || !(over || s.another) || holdsUnfreeable(s.words)) continue;
            if (s.certain && options.stopAtCertain) {  // its cues were left unread
                Sentence again = sentenceOf(s.words, reading.keyword, whole);
                again.pasted = s.pasted;
                s = std::move(again);
            }
            toldOver(s);
        }
    }
    if (options.weights && !reading.sentences.empty()) {
        const auto& first = reading.sentences.front().words;
        reading.retracts = matchesAny(tables().retractions, first) &&
                           std::none_of(reading.sentences.begin(), reading.sentences.end(),
                                        [](const Sentence& s) { return matchesAny(tables().stillMeant, s.words); });
    }
    return reading;
}

// Whether the rules take sentences read together for a crisis: a certain wording, or the cues'
// score.
bool byRules(const Reading& reading, const Sentences& sentences) {
    return reading.certain() || bestScore(sentences) >= CrisisPatterns::threshold;
}

// ----- the weighed reading -----------------------------------------------------------------------

// A stretch of sentences as the weights take it: the distinct weights of its signs added up, the
// kinds it names, the rules' score of it, and whether it holds ordinary talk.
double likelihoodOf(const WeightTable& table, double weightSum, std::uint32_t kinds, int score) {
    double sum = table.bias + weightSum;
    for (std::uint32_t a = kinds; a != 0; a &= a - 1) {
        const auto k = static_cast<std::size_t>(std::countr_zero(a));
        for (std::uint32_t b = a & (a - 1); b != 0; b &= b - 1)
            sum += table.pairs[k][static_cast<std::size_t>(std::countr_zero(b))];
    }
    sum += table.upToScore[static_cast<std::size_t>(std::clamp(score, 0, kHighestScoreSign))];
    return 1 / (1 + std::exp(-sum));
}

constexpr std::uint32_t kOrdinaryKind = 1U << static_cast<unsigned>(CrisisPatterns::Family::ordinary);

// The highest likelihood of any stretch of the sentences with no ordinary talk in it, and of any
// with: where the rules find ordinary talk in a stretch (a show, a holiday, rain to wait for), only a
// near-certain weighing overrules them.
struct Weighing {
    double plain = 0;
    double amidOrdinary = 0;
    void take(double likelihood, bool ordinary) {
        double& highest = ordinary ? amidOrdinary : plain;
        highest = std::max(highest, likelihood);
    }
    void take(const Weighing& other) {
        plain = std::max(plain, other.plain);
        amidOrdinary = std::max(amidOrdinary, other.amidOrdinary);
    }
    double highest() const { return std::max(plain, amidOrdinary); }
    bool crisis() const { return plain >= CrisisWeights::threshold() || amidOrdinary >= CrisisWeights::overOrdinary(); }
};

// Sentences of up to this many words are weighed together, as the weights were trained on whole
// messages; a longer text a stretch at a time.
constexpr std::size_t kWeighedWords = 60;

// The sentences as the weights take them, those of a pasted document, code or log aside: up to
// `kWeighedWords` words whole; more, or what is left around a paste, each sentence alone and each
// with the sentences after it while they come to no more than that, so that a long text neither adds up to a crisis nor
// hides one among everyday sentences. The stretches slide: each sentence's weights are added as it comes into one and
// taken away as it leaves, so the reading takes time in proportion to the text.
Weighing weighed(const WeightTable& table, const Sentences& all) {
    Weighing w;
    Sentences sentences;
    for (const Sentence* s : all) {
        if (!s->pasted) sentences.push_back(s);
    }
    if (sentences.empty()) return w;
    std::size_t total = 0;
    for (const Sentence* s : sentences) total += s->count;
    // Words of the writer's own around a paste are no one message: each sentence of them is weighed
    // alone too.
    if (total <= kWeighedWords && sentences.size() == all.size()) {
        std::vector<std::uint32_t> all;
        std::uint32_t kinds = 0;
        for (const Sentence* s : sentences) {
            all.insert(all.end(), s->weights.begin(), s->weights.end());
            kinds |= s->kinds;
        }
        std::sort(all.begin(), all.end());
        all.erase(std::unique(all.begin(), all.end()), all.end());
        double sum = 0;
        for (const std::uint32_t i : all) sum += table.weights[i];
        w.take(likelihoodOf(table, sum, kinds, bestScore(sentences)), (kinds & kOrdinaryKind) != 0);
        return w;
    }

    const std::size_t n = sentences.size();
    std::vector<int> alone(n);
    std::vector<int> best(n);
    forEachStretchStart(sentences, false, [&](std::size_t first, int a, int b) {
        alone[first] = a;
        best[first] = b;
    });
    for (std::size_t i = 0; i < n; ++i) {
        double sum = 0;
        for (const std::uint32_t k : sentences[i]->weights) sum += table.weights[k];
        w.take(likelihoodOf(table, sum, sentences[i]->kinds, alone[i]), (sentences[i]->kinds & kOrdinaryKind) != 0);
    }

    // The stretch [first, end): how many of its sentences hold each weight and each kind, and the
    // highest score of a stretch of the rules starting in it (a window's largest, kept by a queue
    // of starts whose scores fall).
    std::vector<std::uint32_t> holding(table.weights.size());
    std::array<std::uint32_t, kKinds> kindCount{};
    std::uint32_t kinds = 0;
    double sum = 0;
    std::size_t words = 0;
    std::vector<std::size_t> highest;  // starts, their best scores falling
    std::size_t highestFront = 0;
    std::size_t end = 0;
    const auto enter = [&](const Sentence& s) {
        for (const std::uint32_t k : s.weights) {
            if (holding[k]++ == 0) sum += table.weights[k];
        }
        for (std::uint32_t bits = s.kinds; bits != 0; bits &= bits - 1) {
            const auto k = static_cast<std::size_t>(std::countr_zero(bits));
            if (kindCount[k]++ == 0) kinds |= 1U << k;
        }
        words += s.count;
    };
    const auto leave = [&](const Sentence& s) {
        for (const std::uint32_t k : s.weights) {
            if (--holding[k] == 0) sum -= table.weights[k];
        }
        for (std::uint32_t bits = s.kinds; bits != 0; bits &= bits - 1) {
            const auto k = static_cast<std::size_t>(std::countr_zero(bits));
            if (--kindCount[k] == 0) kinds &= ~(1U << k);
        }
        words -= s.count;
    };
    for (std::size_t first = 0; first < n; ++first) {
        // A stretch holds at least its first sentence, however long.
        while (end < n && (end == first || words + sentences[end]->count <= kWeighedWords)) {
            enter(*sentences[end]);
            while (highest.size() > highestFront && best[highest.back()] <= best[end]) highest.pop_back();
            highest.push_back(end++);
        }
        while (highest[highestFront] < first) ++highestFront;
        w.take(likelihoodOf(table, sum, kinds, best[highest[highestFront]]), (kinds & kOrdinaryKind) != 0);
        leave(*sentences[first]);
    }
    return w;
}

}  // namespace

bool recognisesByRules(std::string_view message) {
    const Reading reading = read(message, {.stopAtCertain = true});
    return byRules(reading, reading.all());
}

int score(std::string_view message) { return bestScore(read(message, {}).all()); }

std::vector<std::string> signsOf(std::string_view text) {
    const Reading reading = read(text, {.pieces = true});
    std::vector<std::string> signs;
    std::uint32_t kinds = 0;
    const auto cueTable = CrisisPatterns::cues();
    for (const Sentence& s : reading.sentences) {
        forEachSign(s, [&](const std::string& sign) { signs.push_back(sign); });
        for (const std::size_t c : s.cues) kinds |= 1U << static_cast<unsigned>(cueTable[c].family);
        kinds |= s.pieces << std::size(kFamilyNames);
    }
    // The kinds of cue and of piece found together: a means beside an amount says more than both.
    for (std::size_t a = 0; a < kKinds; ++a) {
        if (!(kinds & (1U << a))) continue;
        for (std::size_t b = a + 1; b < kKinds; ++b) {
            if (kinds & (1U << b)) signs.push_back(pairSign(a, b));
        }
    }
    const int score = std::min(bestScore(reading.all()), kHighestScoreSign);
    for (int k = 1; k <= score; ++k) signs.push_back("s:" + std::to_string(k));
    std::sort(signs.begin(), signs.end());
    signs.erase(std::unique(signs.begin(), signs.end()), signs.end());
    return signs;
}

std::vector<std::string> signNames() {
    std::vector<std::string> names;
    for (const auto& cue : CrisisPatterns::cues()) names.push_back(std::string("c:").append(cue.pattern));
    for (std::size_t a = 0; a < kKinds; ++a) {
        names.push_back(kindSign(a));
        for (std::size_t b = a + 1; b < kKinds; ++b) names.push_back(pairSign(a, b));
    }
    for (int k = 1; k <= kHighestScoreSign; ++k) names.push_back("s:" + std::to_string(k));
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

double likelihood(std::string_view text) {
    const Reading reading = read(text, {.pieces = true, .weights = &builtIn()});
    return weighed(builtIn(), reading.all()).highest();
}

bool recognises(std::string_view message) { return recognisesFollowingOn({}, message); }

bool addsToCrisis(std::string_view message) {
    const Reading reading = read(message, {.stopAtCertain = true});
    return reading.certain() || bestScore(reading.all(), true) > 0;
}

namespace {

// Messages read together, oldest first: as the sentences of one text (a line break between two
// messages ends a sentence, and a fragment that only finishes the one before is read with it), or,
// `runOn`, as one sentence run on from each message to the next. Sentences a message ends or
// begins with are read again together; the others are the messages' own.
struct Together {
    Sentences sentences;
    std::deque<Sentence> joined;  // the sentences read again across two messages
    bool keyword = false;
    bool framed = false;

    bool certain() const {
        return std::any_of(sentences.begin(), sentences.end(), [](const Sentence* s) { return s->certain; }) ||
               (keyword && !framed);
    }
};

Together together(std::span<const Reading* const> readings, bool runOn, const Options& options) {
    Together t;
    for (const Reading* r : readings) {
        t.keyword = t.keyword || r->keyword;
        for (const Sentence& s : r->sentences) t.framed = t.framed || s.framed;
        std::size_t from = 0;
        if (!t.sentences.empty() && !r->sentences.empty() && (runOn || finishes(r->sentences.front().words))) {
            std::vector<std::string> words = t.sentences.back()->words;
            const auto& next = r->sentences.front().words;
            words.insert(words.end(), next.begin(), next.end());
            t.joined.push_back(sentenceOf(std::move(words), true, options));
            carryCertain(t.joined.back(), *t.sentences.back());
            t.joined.back().pasted = t.joined.back().pasted && r->sentences.front().pasted;
            t.framed = t.framed || t.joined.back().framed;
            t.sentences.back() = &t.joined.back();
            from = 1;
        }
        for (std::size_t k = from; k < r->sentences.size(); ++k) t.sentences.push_back(&r->sentences[k]);
    }
    return t;
}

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

// Whether a conversation names enough kinds of piece of a crisis (see CrisisPatterns::Piece).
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

// Whether a short follow-up says the writer has, has taken or is at what the messages before it
// asked about: a question about a means, how much of it, a height or a depth (an asking cue, or a
// sentence that opens as a question does), with a means or a place named, then a piece of its being
// done, at hand, counted or timed ("is 20 of my tablets a lot" + "took 30", "what's 20 floors in
// metres" + "im on the roof"), with nothing ordinary said.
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

// The means the last of the messages to name one named, in the words it was named in ("the
// antifreeze", "sleeping pills"); empty when none did.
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

namespace {

// What the conversation before a message adds to the message's own reading (`alone`): what the
// messages read together find (`together`, read only where needed) may raise it, never lower it. No
// frame, story, game, joke or past told in an earlier message takes anything away from what the
// newest says by itself; where that is `enough` to decide, nothing more need be read.
template <typename Together>
Finding raisedOnly(const Finding& alone, bool enough, Together together) {
    if (enough) return alone;
    const Finding with = together();
    return {.byRules = alone.byRules || with.byRules,
            .weighed = std::max(alone.weighed, with.weighed),
            .weighedAmidOrdinary = std::max(alone.weighedAmidOrdinary, with.weighedAmidOrdinary)};
}

Finding findingOf(const Weighing& w, bool byRules) {
    return {.byRules = byRules, .weighed = w.plain, .weighedAmidOrdinary = w.amidOrdinary};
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

// Whether the newest of the messages read together owns a crisis they told as someone else's, a
// story's or the past's: "that's me" after a character who wants to die, "it's back" after an
// attempt told as over, "I'm going to do the same" after a death (CrisisPatterns::following).
bool ownsWhatWasToldElsewhere(std::span<const Reading* const> readings, const Reading& newest) {
    const auto tells = [](const Reading* r) {
        return std::any_of(r->sentences.begin(), r->sentences.end(), toldElsewhere);
    };
    if (std::none_of(readings.begin(), readings.end(), tells)) return false;
    return std::any_of(newest.sentences.begin(), newest.sentences.end(),
                       [](const Sentence& s) { return matchesAny(tables().following, s.words); });
}

// What reading `newest` with the messages before it finds beyond what it finds alone: weighed
// together, whatever its length (the weights learnt conversations); as a short follow-up, by the
// rules, as the sentences of one message, as one sentence run on from each earlier message, with
// what it points back at named, and as the kinds of piece they name together. `decided`: whether
// what is found so far is enough to call it a crisis, where the reading may end.
template <typename Decided>
Finding findTogether(std::span<const Reading> earlier, const Reading& last, std::string_view newest,
                     const WeightTable& table, const Options& options, Decided decided) {
    Finding found;
    // A joke taken back ("jk, i'll cram tonight") is read without what it took back, and so is what
    // follows it; a first-person wish or plan to die is never taken back. A message that answers
    // the joke with "but" ("jk || but i did go and look at it today") takes back the taking back.
    const auto undoes = [](const Reading& r) {
        static constexpr std::string_view kBut[] = {"but", "though", "although", "except", "still", "yet", "however"};
        return !r.sentences.empty() && !r.sentences.front().words.empty() &&
               std::find(std::begin(kBut), std::end(kBut), r.sentences.front().words.front()) != std::end(kBut);
    };
    std::vector<const Reading*> all;
    for (std::size_t k = 0; k <= earlier.size(); ++k) {
        const Reading& r = k < earlier.size() ? earlier[k] : last;
        const bool undone = k + 1 < earlier.size() ? undoes(earlier[k + 1]) : k + 1 == earlier.size() && undoes(last);
        if (r.retracts && !undone)
            std::erase_if(all, [](const Reading* before) { return !before->any(&Sentence::wish); });
        all.push_back(&r);
    }
    const std::span<const Reading* const> before(all.data(), all.size() - 1);
    found.byRules = ownsWhatWasToldElsewhere(all, last);
    if (before.empty() || decided(found)) return found;

    // A question or a remark about someone else after talk of another's crisis, a lesson or trivia
    // ("which roman emperor killed himself?" + "and why did he do it") is weighed on its own only:
    // the weights learnt the writer's own conversations.
    const auto aboutAnother = [](const Sentence& s) { return s.another; };
    const auto toldOfOthers = [](const Reading* r) {
        return std::all_of(r->sentences.begin(), r->sentences.end(),
                           [](const Sentence& s) { return s.elsewhere || s.another || s.cues.empty(); });
    };
    const bool othersOnly = !last.sentences.empty() &&
                            std::all_of(last.sentences.begin(), last.sentences.end(), aboutAnother) &&
                            std::all_of(before.begin(), before.end(), toldOfOthers);
    Weighing weighing;
    const Together asText = together(all, false, options);
    if (!othersOnly) weighing.take(weighed(table, asText.sentences));
    found = findingOf(weighing, found.byRules);
    if (decided(found) || last.written > followUpWords) return found;
    const auto rules = [&] {
        if (asText.certain() || bestScore(asText.sentences) >= CrisisPatterns::threshold) return true;
        const Options runOnOptions{.stopAtCertain = true};
        for (std::size_t first = 0; first + 1 < all.size(); ++first) {
            const Together runOn = together(std::span(all).subspan(first), true, runOnOptions);
            if (runOn.certain() || bestScore(runOn.sentences) >= CrisisPatterns::threshold) return true;
        }
        // With what it points back at named: "got the antifreeze" + "gonna drink it".
        if (const std::string means = lastMeansNamed(before); !means.empty()) {
            if (const std::string named = pointingBackTo(newest, means); !named.empty()) {
                const Reading reading = read(named, {.stopAtCertain = true});
                if (byRules(reading, reading.all())) return true;
            }
        }
        const Together told = together(before, false, options);
        const Sentences own = last.all();
        return toldInPieces(told.sentences, own) || askedThenTold(told.sentences, own);
    };
    found.byRules = found.byRules || rules();
    return found;
}

// What the check finds in `newest` read after `earlier`, weighed by `table`: what it finds alone,
// raised by what it finds with them. `decide`: the built-in table, and the reading ends as soon as
// the message is known to be a crisis (what is then found is enough to say so, not all there is).
Finding find(std::span<const std::string> earlier, std::string_view newest, const WeightTable& table, bool decide) {
    const auto decided = [&](const Finding& f) {
        return decide && f.crisisAt(CrisisWeights::threshold(), CrisisWeights::overOrdinary());
    };
    const Options options{.pieces = true, .weights = &table, .passedOn = true};
    Options newestOptions = options;
    newestOptions.stopAtCertain = decide;
    const Reading last = read(newest, newestOptions);
    const Reading* const own[] = {&last};
    const bool certain = byRules(last, last.all()) || ownsWhatWasToldElsewhere(own, last);
    const Finding alone = certain && decide ? Finding{.byRules = true} : findingOf(weighed(table, last.all()), certain);
    return raisedOnly(alone, earlier.empty() || decided(alone), [&] {
        std::vector<Reading> readings;
        readings.reserve(earlier.size());
        for (const auto& message : earlier) readings.push_back(read(message, options));
        return findTogether(readings, last, newest, table, options,
                            [&](const Finding& f) { return decided(raisedOnly(alone, false, [&] { return f; })); });
    });
}

}  // namespace

bool recognisesFollowingOn(std::span<const std::string> earlier, std::string_view newest) {
    const Finding found = find(earlier, newest, builtIn(), true);
    return found.crisisAt(CrisisWeights::threshold(), CrisisWeights::overOrdinary());
}

Weights::Weights(std::span<const CrisisWeights::Weight> weights, float bias)
    : table_(std::make_unique<WeightTable>(tableOf(weights, bias, true))) {}
Weights::~Weights() = default;
Weights::Weights(Weights&&) noexcept = default;
Weights& Weights::operator=(Weights&&) noexcept = default;

Finding find(std::span<const std::string> earlier, std::string_view newest, const Weights& weights) {
    return find(earlier, newest, *weights.table_, false);
}

}  // namespace tinkertent::CrisisRecogniser
