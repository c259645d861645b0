// The data file shipped with the program must load whole through both readers, so that a broken
// edit of it fails here rather than silently falling back at run time.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "flea/FleaArtResolver.h"
#include "flea/FleaLevels.h"
#include "flea/ProgressionSpec.h"

using namespace tinkertent;
namespace fs = std::filesystem;

namespace {

const fs::path kShipped = fs::path(TT_RESOURCES_DIR) / "flea_progression.json";

// The hat kinds the stage knows and the kinds a click tosses.
const std::set<std::string> kHatKinds{"none", "topHat", "crown", "bowler", "propeller", "bandana"};
const std::set<std::string> kTossable{"apple",  "balloon",   "cake",   "trophy", "ball", "bigHeart",
                                      "flower", "musicNote", "banana", "fish",   "pie",  "rubberDuck"};
const std::set<std::string> kEffects{"none", "sparkleTrail", "goldAccents", "scaleUp", "colorTint", "auraGlow", "hat"};
const std::set<std::string> kRoles{"body", "head", "signature", "shadow", "accent"};

class ShippedProgressionData : public ::testing::Test {};

}  // namespace

TEST_F(ShippedProgressionData, EveryActHasACompleteTechTree) {
    const auto spec = loadProgressionSpec(kShipped);
    std::set<std::string> keys;
    for (const auto& [key, act] : spec.acts) keys.insert(key);
    EXPECT_EQ(keys, (std::set<std::string>{"tightrope", "trapeze", "cannon", "strongman", "unicycle", "juggling",
                                           "firebreather", "motorcycle"}));
    std::set<std::string> tier3;
    for (const auto& [key, act] : spec.acts) {
        SCOPED_TRACE(key);
        EXPECT_NE(act.callingName, key);
        EXPECT_FALSE(act.emoji.empty());
        EXPECT_GE(act.actions.size(), 2u);
        for (const auto& a : act.actions)
            EXPECT_FALSE(a.id.empty() || a.emoji.empty() || a.label.empty() || a.reaction.empty());
        ASSERT_TRUE(act.signatureAction.has_value());
        EXPECT_FALSE(act.signatureAction->label.empty());

        std::map<std::string, const ProgressionSpec::TechNode*> nodes;
        std::set<std::string> branches;
        for (const auto& n : act.techTree) {
            SCOPED_TRACE(n.id);
            EXPECT_TRUE(nodes.emplace(n.id, &n).second) << "duplicate id";
            EXPECT_FALSE(n.title.empty() || n.description.empty());
            EXPECT_GT(n.cost, 0);
            EXPECT_TRUE(n.tier >= 1 && n.tier <= 3);
            EXPECT_EQ(n.branch.has_value(), n.tier >= 2);
            if (n.branch) branches.insert(*n.branch);
            if (n.tier == 3) tier3.insert(n.id);
            for (const auto& pre : n.prerequisites) {
                // Prerequisites come earlier in the same tree, no higher in tier, on the same branch or before the
                // split.
                ASSERT_TRUE(nodes.count(pre)) << pre;
                const auto* p = nodes.at(pre);
                EXPECT_LE(p->tier, n.tier);
                EXPECT_TRUE(!p->branch || p->branch == n.branch);
            }
            EXPECT_TRUE(kEffects.count(n.effectType)) << n.effectType;
            if (n.effectType == "scaleUp") {
                ASSERT_TRUE(n.effectValue.has_value());
                char* end = nullptr;
                const double v = std::strtod(n.effectValue->c_str(), &end);
                EXPECT_TRUE(*end == '\0' && v > 0 && v < 0.5) << *n.effectValue;
            }
            if (n.effectType == "colorTint" || n.effectType == "auraGlow") {
                ASSERT_TRUE(n.effectRGB.has_value());
                EXPECT_EQ(n.effectRGB->size(), 3u);
            }
            if (n.effectType == "hat") {
                ASSERT_TRUE(n.effectValue.has_value());
                EXPECT_TRUE(kHatKinds.count(*n.effectValue)) << *n.effectValue;
            }
        }
        EXPECT_EQ(branches.size(), 2u);
    }
    EXPECT_EQ(tier3,
              std::set<std::string>(FleaArtResolver::tier3NodeIDs().begin(), FleaArtResolver::tier3NodeIDs().end()));
}

TEST_F(ShippedProgressionData, PaletteHatsPropsAndLevels) {
    const auto spec = loadProgressionSpec(kShipped);
    ASSERT_GE(spec.bodyPalette.size(), 8u);
    for (const auto& c : spec.bodyPalette) {
        EXPECT_FALSE(c.name.empty());
        EXPECT_EQ(c.bodyRGB.size(), 3u);
        EXPECT_EQ(c.headRGB.size(), 3u);
    }
    std::set<std::string> hats;
    for (const auto& h : spec.hatKinds) hats.insert(h.id);
    EXPECT_EQ(hats, kHatKinds);
    EXPECT_EQ(std::set<std::string>(spec.propKinds.begin(), spec.propKinds.end()), kTossable);
    // The file gives the level table, ascending from 0.
    EXPECT_EQ(spec.levelTable(), spec.levelThresholds);
    ASSERT_FALSE(spec.levelThresholds.empty());
    EXPECT_EQ(spec.levelThresholds.front(), 0);
    EXPECT_TRUE(std::is_sorted(spec.levelThresholds.begin(), spec.levelThresholds.end()));
}

TEST_F(ShippedProgressionData, ArtDecodesWithEveryHatAndPropDrawn) {
    std::ifstream in(kShipped, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto art = FleaArtSpec::decode(text);
    ASSERT_TRUE(art.ok()) << art.error().message;
    EXPECT_GE(art->artSchemaVersion, 1);
    EXPECT_EQ(art->bodyPalette.size(), loadProgressionSpec(kShipped).bodyPalette.size());
    for (const auto& id : kHatKinds) {
        const auto hat = art->hat(id);
        ASSERT_TRUE(hat.has_value()) << id;
        EXPECT_EQ(hat->primitives && !hat->primitives->empty(), id != "none") << id;
    }
    std::set<std::string> props;
    for (const auto& p : art->stageProps) {
        EXPECT_TRUE(props.insert(p.id).second) << p.id;
        EXPECT_FALSE(p.primitives.empty()) << p.id;
    }
    EXPECT_EQ(props, kTossable);
    // Every colour reference names a role or is a well-formed hex colour, so nothing falls back to grey by accident.
    const auto checkReference = [](const std::optional<std::string>& ref) {
        if (!ref) return;
        if (ref->starts_with('#')) {
            EXPECT_TRUE(ColorTriple::fromHex(*ref).has_value()) << *ref;
        } else {
            EXPECT_TRUE(kRoles.count(*ref)) << *ref;
        }
    };
    const auto checkAll = [&](const std::vector<FleaArtSpec::Primitive>& primitives) {
        for (const auto& p : primitives) {
            EXPECT_TRUE(p.fill || p.stroke);
            checkReference(p.fill);
            checkReference(p.stroke);
        }
    };
    for (const auto& h : art->hatKinds) checkAll(h.primitives.value_or(std::vector<FleaArtSpec::Primitive>{}));
    for (const auto& p : art->stageProps) checkAll(p.primitives);
}

TEST_F(ShippedProgressionData, IsFoundBesideTheProgram) {
    // The build copies the file next to every program; the loaders look only there.
    EXPECT_EQ(loadProgressionSpec(), loadProgressionSpec(kShipped));
    EXPECT_EQ(FleaArtSpec::loadBundled(), FleaArtSpec::loadBundled(kShipped));
}
