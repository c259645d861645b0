#include <gtest/gtest.h>

#include "dialogue/BannedWordLint.h"

namespace tinkertent {
namespace {

TEST(BannedWordLint, MatchesSubstringsInAnyCase) {
    for (const char* text : {"skill", "whatever", "FAILED", "Broken wire", "I hate this", "stupid", "Killjoy"}) {
        EXPECT_TRUE(BannedWordLint::violates(text)) << text;
    }
    for (const char* text : {"", "Sat with it. Got back up.", "fai l", "Ha te", "kil"}) {
        EXPECT_FALSE(BannedWordLint::violates(text)) << text;
    }
}

TEST(BannedWordLint, LowerCasesBeyondAscii) {
    EXPECT_TRUE(BannedWordLint::violates("ÜBER-FAIL"));
    EXPECT_FALSE(BannedWordLint::violates("Ünterwegs"));
}

TEST(BannedWordLint, TheSetCanBeReadAndReplacedWhole) {
    const auto original = BannedWordLint::bannedSubstrings();
    EXPECT_EQ(original, (std::set<std::string>{"fail", "failure", "broken", "stupid", "hate", "kill"}));
    BannedWordLint::setBannedSubstrings({"wobble"});
    EXPECT_TRUE(BannedWordLint::violates("Wobbled, didn't fall."));
    EXPECT_FALSE(BannedWordLint::violates("skill"));
    BannedWordLint::setBannedSubstrings(original);
    EXPECT_TRUE(BannedWordLint::violates("skill"));
}

}  // namespace
}  // namespace tinkertent
