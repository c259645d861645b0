#include "TextReading.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <tuple>
#include <utility>

#include "CompiledTables.h"
#include "Letters.h"
#include "platform/foundation/Text.h"

namespace tinkertent::crisisreading {
namespace {

// A word as split from the text; `joined`: letters spelled one at a time, joined.
struct Word {
    std::string text;  // empty: the end of a sentence
    bool joined = false;
};

}  // namespace

bool endsSentence(std::string_view s, std::size_t i) {
    const char c = s[i];
    if (c == '\n') return true;
    if (c != '.' && c != '!' && c != '?' && c != ';') return false;
    const char prev = i > 0 ? s[i - 1] : '\0';
    const char next = i + 1 < s.size() ? s[i + 1] : '\0';
    if (c == '.' && (prev == '.' || next == '.')) return false;  // an ellipsis runs on
    return !isAsciiLetter(next) && !isAsciiDigit(next);
}

namespace {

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

}  // namespace

std::string foldedForReading(std::string_view message) { return emojiAsWords(text::lookalikeFolded(message)); }

std::vector<std::string> readingOf(const std::string& folded, std::size_t* written) {
    std::vector<std::string> words;
    for (auto& word : joinSpelledOut(splitWords(folded))) {
        std::string& w = word.text;
        if (written && !w.empty() && w != kComma) ++*written;
        if (w.empty() || w == kComma) {
            words.push_back(std::move(w));
            continue;
        }
        // A count or a dose written with its unit: "40x" is 40, "500mg" 500 mg.
        if (const std::size_t digits = static_cast<std::size_t>(
                std::find_if(w.begin(), w.end(), [](char c) { return !isAsciiDigit(c); }) - w.begin());
            digits > 0 && digits < w.size()) {
            const std::string_view unit = std::string_view(w).substr(digits);
            if (unit == "x" || unit == "mg" || unit == "ml" || unit == "mcg") {
                words.push_back(w.substr(0, digits));
                if (unit != "x") words.emplace_back(unit);
                continue;
            }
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
        } else if (const std::string* verb = actVerbFor(plain)) {
            w = *verb;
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

}  // namespace tinkertent::crisisreading
