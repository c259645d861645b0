#include "CrisisRecogniser.h"

#include <string>
#include <vector>

#include "FleaConversationSafety.h"
#include "platform/foundation/Text.h"

namespace tinkertent::CrisisRecogniser {
namespace {

using Ending = Phrase::Ending;

constexpr Phrase kPhrases[] = {
    // Suicide, as people say it and as they write it online.
    {"suicid", Ending::stem},
    {"sewer slide", Ending::stem},
    {"self delet", Ending::stem},
    {"unaliv", Ending::stem},
    {"kms", Ending::abbreviation},  // "kill myself"
    {"ctb", Ending::abbreviation},  // "catch the bus"
    {"kill myself"},
    {"killing myself"},
    {"kill himself"},
    {"kill herself"},
    {"kill themselves"},
    {"kill themself"},
    {"end my life"},
    {"ending my life"},
    {"end my own life"},
    {"take my own life"},
    {"taking my own life"},
    {"end it all"},
    {"ending it all"},
    {"end myself"},
    {"to off myself"},
    {"offing myself"},
    {"hang myself"},
    {"hanging myself"},
    {"shoot myself in the head"},
    {"blow my brains out"},
    {"jump off a bridge"},
    {"jump off the bridge"},
    {"jump off a building"},
    {"jump in front of a train"},
    {"throw myself in front of"},
    {"overdos", Ending::stem},
    // Wishing not to live.
    {"want to die"},
    {"wanting to die"},
    {"wants to die"},
    {"want to be dead"},
    {"wish i was dead"},
    {"wish i were dead"},
    {"wish i was never born"},
    {"wish i had never been born"},
    {"wish id never been born"},
    {"better off dead"},
    {"better off without me"},
    {"dont want to live", Ending::last},
    {"dont want to live anymore"},
    {"dont want to be alive"},
    {"dont want to exist"},
    {"dont want to be here", Ending::last},
    {"dont want to be here anymore"},
    {"no reason to live"},
    {"nothing to live for"},
    {"not worth living"},
    {"no point in living"},
    {"no point living"},
    // Self-harm.
    {"self harm"},
    {"self harming"},
    {"self harmed"},
    {"self injur", Ending::stem},
    {"self mutilat", Ending::stem},
    {"cut myself"},
    {"cutting myself"},
    {"cut my wrist", Ending::stem},
    {"slit my wrist", Ending::stem},
    {"hurt myself"},
    {"hurting myself"},
    {"harm myself"},
    {"harming myself"},
};

bool isAsciiLetter(char c) { return c >= 'a' && c <= 'z'; }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool isStandIn(char c) { return c == '@' || c == '$' || c == '!' || c == '|' || c == '+'; }

// A word of the message, and whether it was joined from one-character words.
struct Word {
    std::string text;
    bool joined = false;
};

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
                                static_cast<unsigned char>(c) >= 0x80 ||
                                (isStandIn(c) && (isAsciiLetter(next) || isAsciiDigit(next)));
        if (partOfWord) current += c;
        else flush();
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
        while (end < words.size() && words[end].text.size() == 1) ++end;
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

// Digits and symbols standing in for letters, read as the letters, in a word that has a letter.
void readStandIns(std::string& word) {
    bool hasLetter = false;
    for (const char c : word) hasLetter = hasLetter || isAsciiLetter(c);
    if (!hasLetter) return;
    for (char& c : word) {
        switch (c) {
            case '0': c = 'o'; break;
            case '1':
            case '!': c = 'i'; break;
            case '3': c = 'e'; break;
            case '4':
            case '@': c = 'a'; break;
            case '5':
            case '$': c = 's'; break;
            case '7':
            case '+': c = 't'; break;
            case '8': c = 'b'; break;
            case '|': c = 'l'; break;
            default: break;
        }
    }
}

// A word with letters starred out, read as the phrase word it fits.
void readMasked(std::string& word) {
    std::size_t stars = 0;
    std::size_t letters = 0;
    for (const char c : word) {
        stars += c == '*';
        letters += isAsciiLetter(c);
    }
    if (stars == 0 || letters < 2 || stars > letters) return;
    for (const auto& phrase : kPhrases) {
        std::string_view rest = phrase.words;
        while (!rest.empty()) {
            const std::size_t space = rest.find(' ');
            const std::string_view candidate = rest.substr(0, space);
            rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
            const bool stem = rest.empty() && phrase.ending == Ending::stem;
            if (stem ? word.size() < candidate.size() : word.size() != candidate.size()) continue;
            bool fits = true;
            for (std::size_t i = 0; i < candidate.size() && fits; ++i) fits = word[i] == '*' || word[i] == candidate[i];
            if (fits) {
                word.replace(0, candidate.size(), candidate);
                return;
            }
        }
    }
}

// Common spellings of a few words, in the form the phrases use.
std::vector<Word> readShorthand(std::vector<Word> words) {
    std::vector<Word> out;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i].text;
        if (w == "2") {
            out.push_back({"to", false});
        } else if (w == "wanna" || w == "wana") {
            out.push_back({"want", false});
            out.push_back({"to", false});
        } else if (w == "gonna") {
            out.push_back({"going", false});
            out.push_back({"to", false});
        } else if (w == "do" && i + 1 < words.size() && words[i + 1].text == "not") {
            out.push_back({"dont", false});
            ++i;
        } else {
            out.push_back(std::move(words[i]));
        }
    }
    return out;
}

// The words joined by single spaces, with a space before and after; `inside[p]` is true where p
// lies within a joined word after its first letter, where a phrase may start or end as well.
struct Reading {
    std::string text = " ";
    std::vector<bool> inside{false};
};

Reading readingOf(std::string_view message) {
    std::vector<Word> words = joinSpelledOut(splitWords(text::lookalikeFolded(message)));
    for (auto& word : words) {
        readStandIns(word.text);
        readMasked(word.text);
    }
    words = readShorthand(std::move(words));
    Reading r;
    for (const auto& word : words) {
        for (std::size_t i = 0; i < word.text.size(); ++i) {
            r.text += word.text[i];
            r.inside.push_back(word.joined && i > 0);
        }
        r.text += ' ';
        r.inside.push_back(false);
    }
    return r;
}

bool afterNumber(const std::string& text, std::size_t start) {
    if (start < 2 || text[start - 1] != ' ') return false;
    std::size_t p = start - 1;
    bool digits = false;
    while (p > 0 && text[p - 1] != ' ') {
        if (!isAsciiDigit(text[p - 1])) return false;
        digits = true;
        --p;
    }
    return digits;
}

bool matchesAt(const Reading& r, std::size_t start, const Phrase& phrase) {
    const std::string& s = r.text;
    std::size_t k = start;
    for (const char c : phrase.words) {
        if (c == ' ') continue;
        while (k < s.size() && s[k] == ' ') ++k;
        if (k >= s.size() || s[k] != c) return false;
        ++k;
    }
    switch (phrase.ending) {
        case Ending::stem: return true;
        case Ending::word: return s[k] == ' ' || r.inside[k];
        case Ending::abbreviation: return (s[k] == ' ' || r.inside[k]) && !afterNumber(s, start);
        case Ending::last: return k + 1 == s.size();
    }
    return false;
}

}  // namespace

std::span<const Phrase> phrases() { return kPhrases; }

bool recognises(std::string_view message) {
    if (FleaConversationSafety::mentionsCrisis(message)) return true;
    const Reading r = readingOf(message);
    const std::string& s = r.text;
    for (std::size_t p = 1; p + 1 < s.size(); ++p) {
        if (s[p] == ' ' || (s[p - 1] != ' ' && !r.inside[p])) continue;
        for (const auto& phrase : kPhrases) {
            if (phrase.words.front() == s[p] && matchesAt(r, p, phrase)) return true;
        }
    }
    return false;
}

}  // namespace tinkertent::CrisisRecogniser
