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
        {"e\u0301", 1},                                     // e + combining acute
        {"\U0001F468\u200D\U0001F469\u200D\U0001F467", 1},  // family: one emoji sequence
        {"\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA", 2},    // two flags
        {"a\r\nb", 3},                                      // CR LF is one character
        {"\U0001F44D\U0001F3FD", 1},                        // skin-tone modifier
        {"h\xE9llo", 5},                                    // a stray byte still counts once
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

TEST(Text, SentenceCaseRaisesOnlyTheFirstLetter) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"they stayed close.", "They stayed close."},
        {"Pip stayed close.", "Pip stayed close."},
        {"\u2026and then iPhone", "\u2026And then iPhone"},  // punctuation passed over, the rest kept
        {"  \u00e9t\u00e9 ends", "  \u00c9t\u00e9 ends"},
        {"42 ...", "42 ..."},  // no letter: as it stands
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(text::sentenceCased(c.in), c.out) << c.in;
}

TEST(Text, ANameInASentenceIsCleanedCutAndIsolated) {
    EXPECT_EQ(text::nameInSentence("Zest", 24), "\u2068Zest\u2069");
    // An override from another computer is dropped, and so is an isolate that would stay open.
    EXPECT_EQ(text::nameInSentence("Ab\u202Ecd\u2067ef", 24), "\u2068Abcdef\u2069");
    EXPECT_EQ(text::nameInSentence(std::string(100000, 'W'), 5), "\u2068WWWW\u2026\u2069");
    EXPECT_EQ(text::nameInSentence("a\nb", 24), "\u2068a b\u2069");
}

TEST(Text, CountsTakeTheNounsNumber) {
    EXPECT_EQ(text::counted(1, "duet", "duets"), "1 duet");
    EXPECT_EQ(text::counted(0, "duet", "duets"), "0 duets");
    EXPECT_EQ(text::counted(2, "diary entry", "diary entries"), "2 diary entries");
}

TEST(Text, LookalikeFoldingReadsImitationsAsThePlainLetters) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"I\u2019m SURE", "i'm sure"},  // typographic apostrophe, case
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

TEST(Text, CleaningLeavesNothingThatCanSteerTheDisplay) {
    using text::Layout;
    const struct {
        std::string in;
        std::string oneLine;
        std::string lines;
    } cases[] = {
        {"plain \u00E9t\u00E9 \U0001F3AA", "plain \u00E9t\u00E9 \U0001F3AA", "plain \u00E9t\u00E9 \U0001F3AA"},
        {std::string("a\0b", 3), "ab", "ab"},                                        // NUL
        {"\x1b[31mred\x1b[0m\a", "[31mred[0m", "[31mred[0m"},                        // ESC, BEL
        {"del\x7f c1\u0080\u009F", "del c1", "del c1"},                              // DEL, C1 controls
        {"one\ntwo\r\nthree\rfour", "one two three four", "one\ntwo\nthree\nfour"},  // CR LF is one break
        {"a\u2028b\u2029c\u0085d\vx\fy", "a b c d x y", "a\nb\nc\nd\nx\ny"},         // separators, NEL, VT, FF
        {"tab\there", "tab here", "tab here"},
        {"abc\u202Eevil\u202C.exe", "abcevil.exe", "abcevil.exe"},  // override and its end
        {"\u202A\u202B\u202D\u2066x\u2067\u2068\u2069", "x", "x"},  // embeddings, isolates
        {"\u200F\u05E9\u05DC\u05D5\u05DD\u200E", "\u200F\u05E9\u05DC\u05D5\u05DD\u200E",
         "\u200F\u05E9\u05DC\u05D5\u05DD\u200E"},  // marks and Hebrew stay
        {"\U0001F468\u200D\U0001F469\u200D\U0001F467", "\U0001F468\u200D\U0001F469\u200D\U0001F467",
         "\U0001F468\u200D\U0001F469\u200D\U0001F467"},  // joiners stay
        {"bad \xff\xc0\xed\xa0\x80 bytes", "bad \uFFFD\uFFFD\uFFFD\uFFFD\uFFFD bytes",
         "bad \uFFFD\uFFFD\uFFFD\uFFFD\uFFFD bytes"},  // not UTF-8, surrogate
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::cleaned(c.in, 100), c.oneLine) << c.in;
        EXPECT_EQ(text::cleaned(c.in, 100, Layout::lines), c.lines) << c.in;
        EXPECT_TRUE(text::isValidUtf8(text::cleaned(c.in, 100)));
    }
}

TEST(Text, CleaningCutsByCharactersAndReadsOnlyWhatItCanShow) {
    EXPECT_EQ(text::cleaned(repeat("x", 10), 10), repeat("x", 10));
    EXPECT_EQ(text::cleaned(repeat("x", 11), 10), repeat("x", 9) + "\u2026");
    EXPECT_EQ(text::cleaned(repeat("\u00E9", 11), 10), repeat("\u00E9", 9) + "\u2026");  // never a split byte pair
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
    EXPECT_EQ(text::cleaned(repeat(family, 4), 3), repeat(family, 2) + "\u2026");
    // The cut counts what is kept: removed characters take no room.
    EXPECT_EQ(text::cleaned(repeat("\x1b", 9) + "abc", 3), "abc");
    EXPECT_EQ(text::cleaned("anything", 0), "");
    // A huge text is read only as far as it could be shown.
    const std::string flood(1'000'000, '\n');
    EXPECT_EQ(text::cleaned(flood, 5), "    \u2026");
    EXPECT_EQ(text::cleaned(repeat("\u00E9", 1000), 4), repeat("\u00E9", 3) + "\u2026");
}

TEST(Text, RedactsEverySecretLongestFirst) {
    EXPECT_EQ(text::redacted("Bearer tok and tok again", {"tok", "Bearer tok"}), "[redacted] and [redacted] again");
    EXPECT_EQ(text::redacted("nothing here", {"", "tok"}), "nothing here");
    EXPECT_EQ(text::redacted("tokentoken", {"token"}), "[redacted][redacted]");
}
