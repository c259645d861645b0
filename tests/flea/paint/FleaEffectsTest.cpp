// The effects a custom flea earns from the nodes it unlocked in its own act's tree, and the hat kinds.
#include <gtest/gtest.h>

#include <limits>

#include "flea/paint/FleaEffects.h"

namespace tinkertent {
namespace {

using Node = ProgressionSpec::TechNode;

Node node(const char* id, const char* type, std::optional<std::string> value = std::nullopt,
          std::optional<std::vector<double>> rgb = std::nullopt) {
    Node n;
    n.id = id;
    n.effectType = type;
    n.effectValue = std::move(value);
    n.effectRGB = std::move(rgb);
    return n;
}

ProgressionSpec specWith(std::vector<Node> tree) {
    ProgressionSpec spec;
    spec.acts["cannon"].techTree = std::move(tree);
    spec.acts["juggling"].techTree = {node("j.sparkle", "sparkleTrail")};
    return spec;
}

CustomFlea fleaWith(std::vector<std::string> unlocked) {
    return CustomFlea{.name = "Rex", .discoveredAct = "cannon", .unlockedNodeIDs = std::move(unlocked)};
}

TEST(FleaEffects, OnlyUnlockedNodesOfTheFleasOwnActCount) {
    const ProgressionSpec spec = specWith({node("c.sparkle", "sparkleTrail"), node("c.gold", "goldAccents")});
    EXPECT_EQ(resolveEffects(fleaWith({}), &spec), FleaEffectFlags{});
    EXPECT_EQ(resolveEffects(fleaWith({"c.sparkle", "c.gold"}), nullptr), FleaEffectFlags{});
    EXPECT_EQ(resolveEffects(fleaWith({"j.sparkle"}), &spec), FleaEffectFlags{}) << "another act's node";
    const FleaEffectFlags both = resolveEffects(fleaWith({"c.gold", "c.sparkle"}), &spec);
    EXPECT_TRUE(both.hasSparkleTrail);
    EXPECT_TRUE(both.hasGoldAccents);
    CustomFlea stray = fleaWith({"c.gold"});
    stray.discoveredAct = "nowhere";
    EXPECT_EQ(resolveEffects(stray, &spec), FleaEffectFlags{});
}

TEST(FleaEffects, ScaleUpAddsFiniteNumbersOnlyAndStaysWithinItsBounds) {
    struct Case {
        std::vector<std::string> values;
        double multiplier;
    };
    const std::vector<Case> cases{
        {{"0.1", "0.25"}, 1.35},
        {{"0.1", " 0.2"}, 1.1},  // a leading space is unreadable
        {{"0.1", "big"}, 1.1},   // a word is unreadable
        {{"0.1", "nan"}, 1.1},   // not a finite number
        {{"inf"}, 1.0},
        {{"1e400"}, 1.0},  // out of range
        {{"+0.5"}, 1.5},
        {{"100"}, FleaEffectFlags::maxScaleMultiplier},
        {{"-5"}, FleaEffectFlags::minScaleMultiplier},
        {{"1e308", "1e308"}, FleaEffectFlags::maxScaleMultiplier},
    };
    for (const auto& c : cases) {
        std::vector<Node> tree;
        std::vector<std::string> ids;
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            ids.push_back("s" + std::to_string(i));
            tree.push_back(node(ids.back().c_str(), "scaleUp", c.values[i]));
        }
        const ProgressionSpec spec = specWith(tree);
        EXPECT_DOUBLE_EQ(resolveEffects(fleaWith(ids), &spec).scaleMultiplier, c.multiplier) << c.values.back();
    }
}

TEST(FleaEffects, TheLastTintAuraAndHatInTreeOrderWin) {
    const ProgressionSpec spec = specWith({node("t1", "colorTint", std::nullopt, std::vector<double>{1, 0, 0}),
                                           node("t2", "colorTint", std::nullopt, std::vector<double>{0, 1, 0}),
                                           node("t3", "colorTint", std::nullopt, std::vector<double>{0, 0}),
                                           node("a1", "auraGlow", std::nullopt, std::vector<double>{0.2, 0.3, 0.4, 9}),
                                           node("h1", "hat", "crown"), node("h2", "hat", "sombrero")});
    const FleaEffectFlags flags = resolveEffects(fleaWith({"t3", "t2", "t1", "a1", "h1"}), &spec);
    EXPECT_EQ(flags.tint, (Rgba{0, 1, 0, 1})) << "the two-number colour leaves the tint";
    EXPECT_EQ(flags.auraColor, (Rgba{0.2, 0.3, 0.4, 1}));
    EXPECT_EQ(flags.overrideHat, FleaHatKind::crown);
    EXPECT_FALSE(resolveEffects(fleaWith({"h1", "h2"}), &spec).overrideHat) << "an unknown hat clears the override";
    const ProgressionSpec bare = specWith({node("h", "hat", "none")});
    EXPECT_EQ(resolveEffects(fleaWith({"h"}), &bare).overrideHat, FleaHatKind::none);
}

TEST(FleaHatKind, RawValuesMatchExactly) {
    EXPECT_EQ(fleaHatKind("topHat"), FleaHatKind::topHat);
    EXPECT_FALSE(fleaHatKind("TopHat"));
    EXPECT_EQ(enumAllCases<FleaHatKind>().size(), 6u);
    EXPECT_EQ(enumAllCases<FleaHatKind>().front(), FleaHatKind::none);
    EXPECT_EQ(enumName(FleaHatKind::bandana), "bandana");
}

}  // namespace
}  // namespace tinkertent
