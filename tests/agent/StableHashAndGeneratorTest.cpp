// The hash and the generator bit for bit. Every number here comes from stable_hash_golden.py,
// which computes them from the published algorithms with unbounded integers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "agent/SplitMix64.h"
#include "agent/StableHash.h"

namespace tinkertent {
namespace {

TEST(StableHash, Djb2MatchesTheGoldenValues) {
    struct Case {
        std::string text;
        std::uint64_t hash;
    };
    std::string longText;
    for (int i = 0; i < 10; ++i) longText += "The quick brown fox jumps over the lazy dog";
    const std::vector<Case> cases{
        {"", 0x1505},
        {"a", 0x2b606},
        {"abc", 0xb885c8b},
        {"Pip", 0xb88152e},
        {"\xC3\xA9", 0x598411},             // é precomposed
        {"e\xCC\x81", 0xb887b57},           // e + combining acute: other bytes, other hash
        {longText, 0x72526fb51de58e5full},  // wraps many times
    };
    for (const auto& c : cases) EXPECT_EQ(StableHash::djb2(c.text), c.hash) << c.text;
    static_assert(StableHash::djb2("") == 5381);
}

TEST(SplitMix64, SequencesMatchTheGoldenValues) {
    struct Case {
        std::uint64_t seed;
        std::vector<std::uint64_t> values;
    };
    const std::vector<Case> cases{
        {0, {0x901d4f652fb472cbull, 0xa7ce246440f74527ull, 0x19b40bbbb9380d34ull}},
        {1, {0x910a2dec89025cc1ull, 0xbeeb8da1658eec67ull, 0xf893a2eefb32555eull}},
        {2, {0x975835de1c9756ceull, 0xbfc846100bfc1e42ull, 0x987bbcbfdd7e532full}},
        {1234567, {0x599ed017fb08fc85ull, 0x2c73f08458540fa5ull, 0x883ebce5a3f27c77ull}},
        {0xDEADBEEFCAFEF00Dull, {0x901d4f652fb472cbull, 0xa7ce246440f74527ull, 0x19b40bbbb9380d34ull}},
    };
    for (const auto& c : cases) {
        SplitMix64 g(c.seed);
        for (std::uint64_t expected : c.values) EXPECT_EQ(g.next(), expected) << c.seed;
    }
}

TEST(SplitMix64, ACopyRepeatsAndASumWrappingToZeroIsReplaced) {
    SplitMix64 g(42);
    g.next();
    SplitMix64 copy = g;
    EXPECT_EQ(copy.next(), g.next());

    const std::uint64_t h = StableHash::djb2("Zing");
    const std::uint64_t seed = 0 - h;  // h + seed wraps to exactly 0
    SplitMix64 wrapped(h + seed);
    EXPECT_EQ(wrapped.state, SplitMix64::zeroSeedReplacement);
    EXPECT_EQ(wrapped.next(), 0x901d4f652fb472cbull);
}

TEST(SplitMix64, FleaIdAbcWithSeedZeroDrawsTheDocumentedChoices) {
    SplitMix64 g(StableHash::djb2("abc") + 0);
    const std::uint64_t first = g.next();
    const std::uint64_t second = g.next();
    EXPECT_EQ(first % 3, 0u);
    EXPECT_EQ(first % 1000, 100u);
    EXPECT_EQ(second % 100, 55u);
}

}  // namespace
}  // namespace tinkertent
