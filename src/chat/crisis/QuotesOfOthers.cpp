// Words in quotation marks that are someone else's, left out of every reading: those another is
// said to speak, and in a message a story, a song, a film or a game frames, a character's lines.
#include <algorithm>
#include <iterator>

#include "CompiledTables.h"
#include "Letters.h"
#include "MessageReading.h"
#include "TextReading.h"
#include "WritersWords.h"

namespace tinkertent::crisisreading {
namespace {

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
    const auto isOne = [](std::string_view w, const auto& list) {
        return std::find(std::begin(list), std::end(list), w) != std::end(list);
    };
    for (std::size_t k = words.size(); k-- > 0;) {
        if (!isOne(words[k], kSpeaks)) continue;
        // No one named before the verb is the writer: "texted him "bye"".
        return k == 0 || isWriters(words[k - 1], {Person::subject}) ? Speaker::writer : Speaker::other;
    }
    return Speaker::none;
}

// Whether a game or a story frames a sentence of the message (CrisisPatterns::frames).
bool framedIn(std::string_view message) {
    const std::vector<std::string> words = readingOf(foldedForReading(message));
    return matchesAny(tables().frames, words);
}

}  // namespace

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
    for (const auto& w : plainWords(outside)) {
        if (isWriters(w, {Person::subject, Person::reflexive})) return {};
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

}  // namespace tinkertent::crisisreading
