#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "flea/FleaLevels.h"
#include "flea/ProgressionSpec.h"
#include "flea/ShippedData.h"

using namespace tinkertent;
namespace fs = std::filesystem;

namespace {

ProgressionSpec read(const std::string& json) {
    JsonParser parser;
    auto root = parser.parse(json);
    EXPECT_TRUE(root.ok()) << json;
    return root ? ProgressionSpec::fromJson(*root) : ProgressionSpec{};
}

// One act "a" holding the given node, for the node rules.
ProgressionSpec::TechNode readNode(const std::string& node) {
    const auto spec = read(R"({"acts":{"a":{"techTree":[)" + node + "]}}}");
    EXPECT_EQ(spec.acts.count("a"), 1u);
    if (!spec.acts.count("a") || spec.acts.at("a").techTree.size() != 1) return {};
    return spec.acts.at("a").techTree[0];
}

// A temporary folder with files of given contents; puts the built-in level table back at the end.
class ProgressionFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("tt-progression-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path write(const std::string& name, const std::string& contents) {
        std::ofstream(dir_ / name, std::ios::binary) << contents;
        return dir_ / name;
    }
    fs::path dir_;
};

}  // namespace

TEST(ProgressionSpec, ReadsEveryKey) {
    const auto spec = read(R"({
      "levels": {"thresholds": [0, 10, 30]},
      "bodyPalette": [{"name": "Gold", "bodyRGB": [0.6, 0.5, 0.1], "headRGB": [0.9, 0.7, 0.2], "auraRGB": [1, 1, 1]}],
      "hatKinds": [{"id": "crown", "label": "Crown", "primitives": []}],
      "propKinds": ["apple", "pie"],
      "stageProps": [], "art": {},
      "acts": {"juggling": {
        "callingName": "The Juggler", "emoji": "🤹",
        "techTree": [
          {"id": "j.one", "title": "One", "description": "d", "cost": 15, "tier": 1, "prerequisites": []},
          {"id": "j.two", "title": "Two", "description": "e", "cost": 80, "tier": 2, "branch": "flow",
           "prerequisites": ["j.one"], "effect": {"type": "colorTint", "value": "x", "rgb": [0.1, 0.2, 0.3]}}],
        "actions": [{"id": "toss", "emoji": "⚾", "label": "Toss", "reaction": "Caught!", "windsUp": true}],
        "signatureAction": {"id": "cascade", "emoji": "🌈", "label": "Cascade", "reaction": "Wow", "windsUp": false}}}
    })");
    EXPECT_EQ(spec.levelThresholds, (std::vector<std::int64_t>{0, 10, 30}));
    EXPECT_EQ(spec.bodyPalette, (std::vector<ProgressionSpec::BodyColor>{{"Gold", {0.6, 0.5, 0.1}, {0.9, 0.7, 0.2}}}));
    EXPECT_EQ(spec.hatKinds, (std::vector<ProgressionSpec::HatKind>{{"crown", "Crown"}}));
    EXPECT_EQ(spec.propKinds, (std::vector<std::string>{"apple", "pie"}));
    ASSERT_EQ(spec.acts.size(), 1u);
    const auto& act = spec.acts.at("juggling");
    EXPECT_EQ(act.callingName, "The Juggler");
    EXPECT_EQ(act.emoji, "🤹");
    ASSERT_EQ(act.techTree.size(), 2u);
    EXPECT_EQ(act.techTree[0],
              (ProgressionSpec::TechNode{"j.one", "One", "d", 15, 1, std::nullopt, {}, "none", {}, {}}));
    EXPECT_EQ(
        act.techTree[1],
        (ProgressionSpec::TechNode{
            "j.two", "Two", "e", 80, 2, "flow", {"j.one"}, "colorTint", "x", std::vector<double>{0.1, 0.2, 0.3}}));
    EXPECT_EQ(act.actions, (std::vector<ProgressionSpec::Action>{{"toss", "⚾", "Toss", "Caught!", true}}));
    EXPECT_EQ(act.signatureAction, (ProgressionSpec::Action{"cascade", "🌈", "Cascade", "Wow", false}));
}

TEST(ProgressionSpec, MissingOrMistypedKeysTakeTheirDefaults) {
    const auto spec = read(R"({
      "bodyPalette": [{"name": "Only a name"}, {"bodyRGB": [0.5, 0.5], "headRGB": "red"}],
      "hatKinds": [{}, {"id": 7, "label": "Seven"}],
      "acts": {"tightrope": {"callingName": 3, "techTree": "none", "actions": [{}], "signatureAction": {}},
               "cannon": {"signatureAction": []}}
    })");
    EXPECT_EQ(spec.bodyPalette,
              (std::vector<ProgressionSpec::BodyColor>{{"Only a name", {0.18, 0.09, 0.06}, {0.29, 0.19, 0.13}},
                                                       {"", {0.5, 0.5}, {0.29, 0.19, 0.13}}}));  // a short list is kept
    EXPECT_EQ(spec.hatKinds, (std::vector<ProgressionSpec::HatKind>{{"none", ""}, {"none", "Seven"}}));
    const auto& rope = spec.acts.at("tightrope");
    EXPECT_EQ(rope.callingName, "tightrope");
    EXPECT_EQ(rope.emoji, "\U0001F3AA");
    EXPECT_TRUE(rope.techTree.empty());
    EXPECT_EQ(rope.actions, (std::vector<ProgressionSpec::Action>{{"", "", "", "", false}}));
    EXPECT_EQ(rope.signatureAction, (ProgressionSpec::Action{"", "\u2B50", "", "", true}));
    EXPECT_EQ(spec.acts.at("cannon").signatureAction, std::nullopt);
    EXPECT_TRUE(spec.levelThresholds.empty());
}

TEST(ProgressionSpec, OneWrongElementSpoilsTheWholeList) {
    const auto spec = read(R"({
      "bodyPalette": [{"name": "A"}, 5], "hatKinds": [{"id": "crown"}, "topHat"], "propKinds": ["apple", 1],
      "levels": {"thresholds": [0, 1.5]}
    })");
    EXPECT_TRUE(spec.bodyPalette.empty());
    EXPECT_TRUE(spec.hatKinds.empty());
    EXPECT_TRUE(spec.propKinds.empty());
    EXPECT_TRUE(spec.levelThresholds.empty());
    // One act that is not an object leaves no acts at all.
    EXPECT_TRUE(read(R"({"acts": {"tightrope": {}, "cannon": "boom"}})").acts.empty());
    EXPECT_EQ(read(R"({"acts": {"tightrope": {}, "cannon": {}}})").acts.size(), 2u);
}

TEST(ProgressionSpec, TechNodeTypeRules) {
    EXPECT_EQ(readNode(R"({"cost": 2.5})").cost, 0);
    EXPECT_EQ(readNode(R"({"cost": 40.0, "tier": 3})").cost, 40);
    EXPECT_EQ(readNode("{}").tier, 1);
    EXPECT_EQ(readNode(R"({"tier": "2"})").tier, 1);
    EXPECT_TRUE(readNode(R"({"prerequisites": ["a", 1]})").prerequisites.empty());
    EXPECT_EQ(readNode(R"({"branch": 1})").branch, std::nullopt);
    // A number given without quotes is no effect value; the same number as text is.
    EXPECT_EQ(readNode(R"({"effect": {"type": "scaleUp", "value": 0.1}})").effectValue, std::nullopt);
    EXPECT_EQ(readNode(R"({"effect": {"type": "scaleUp", "value": "0.1"}})").effectValue, "0.1");
    const auto noEffect = readNode(R"({"effect": "sparkleTrail"})");
    EXPECT_EQ(noEffect.effectType, "none");
    EXPECT_EQ(noEffect.effectRGB, std::nullopt);
    EXPECT_EQ(readNode(R"({"effect": {"type": "auraGlow", "rgb": [1, "0", 1]}})").effectRGB, std::nullopt);
    EXPECT_EQ(readNode(R"({"effect": {"type": "auraGlow", "rgb": [1, 0]}})").effectRGB, (std::vector<double>{1, 0}));
}

TEST(ProgressionSpec, TopLevelThatIsNoObjectGivesNoData) {
    EXPECT_EQ(read(R"([{"bodyPalette": []}])"), ProgressionSpec{});
    EXPECT_EQ(read("42"), ProgressionSpec{});
    EXPECT_EQ(read("{}"), ProgressionSpec{});
}

TEST_F(ProgressionFiles, ThresholdsFromTheFileAreTheLevelTableOfThatData) {
    const auto spec = loadProgressionSpec(write("p.json", R"({"levels": {"thresholds": [0, 10, 30]}})"));
    EXPECT_EQ(spec.levelThresholds, (std::vector<std::int64_t>{0, 10, 30}));
    EXPECT_EQ(spec.levelTable(), (std::vector<std::int64_t>{0, 10, 30}));
    EXPECT_EQ(FleaLevels::level(10, spec.levelTable()), 2);
    EXPECT_EQ(FleaLevels::level(10), 1);  // loading changed nothing elsewhere
    // An empty list is a table too; a list with a fraction leaves the built-in one.
    const auto empty = loadProgressionSpec(write("empty.json", R"({"levels": {"thresholds": []}})"));
    EXPECT_TRUE(empty.levelTable().empty());
    const auto fraction = loadProgressionSpec(write("frac.json", R"({"levels": {"thresholds": [0, 1.5]}})"));
    EXPECT_TRUE(fraction.levelThresholds.empty());
    EXPECT_EQ(fraction.levelTable(), FleaLevels::builtInThresholds());
    EXPECT_EQ(ProgressionSpec{}.levelTable(), FleaLevels::builtInThresholds());
}

TEST_F(ProgressionFiles, AByteOrderMarkAndIntegersBeyond64BitsAreRead) {
    // Read as Foundation's parser reads them: the mark is skipped, such an integer is a number
    // (no integer, so a cost of 2^70 takes its default).
    const auto spec = loadProgressionSpec(write("p.json",
                                                "\xEF\xBB\xBF"
                                                R"({
      "levels": {"thresholds": [0, 10, 30]}, "seed": 123456789012345678901234567890,
      "bodyPalette": [{"name": "Huge", "bodyRGB": [1180591620717411303424, 0.5, -18446744073709551617]}],
      "acts": {"a": {"techTree": [{"id": "n", "cost": 1180591620717411303424, "tier": 2}]}}})"));
    EXPECT_EQ(spec.levelThresholds, (std::vector<std::int64_t>{0, 10, 30}));
    ASSERT_EQ(spec.bodyPalette.size(), 1u);
    EXPECT_EQ(spec.bodyPalette[0].bodyRGB, (std::vector<double>{0x1p70, 0.5, -18446744073709551617.0}));
    ASSERT_EQ(spec.acts.at("a").techTree.size(), 1u);
    EXPECT_EQ(spec.acts.at("a").techTree[0].cost, 0);
    EXPECT_EQ(spec.acts.at("a").techTree[0].tier, 2);
}

TEST_F(ProgressionFiles, UnreadableOrBrokenFilesGiveNoData) {
    const fs::path files[] = {
        dir_ / "missing.json",
        dir_,  // a folder reads as nothing
        write("broken.json", R"({"levels": {"thresholds": [0, 10]}, "propKinds": ["apple")"),
        write("array.json", R"([{"levels": {"thresholds": [0, 10]}}])"),
    };
    for (const auto& file : files) {
        EXPECT_EQ(loadProgressionSpec(file), ProgressionSpec{}) << file;
    }
}

// The build tree keeps the file beside the program; an installed tree under any prefix keeps it in
// share/tinkertent beside bin.
TEST_F(ProgressionFiles, TheDataIsFoundBesideTheProgramOrInItsShareFolder) {
    const fs::path bin = dir_ / "prefix" / "bin";
    const fs::path share = dir_ / "prefix" / "share" / "tinkertent";
    fs::create_directories(bin);
    fs::create_directories(share);
    EXPECT_EQ(shippedDataFileFor(bin), std::nullopt);
    fs::create_directories(share / kShippedDataName);  // a folder is no data file
    EXPECT_EQ(shippedDataFileFor(bin), std::nullopt);
    fs::remove(share / kShippedDataName);
    std::ofstream(share / kShippedDataName) << "{}";
    EXPECT_EQ(shippedDataFileFor(bin), share / kShippedDataName);
    std::ofstream(bin / kShippedDataName) << "{}";
    EXPECT_EQ(shippedDataFileFor(bin), bin / kShippedDataName);
}

TEST_F(ProgressionFiles, TheWorkingDirectoryPlaysNoPart) {
    // A data file in a "shared" folder of the working directory is never read: only the copy
    // beside the program counts.
    fs::create_directories(dir_ / "shared");
    std::ofstream(dir_ / "shared" / "flea_progression.json") << R"({"propKinds": ["planted"]})";
    const fs::path before = fs::current_path();
    fs::current_path(dir_);
    const auto spec = loadProgressionSpec();
    fs::current_path(before);
    EXPECT_NE(spec.propKinds, (std::vector<std::string>{"planted"}));
    EXPECT_EQ(spec, loadProgressionSpec(fs::path(TT_RESOURCES_DIR) / "flea_progression.json"));
}
