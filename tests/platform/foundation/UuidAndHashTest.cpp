#include <gtest/gtest.h>

#include <set>

#include "platform/foundation/Sha256.h"
#include "platform/foundation/Uuid.h"

using namespace tinkertent;

TEST(Uuid, ReadsEitherCaseAndWritesUpperOrLower) {
    auto lower = Uuid::parse("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");
    auto upper = Uuid::parse("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");
    ASSERT_TRUE(lower && upper);
    EXPECT_EQ(*lower, *upper);
    EXPECT_EQ(lower->toString(), "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");
    EXPECT_EQ(upper->toLowerString(), "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");
}

TEST(Uuid, RejectsAnythingButTheCanonicalForm) {
    for (const char* bad : {"", "0a1b2c3d4e5f4a6b8c7d9e0f1a2b3c4d", "{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}",
                            "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4", "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4g",
                            "0a1b2c3d-4e5f4-a6b-8c7d-9e0f1a2b3c4d", " 0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4"}) {
        EXPECT_FALSE(Uuid::parse(bad).has_value()) << bad;
    }
}

TEST(Uuid, RandomIsVersionFourAndDistinct) {
    std::set<Uuid> seen;
    for (int i = 0; i < 200; ++i) {
        const Uuid u = Uuid::random();
        const std::string s = u.toString();
        EXPECT_EQ(s[14], '4');
        EXPECT_NE(std::string("89AB").find(s[19]), std::string::npos);
        seen.insert(u);
    }
    EXPECT_EQ(seen.size(), 200u);
    std::uint64_t n = 0;
    auto counter = [&] { return n++; };
    EXPECT_EQ(Uuid::random(counter).toString(), "00000000-0000-4000-8000-000000000001");
}

TEST(Uuid, OrdersAsItsCanonicalText) {
    const auto u = *Uuid::parse("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");
    EXPECT_EQ(u.halves(), (std::pair<std::uint64_t, std::uint64_t>{0x0A1B2C3D4E5F4A6Bu, 0x8C7D9E0F1A2B3C4Du}));
    // Pairs that differ only in a late byte, only in the first, and in a byte above 0x7F.
    const char* ascending[] = {"00000000-0000-0000-0000-000000000000", "00000000-0000-0000-0000-0000000000FF",
                               "00000000-0000-0000-0100-000000000000", "00000000-0000-0000-8000-000000000000",
                               "0F000000-0000-0000-0000-000000000000", "F0000000-0000-0000-0000-000000000000"};
    for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
        const auto a = *Uuid::parse(ascending[i]), b = *Uuid::parse(ascending[i + 1]);
        EXPECT_LT(a, b) << ascending[i];
        EXPECT_LT(a.toString(), b.toString());
        EXPECT_NE(a, b);
    }
}

TEST(Sha256, LowerCaseHexDigests) {
    EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}
