#include <gtest/gtest.h>

#include "platform/foundation/Text.h"

using namespace tinkertent;

namespace {
std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}
}  // namespace

TEST(Text, TrimsUnicodeWhiteSpaceAndNewlines) {
    const std::pair<std::string, std::string> cases[] = {
        {"  salt  ", "salt"},
        {"\n\t\r black cats \u00A0\u3000", "black cats"},
        {"\u2028\u2029\u0085x y\u200A", "x y"},
        {" \n ", ""},
        {"", ""},
        {"\u200Bzero-width stays\u200B", "\u200Bzero-width stays\u200B"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(text::trimmed(in), out) << in;
}

TEST(Text, CountsUserPerceivedCharacters) {
    const std::pair<std::string, std::size_t> cases[] = {
        {"abc", 3},
        {"", 0},
        {"e\u0301", 1},                                    // e + combining acute
        {"\U0001F468\u200D\U0001F469\u200D\U0001F467", 1},  // family: one emoji sequence
        {"\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA", 2},    // two flags
        {"a\r\nb", 3},                                      // CR LF is one character
        {"\U0001F44D\U0001F3FD", 1},                        // skin-tone modifier
        {"h\xE9llo", 5},                                     // a stray byte still counts once
    };
    for (const auto& [in, n] : cases) EXPECT_EQ(text::characterCount(in), n) << in;
}

TEST(Text, CutsNeverSplitACharacter) {
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
    EXPECT_EQ(text::prefix(repeat(family, 130), 120), repeat(family, 120));
    const std::string accented = "e\u0301";
    EXPECT_EQ(text::prefix(repeat(accented, 150), 120), repeat(accented, 120));
    EXPECT_EQ(text::prefix("abc", 10), "abc");
    EXPECT_EQ(text::prefix("a\r\nb", 2), "a\r\n");
    EXPECT_EQ(text::prefix("xyz", 0), "");
}

TEST(Text, LimitsWithAnEllipsis) {
    const std::string exact = repeat("x", 140);
    EXPECT_EQ(text::limitedWithEllipsis(exact, 140), exact);
    EXPECT_EQ(text::limitedWithEllipsis(exact + "y", 140), repeat("x", 139) + "\u2026");
    EXPECT_EQ(text::characterCount(text::limitedWithEllipsis(repeat("\U0001F3AA", 200), 140)), 140u);
    EXPECT_EQ(text::limitedWithEllipsis("", 140), "");
}

TEST(Text, LowerCasesAnyScript) {
    EXPECT_EQ(text::lowercased("Hello WORLD"), "hello world");
    EXPECT_EQ(text::lowercased("ÉCOLE Straße ΣΟΦΊΑ"), "école straße σοφία");
}

TEST(Text, ComparesCanonicallyEquivalentSpellings) {
    EXPECT_TRUE(text::canonicallyEquivalent("caf\u00e9", "cafe\u0301"));
    EXPECT_TRUE(text::canonicallyEquivalent("\u212A", "K"));  // the Kelvin sign is a K
    EXPECT_FALSE(text::canonicallyEquivalent("crown", "Crown"));
    EXPECT_FALSE(text::canonicallyEquivalent("caf\u00e9", "cafe"));
    EXPECT_FALSE(text::canonicallyEquivalent("\xff", "\xfe"));
}

TEST(Text, CapitalizesEveryWord) {
    EXPECT_EQ(text::capitalized("high wire"), "High Wire");
    EXPECT_EQ(text::capitalized("HIGH  WIRE\tact"), "High  Wire\tAct");
    EXPECT_EQ(text::capitalized("école ÉTÉ"), "École Été");
    EXPECT_EQ(text::capitalized(""), "");
}

TEST(Text, LookalikeFoldingReadsImitationsAsThePlainLetters) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"I\u2019m SURE", "i'm sure"},                         // typographic apostrophe, case
        {"can\u02BCt", "can't"},
        {"\uFF4B\uFF49\uFF4C\uFF4C", "kill"},                  // full-width
        {"\U0001D5F5\U0001D5EE\U0001D601\U0001D5F2", "hate"},  // mathematical sans-serif bold
        {"h\u200Ba\u00ADte", "hate"},                          // zero-width space, soft hyphen
        {"br\u043Ek\u0435n", "broken"},                        // Cyrillic o and e
        {"\u03BF\u03BA", "ok"},                                // Greek omicron and kappa
        {"St\u00FCpid e\u0301", "stupid e"},                   // accents dropped
        {"\uFB01ne", "fine"},                                  // ligature
        {"plain text, 42!", "plain text, 42!"},
    };
    for (const auto& c : cases) EXPECT_EQ(text::lookalikeFolded(c.in), c.out) << c.in;
}
