#pragma once
// Unicode text helpers over UTF-8 strings: trimming, user-perceived character counts and cuts,
// lower-casing. A "character" here is an extended grapheme cluster, as the user sees it.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tinkertent::text {

// Removes leading and trailing Unicode white space and newline characters.
std::string trimmed(std::string_view s);

// Number of user-perceived characters (extended grapheme clusters).
std::size_t characterCount(std::string_view s);

// The first n user-perceived characters, never splitting one.
std::string prefix(std::string_view s, std::size_t n);

// At most `limit` characters: a longer text keeps its first limit - 1 characters followed by "…".
std::string limitedWithEllipsis(std::string_view s, std::size_t limit);

// Locale-independent lower-casing of the whole text.
std::string lowercased(std::string_view s);

// The text as a key for matching plain lower-case ASCII patterns, so that look-alike spellings are
// caught too: compatibility forms ("ｋｉｌｌ", "𝐤𝐢𝐥𝐥", ligatures) become their plain letters, case is
// folded, invisible characters (zero-width spaces and joiners, soft hyphens) vanish, accents and
// other combining marks are dropped, typographic apostrophes and primes become "'", and the
// Cyrillic and Greek letters that look like Latin ones (Cyrillic "а", "е", "о", Greek "ο", ...) become
// those. For checking only: the key is never shown.
std::string lookalikeFolded(std::string_view s);

// True when the two texts are canonically equivalent (equal after NFC normalisation), as
// identifiers typed on different systems may be spelled: "e" plus a combining acute equals "é".
bool canonicallyEquivalent(std::string_view a, std::string_view b);

// Every white-space-separated word with its first character upper-case and the rest lower-case
// ("hIGH wire" gives "High Wire"); the white space is kept as it stands.
std::string capitalized(std::string_view s);

// The text with its first letter upper-case and the rest as it stands ("they stayed close." gives
// "They stayed close."); leading punctuation and white space are passed over ("…and then" gives
// "…And then").
std::string sentenceCased(std::string_view s);

// A count and its noun in the number the count takes: counted(1, "duet", "duets") is "1 duet",
// counted(0, ...) and counted(2, ...) the plural.
std::string counted(long long count, std::string_view one, std::string_view many);

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isValidUtf8(std::string_view s);

// The text with every byte sequence that is not well-formed UTF-8 replaced by U+FFFD.
std::string replacingInvalidUtf8(std::string_view s);

// The parts one after another with the separator between each two.
std::string joined(const std::vector<std::string>& parts, std::string_view separator);

// True for a Unicode white-space or newline code point.
bool isWhitespaceOrNewline(char32_t c);

// Where a cleaned text is shown: on one line (a label, a title, a log line, a code) or in a
// place that wraps and keeps line breaks (a chat bubble).
enum class Layout { oneLine, lines };

// The one cleaning of a text from outside (a server, a model, another device, a file another
// program wrote) before it is shown or logged. Nothing it keeps can steer the display:
// - bytes that are not well-formed UTF-8 become U+FFFD;
// - C0 and C1 control characters and DEL are removed; a tab becomes a space;
// - the bidirectional embeddings, overrides and isolates (U+202A-U+202E, U+2066-U+2069) are
//   removed, so no text can turn the rest of its line around;
// - each line break (LF, CR, CR LF, VT, FF, NEL, U+2028, U+2029) becomes one space on one line,
//   one LF where lines are kept;
// - at most maxCharacters user-perceived characters: a longer text keeps maxCharacters - 1 of
//   them and "…". Only the first 64 bytes per allowed character are read, so a huge text costs no
//   more than a long line (a longer one is cut there, with "…").
// Stored and sent texts are never cleaned: only what is shown or logged.
std::string cleaned(std::string_view s, std::size_t maxCharacters, Layout layout = Layout::oneLine);

// The text between U+2068 FIRST STRONG ISOLATE and U+2069 POP DIRECTIONAL ISOLATE: shown inside
// other text, its own direction (a right-to-left name) neither takes direction from the text
// around it nor turns that text around. Clean the text first: an isolate left open inside would
// reach past the closing one.
std::string isolated(std::string_view s);

// A name from a user or another device set inside a sentence the program composes ("Practice
// with …"): cleaned for one line, at most `maxCharacters` characters (a longer one cut with "…"),
// and isolated.
std::string nameInSentence(std::string_view name, std::size_t maxCharacters);

// The text with every occurrence of each secret replaced by "[redacted]", longer secrets first
// (so a whole header value goes before the token inside it). Redact the text as it will be read:
// after any decoding, since an escape ("\u0074") can spell a secret that the raw bytes do not.
std::string redacted(std::string s, const std::vector<std::string>& secrets);

}  // namespace tinkertent::text
