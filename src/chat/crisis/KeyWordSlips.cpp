// Key-word slips: a written word read as the key word it is a slip of ("sucidial", "kiII", "knfe"),
// and digits and symbols read as the letters they stand for.
#include <algorithm>
#include <array>
#include <string>

#include "CompiledTables.h"
#include "Letters.h"
#include "TextReading.h"

namespace tinkertent::crisisreading {
namespace {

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

// Edits from w to key: a letter left out or added, or two neighbours swapped, each one edit, and a
// letter changed `changed` edits; `alike` says whether a written character stands for a letter.
std::size_t edits(std::string_view w, std::string_view key, std::size_t changed, bool (*alike)(char, char)) {
    constexpr std::size_t longest = 24;
    if (w.size() > longest || key.size() > longest) return longest;
    std::array<std::array<std::size_t, longest + 1>, longest + 1> d{};
    for (std::size_t i = 0; i <= w.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= key.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= w.size(); ++i) {
        for (std::size_t j = 1; j <= key.size(); ++j) {
            d[i][j] = std::min(
                {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (alike(w[i - 1], key[j - 1]) ? 0 : changed)});
            if (i > 1 && j > 1 && alike(w[i - 1], key[j - 2]) && alike(w[i - 2], key[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[w.size()][key.size()];
}

// Edits (a letter left out, added, changed, or two neighbours swapped) from w to key.
std::size_t slips(std::string_view w, std::string_view key) { return edits(w, key, 1, same); }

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

// Slips from w to key that keep every letter it has: a letter left out or added, two neighbours
// swapped; a letter changed counts as two (left out, then added).
std::size_t shifts(std::string_view w, std::string_view key) {
    return edits(w, key, 2, [](char a, char b) { return a == b; });
}

}  // namespace

const std::string* actVerbFor(std::string_view plain) {
    constexpr std::size_t shortest = 4;
    const Tables& t = tables();
    if (plain.size() < shortest || !std::all_of(plain.begin(), plain.end(), isAsciiLetter) ||
        t.literals.contains(std::string(plain)))
        return nullptr;
    const std::string withG = plain.ends_with("in") ? std::string(plain) + "g" : std::string();
    for (const auto& verb : t.actVerbs) {
        const std::string_view v = verb.word;
        if (v.front() != plain.front()) continue;
        if (std::find(verb.nearMisses.begin(), verb.nearMisses.end(), plain) != verb.nearMisses.end()) continue;
        const std::size_t allowed = v.size() >= 8 ? 2 : 1;
        for (const std::string_view written : {plain, std::string_view(withG)}) {
            if (written.empty()) continue;
            const std::size_t gap = written.size() > v.size() ? written.size() - v.size() : v.size() - written.size();
            if (gap <= allowed && shifts(written, v) <= allowed) return &verb.word;
        }
    }
    return nullptr;
}

void readStandIns(std::string& word) {
    if (!hasLetter(word)) return;
    for (char& c : word) {
        if (const auto letters = lettersFor(c); !letters.empty()) c = letters.front();
    }
}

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

}  // namespace tinkertent::crisisreading
