#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

#include "flea/FleaArtResolver.h"

using namespace tinkertent;

namespace {

FleaArtResolver::Inputs inputs(std::int64_t bodyColorIndex, std::string hatID = "none",
                               std::vector<std::string> nodes = {}, std::optional<std::int64_t> artVersion = {}) {
    return {Uuid::random(), "Pip", bodyColorIndex, std::move(hatID), std::move(nodes), artVersion};
}

// A record that knows its flea, resolved without building inputs by hand.
struct KnownFlea {
    FleaArtResolver::Inputs known;
    FleaArtResolver::Inputs artInputs() const { return known; }
};
static_assert(FleaArtInputProviding<KnownFlea>);
static_assert(!FleaArtInputProviding<FleaArtResolver::Inputs>);

}  // namespace

TEST(FleaArtResolver, ResolvesWithTheBuiltInArt) {
    const auto& spec = FleaArtSpec::fallback();
    const auto in = inputs(2);
    const auto d = FleaArtResolver::resolve(in, spec);
    EXPECT_EQ(d.fleaID, in.fleaID);
    EXPECT_EQ(d.name, "Pip");
    EXPECT_EQ(d.bodyColor, (ColorTriple{0.68, 0.5, 0.12}));
    EXPECT_EQ(d.headColor, (ColorTriple{0.88, 0.72, 0.25}));
    EXPECT_EQ(d.auraColor, (ColorTriple{1.0, 0.92, 0.4}));
    EXPECT_EQ(d.hat, spec.hatKinds[0]);
    EXPECT_FALSE(d.hasSignature);
    EXPECT_EQ(d.artVersion, 1);
    // Indices are clamped into the palette.
    EXPECT_EQ(FleaArtResolver::resolve(inputs(99), spec).bodyColor, (ColorTriple{0.42, 0.28, 0.65}));
    EXPECT_EQ(FleaArtResolver::resolve(inputs(-3), spec).bodyColor, (ColorTriple{0.18, 0.09, 0.06}));
    EXPECT_EQ(FleaArtResolver::resolve(inputs(0, "topHat"), spec).hat, std::nullopt);
    // The version the flea was made with wins over the art data's.
    EXPECT_EQ(FleaArtResolver::resolve(inputs(0, "none", {}, 3), spec).artVersion, 3);
    // A record that provides its inputs resolves the same.
    const KnownFlea flea{in};
    EXPECT_EQ(FleaArtResolver::resolve(flea, spec), d);
}

TEST(FleaArtResolver, ColoursClampAndFallBack) {
    FleaArtSpec spec = FleaArtSpec::fallback();
    spec.bodyPalette = {{"Odd", {1.2, -0.5, 0.3}, {0.5, 0.5}, std::nullopt, std::nullopt}};
    spec.art.signatureHalo.rgb = {0.2, 0.4, 0.6, 0.8};
    auto d = FleaArtResolver::resolve(inputs(0), spec);
    EXPECT_EQ(d.bodyColor, (ColorTriple{1, 0, 0.3}));
    EXPECT_EQ(d.headColor, ColorTriple::black);            // two numbers are too few
    EXPECT_EQ(d.auraColor, (ColorTriple{0.2, 0.4, 0.6}));  // no aura of its own: the halo's
    spec.art.signatureHalo.rgb = {0.2, 0.4};
    EXPECT_EQ(FleaArtResolver::resolve(inputs(0), spec).auraColor, ColorTriple::yellow);
    spec.bodyPalette.clear();  // an empty palette still resolves
    EXPECT_EQ(FleaArtResolver::resolve(inputs(5), spec).bodyColor, (ColorTriple{0.18, 0.09, 0.06}));
}

TEST(FleaArtResolver, SignatureFromTierThreeNodes) {
    const auto& spec = FleaArtSpec::fallback();
    const auto& ids = FleaArtResolver::tier3NodeIDs();
    EXPECT_EQ(ids, (std::unordered_set<std::string>{"t.wireSwan", "t.wireDaredevil", "z.skyDancer", "z.skyThunder",
                                                    "c.madBomber", "c.sharpshot", "s.titan", "s.sage", "u.ghost",
                                                    "u.storm", "j.chaos", "j.flowMaster", "b.phoenix", "b.dragonBorn",
                                                    "m.doomLoop", "m.paperHero"}));
    EXPECT_TRUE(FleaArtResolver::resolve(inputs(0, "none", {"t.steadyFeet", "s.sage"}), spec).hasSignature);
    EXPECT_FALSE(FleaArtResolver::resolve(inputs(0, "none", {"S.sage"}), spec).hasSignature);
    EXPECT_FALSE(FleaArtResolver::resolve(inputs(0, "none", {"t.steadyFeet"}), spec).hasSignature);
    EXPECT_FALSE(FleaArtResolver::resolve(inputs(0), spec).hasSignature);
}

TEST(FleaArtResolver, InputsCompareAndHashOverEveryField) {
    const auto a = inputs(1, "crown", {"a", "b"}, 2);
    auto b = a;
    EXPECT_EQ(std::hash<FleaArtResolver::Inputs>{}(a), std::hash<FleaArtResolver::Inputs>{}(b));
    b.unlockedNodeIDs = {"b", "a"};
    EXPECT_NE(a, b);
    b = a;
    b.artVersion.reset();
    EXPECT_NE(a, b);
}
