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

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isValidUtf8(std::string_view s);

// The text with every byte sequence that is not well-formed UTF-8 replaced by U+FFFD.
std::string replacingInvalidUtf8(std::string_view s);

// The parts one after another with the separator between each two.
std::string joined(const std::vector<std::string>& parts, std::string_view separator);

// True for a Unicode white-space or newline code point.
bool isWhitespaceOrNewline(char32_t c);

}  // namespace tinkertent::text
