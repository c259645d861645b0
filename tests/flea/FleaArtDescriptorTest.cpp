#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "flea/FleaArtDescriptor.h"

using namespace tinkertent;

namespace {

FleaArtDescriptor stageHatDescriptor() {
    return {Uuid::random(), "", ColorTriple::black, ColorTriple::black, ColorTriple::yellow, std::nullopt, false, 1};
}

}  // namespace

TEST(ColorTriple, ConstructorsClamp) {
    EXPECT_EQ(ColorTriple::make(2, -1, 0.5), (ColorTriple{1, 0, 0.5}));
    EXPECT_EQ(ColorTriple::make({1.5, -0.2, 0.5, 9}, ColorTriple::white), (ColorTriple{1, 0, 0.5}));
    EXPECT_EQ(ColorTriple::make({0.3, 0.4}, ColorTriple::yellow), ColorTriple::yellow);
    EXPECT_EQ(ColorTriple::make({}, ColorTriple{7, 7, 7}), (ColorTriple{7, 7, 7}));  // the fallback is not clamped
    // Decoding takes the numbers as they are.
    EXPECT_EQ(decodeJson<ColorTriple>(R"({"r": 2, "g": 0.5, "b": -1})").valueOr({}), (ColorTriple{2, 0.5, -1}));
    EXPECT_FALSE(decodeJson<ColorTriple>(R"({"r": 1, "g": 1})").ok());
}

TEST(ColorTriple, HexColours) {
    const std::pair<const char*, std::optional<ColorTriple>> cases[] = {
        {"#fff", ColorTriple{1, 1, 1}},
        {"#ffcc00", ColorTriple{1, 0.8, 0}},
        {"FFCC00", ColorTriple{1, 0.8, 0}},
        {"#F0a", ColorTriple{1, 0, 170 / 255.0}},
        {"#000000", ColorTriple{0, 0, 0}},
        {"#ffcc0", std::nullopt},
        {"#ggg000", std::nullopt},
        {"##fff", std::nullopt},
        {"#", std::nullopt},
        {"", std::nullopt},
        {"#ffcc00ff", std::nullopt},
        {"#ff cc00", std::nullopt},
        {"#ffcc\u00e9", std::nullopt},  // six bytes, five characters
        // A sign before five digits reads the way an unsigned parser with a sign reads it.
        {"#+ffcc0", ColorTriple{15 / 255.0, 252 / 255.0, 192 / 255.0}},
        {"-00000", ColorTriple{0, 0, 0}},
        {"-0000f", std::nullopt},
        {"#+fc", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(ColorTriple::fromHex(text), expected) << text;
}

TEST(ResolveFleaArtFill, RolesAndHexReferences) {
    FleaArtDescriptor d = stageHatDescriptor();
    d.bodyColor = {0.1, 0.2, 0.3};
    d.headColor = {0.4, 0.5, 0.6};
    d.auraColor = {0.7, 0.8, 0.9};
    const std::pair<const char*, ColorTriple> cases[] = {
        {"body", {0.1, 0.2, 0.3}},
        {"head", {0.4, 0.5, 0.6}},
        {"signature", {0.7, 0.8, 0.9}},
        {"shadow", ColorTriple::black},
        {"accent", ColorTriple::neutralAccent},
        {"Body", ColorTriple::neutralAccent},
        {"", ColorTriple::neutralAccent},
        {"#ffcc00", {1, 0.8, 0}},
        {"#ffcc0", {0.55, 0.55, 0.58}},
        {"#ggg000", ColorTriple::neutralAccent},
        {"##fff", ColorTriple::neutralAccent},
        {"FFCC00", ColorTriple::neutralAccent},  // without "#" it is a role name, and no known one
    };
    for (const auto& [reference, expected] : cases) EXPECT_EQ(resolveFleaArtFill(reference, d), expected) << reference;
    // A hat on the stage draws its roles in fixed colours.
    const auto hat = stageHatDescriptor();
    EXPECT_EQ(resolveFleaArtFill("body", hat), (ColorTriple{0.06, 0.06, 0.07}));
    EXPECT_EQ(resolveFleaArtFill("head", hat), (ColorTriple{0.06, 0.06, 0.07}));
    EXPECT_EQ(resolveFleaArtFill("signature", hat), (ColorTriple{1, 0.85, 0}));
}

TEST(FleaArtDescriptor, EqualityAndHashCoverEveryField) {
    const auto a = stageHatDescriptor();
    auto b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<FleaArtDescriptor>{}(a), std::hash<FleaArtDescriptor>{}(b));
    b.fleaID = Uuid::random();
    EXPECT_NE(a, b);
    b = a;
    b.hat = FleaArtSpec::fallback().hatKinds[0];
    EXPECT_NE(a, b);
}
