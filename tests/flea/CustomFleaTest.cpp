#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>

#include "flea/CustomFlea.h"
#include "flea/FleaLevels.h"
#include "flea/FleaVoiceDefaults.h"
#include "platform/foundation/JsonWriter.h"
#include "platform/foundation/Text.h"
#include "support/TempPreferences.h"

using namespace tinkertent;

namespace {

std::string repeat(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

class CustomFleaTest : public ::testing::Test {
protected:
    CustomFlea make(CustomFlea::Init init) { return CustomFlea::make(std::move(init), *prefs, clock); }
    static CustomFlea::Init basics() {
        return {.name = "Pip", .bodyColorIndex = 1, .hatKind = "crown", .discoveredAct = "cannon"};
    }
    Result<CustomFlea> decode(std::string_view json) {
        return decodeJson(json, [this](JsonValue v) { return CustomFlea::fromJson(v, *prefs, clock); });
    }

    tinkertent::testsupport::TempPreferences prefs;
    ManualClock clock{Date::fromReference(757382400)};
};

const Uuid kId = *Uuid::parse("3F2504E0-4F89-41D3-9A0C-0305E82C3301");

}  // namespace

TEST_F(CustomFleaTest, AmbitionIsTrimmedCutByCharactersAndEmptyBecomesNone) {
    const std::pair<std::optional<std::string>, std::optional<std::string>> cases[] = {
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {" \n\t \r\n", std::nullopt},
        {"\u3000Be the star\u2028", "Be the star"},  // ideographic space, line separator
        {"  inner  spaces \n", "inner  spaces"},
        {"  " + repeat("a", 100) + "  ", repeat("a", 80)},  // trimmed first, then cut
        {repeat("a", 80), repeat("a", 80)},
        {repeat("👩‍👩‍👧", 100), repeat("👩‍👩‍👧", 80)},  // one family is one character
        {repeat("🇫🇷", 81), repeat("🇫🇷", 80)},
        {repeat("e\u0301", 90), repeat("e\u0301", 80)},  // base letter with its accent
    };
    for (const auto& [given, stored] : cases) {
        auto init = basics();
        init.ambition = given;
        const auto flea = make(init);
        EXPECT_EQ(flea.ambition, stored) << given.value_or("(none)");
        EXPECT_EQ(flea.normalizedAmbition(), stored);
    }
}

TEST_F(CustomFleaTest, SuperstitionsAreTrimmedCutAndEmptiesNeverTakeAPlace) {
    using List = std::vector<std::string>;
    const std::pair<List, List> cases[] = {
        {{"  ", "black cats", "", " ladders ", "mirrors", "salt"}, {"black cats", "ladders", "mirrors"}},
        {{repeat("x", 60)}, {repeat("x", 48)}},
        {{"  " + repeat("y", 48) + "\n"}, {repeat("y", 48)}},
        {{repeat("🐈‍⬛", 50)}, {repeat("🐈‍⬛", 48)}},
        {{" \n", "\t", "\u00A0"}, {}},
        {{}, {}},
    };
    for (const auto& [given, stored] : cases) {
        auto init = basics();
        init.superstitions = given;
        EXPECT_EQ(make(init).superstitions, stored);
    }
}

TEST_F(CustomFleaTest, TraitsKeepTheFirstThreeUntrimmedAndVoiceValuesAreClamped) {
    auto init = basics();
    init.customTraits = {" ambition_curious", "social_duet", "unknown_trait", "social_crowd"};
    EXPECT_EQ(make(init).customTraits, (std::vector<std::string>{" ambition_curious", "social_duet", "unknown_trait"}));

    struct Voice {
        double pitch, tempo, texture;
    };
    const std::pair<Voice, Voice> cases[] = {
        {{9, 2, 1.7}, {7, 1.38, 1}},
        {{-12, 0.5, -0.3}, {-7, 0.72, 0}},
        {{7, 0.72, 0}, {7, 0.72, 0}},
        {{-3.5, 1.05, 0.25}, {-3.5, 1.05, 0.25}},
    };
    for (const auto& [given, stored] : cases) {
        init.voicePitchSemitones = given.pitch;
        init.voiceTempo = given.tempo;
        init.voiceTexture = given.texture;
        const auto flea = make(init);
        EXPECT_EQ(flea.voicePitchSemitones, stored.pitch);
        EXPECT_EQ(flea.voiceTempo, stored.tempo);
        EXPECT_EQ(flea.voiceTexture, stored.texture);
    }
}

TEST_F(CustomFleaTest, LeftOutValuesComeFromTheStoredVoiceDefaultsAndTheClock) {
    const auto plain = make(basics());
    EXPECT_EQ(plain.voiceStyleRaw, "earnest");
    EXPECT_EQ(plain.voicePitchSemitones, 0);
    EXPECT_EQ(plain.voiceTempo, 1);
    EXPECT_EQ(plain.voiceTexture, 1);
    EXPECT_EQ(plain.createdAt, clock.now());
    EXPECT_EQ(plain.xp, 0);
    EXPECT_NE(plain.id, make(basics()).id);

    FleaVoiceDefaults::setStyle(*prefs, FleaVoiceStyle::lyrical);
    FleaVoiceDefaults::setPitch(*prefs, 3);
    FleaVoiceDefaults::setTempo(*prefs, 1.2);
    FleaVoiceDefaults::setTexture(*prefs, 0.4);
    const auto voiced = make(basics());
    EXPECT_EQ(voiced.voiceStyleRaw, "lyrical");
    EXPECT_EQ(voiced.voicePitchSemitones, 3);
    EXPECT_EQ(voiced.voiceTempo, 1.2);
    EXPECT_EQ(voiced.voiceTexture, 0.4);

    auto init = basics();
    init.voiceStyleRaw = "Whisper";  // kept as written
    init.voicePitchSemitones = -1;
    const auto own = make(init);
    EXPECT_EQ(own.voiceStyleRaw, "Whisper");
    EXPECT_EQ(own.voiceStyle(), FleaVoiceStyle::earnest);
    EXPECT_EQ(own.voicePitchSemitones, -1);
    EXPECT_EQ(own.voiceTempo, 1.2);
}

TEST_F(CustomFleaTest, WritesEveryKeyInFieldOrderWithReferenceSecondsAndUpperCaseId) {
    auto flea = make({
        .id = kId,
        .name = "Pip/Zing",
        .bodyColorIndex = 2,
        .hatKind = "topHat",
        .discoveredAct = "cannon",
        .createdAt = Date::fromReference(757382400.25),
        .customTraits = {"ambition_curious", "social_duet"},
        .voiceStyleRaw = "lyrical",
        .voicePitchSemitones = -2.5,
        .voiceTempo = 1.2,
        .voiceTexture = 0.4,
        .ambition = "Fly higher",
        .superstitions = {"black cats"},
        .xp = -42,
        .unlockedNodeIDs = {"n1", "n1"},
    });
    EXPECT_EQ(writeJson(flea.toJson()).valueOr("?"),
              R"({"id":"3F2504E0-4F89-41D3-9A0C-0305E82C3301","name":"Pip\/Zing","bodyColorIndex":2,)"
              R"("hatKind":"topHat","discoveredAct":"cannon","createdAt":757382400.25,)"
              R"("customTraits":["ambition_curious","social_duet"],"voiceStyleRaw":"lyrical",)"
              R"("voicePitchSemitones":-2.5,"voiceTempo":1.2,"voiceTexture":0.4,"ambition":"Fly higher",)"
              R"("superstitions":["black cats"],"xp":-42,"unlockedNodeIDs":["n1","n1"]})");

    // Absent voice style and ambition leave their keys out; reading back fills the style in.
    flea.voiceStyleRaw.reset();
    flea.ambition.reset();
    flea.customTraits.clear();
    flea.createdAt = Date::fromReference(0);
    flea.voiceTempo = 1;
    const auto text = writeJson(flea.toJson()).valueOr("?");
    EXPECT_EQ(text, R"({"id":"3F2504E0-4F89-41D3-9A0C-0305E82C3301","name":"Pip\/Zing","bodyColorIndex":2,)"
                    R"("hatKind":"topHat","discoveredAct":"cannon","createdAt":0,"customTraits":[],)"
                    R"("voicePitchSemitones":-2.5,"voiceTempo":1,"voiceTexture":0.4,)"
                    R"("superstitions":["black cats"],"xp":-42,"unlockedNodeIDs":["n1","n1"]})");
    FleaVoiceDefaults::setStyle(*prefs, FleaVoiceStyle::deadpan);
    auto back = decode(text);
    ASSERT_TRUE(back.ok()) << back.error().message;
    EXPECT_EQ(back->voiceStyleRaw, "deadpan");
    back->voiceStyleRaw.reset();
    EXPECT_EQ(*back, flea);
}

TEST_F(CustomFleaTest, DecodingFillsDefaultsAndNormalises) {
    FleaVoiceDefaults::setStyle(*prefs, FleaVoiceStyle::terse);
    FleaVoiceDefaults::setPitch(*prefs, 3);  // not used for missing numbers in JSON
    const std::string minimal = R"({"name":"Dot","bodyColorIndex":0,"hatKind":"none","discoveredAct":"juggling"})";
    const auto a = decode(minimal);
    const auto b = decode(minimal);
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_NE(a->id, b->id);  // a fresh id at every read until the roster is saved
    EXPECT_EQ(a->name, "Dot");
    EXPECT_EQ(a->createdAt, clock.now());
    EXPECT_TRUE(a->customTraits.empty() && a->superstitions.empty() && a->unlockedNodeIDs.empty());
    EXPECT_EQ(a->voiceStyleRaw, "terse");
    EXPECT_EQ(a->voicePitchSemitones, 0);
    EXPECT_EQ(a->voiceTempo, 1);
    EXPECT_EQ(a->voiceTexture, 1);
    EXPECT_EQ(a->ambition, std::nullopt);
    EXPECT_EQ(a->xp, 0);

    const auto messy = decode(R"({"id":"3f2504e0-4f89-41d3-9a0c-0305e82c3301","name":"Rex","bodyColorIndex":-4,
        "hatKind":"x","discoveredAct":"y","createdAt":12.5,"customTraits":["a","b","c","d","e"],
        "voiceStyleRaw":null,"voicePitchSemitones":-30,"voiceTempo":2,"voiceTexture":null,"ambition":"  \n",
        "superstitions":["", " salt ", "   "],"xp":9007199254740993,"unlockedNodeIDs":null,"extra":{"k":[1]}})");
    ASSERT_TRUE(messy.ok()) << messy.error().message;
    EXPECT_EQ(messy->id, kId);
    EXPECT_EQ(messy->bodyColorIndex, -4);
    EXPECT_EQ(messy->createdAt, Date::fromReference(12.5));
    EXPECT_EQ(messy->customTraits, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(messy->voiceStyleRaw, "terse");
    EXPECT_EQ(messy->voicePitchSemitones, -7);
    EXPECT_EQ(messy->voiceTempo, 1.38);
    EXPECT_EQ(messy->voiceTexture, 1);
    EXPECT_EQ(messy->ambition, std::nullopt);
    EXPECT_EQ(messy->superstitions, (std::vector<std::string>{"salt"}));
    EXPECT_EQ(messy->xp, 9007199254740993);
    EXPECT_TRUE(messy->unlockedNodeIDs.empty());
}

TEST_F(CustomFleaTest, DecodingFailsOnMissingRequiredKeysWrongTypesAndBadIds) {
    const std::string base = R"("name":"Dot","bodyColorIndex":0,"hatKind":"none","discoveredAct":"juggling")";
    const std::string cases[] = {
        R"({"bodyColorIndex":0,"hatKind":"none","discoveredAct":"juggling"})",
        R"({"name":null,"bodyColorIndex":0,"hatKind":"none","discoveredAct":"juggling"})",
        R"({"name":"Dot","bodyColorIndex":0,"hatKind":"none"})",
        R"({"name":"Dot","bodyColorIndex":2.5,"hatKind":"none","discoveredAct":"juggling"})",
        R"({"name":"Dot","bodyColorIndex":"2","hatKind":"none","discoveredAct":"juggling"})",
        "{" + base + R"(,"xp":"5"})",
        "{" + base + R"(,"xp":1.5})",
        "{" + base + R"(,"id":"not-a-uuid"})",
        "{" + base + R"(,"id":7})",
        "{" + base + R"(,"customTraits":["a",1]})",
        "{" + base + R"(,"customTraits":"a"})",
        "{" + base + R"(,"createdAt":"2024-01-01T00:00:00Z"})",
        "{" + base + R"(,"voiceTempo":"fast"})",
        "{" + base + R"(,"voiceStyleRaw":3})",
        "{" + base + R"(,"ambition":["x"]})",
        "[" + std::string("{") + base + "}]",
    };
    for (const auto& json : cases) EXPECT_FALSE(decode(json).ok()) << json;
    EXPECT_TRUE(decode("{" + base + "}").ok());
}

TEST_F(CustomFleaTest, ComputedValues) {
    auto flea = make(basics());
    const std::pair<std::int64_t, int> levels[] = {{-5, 1}, {14, 1}, {15, 2}, {100000, 12}};
    for (const auto& [xp, level] : levels) {
        flea.xp = xp;
        EXPECT_EQ(flea.level(ProgressionSpec{}), level) << xp;  // no data: the built-in table
    }
    const ProgressionSpec steep{.levelThresholds = {0, 1000}, .hasLevelThresholds = true};
    EXPECT_EQ(flea.level(steep), 2);
    const std::pair<std::optional<std::string>, FleaVoiceStyle> styles[] = {
        {std::nullopt, FleaVoiceStyle::earnest},      {"Whisper", FleaVoiceStyle::earnest},
        {"Terse", FleaVoiceStyle::earnest},           {"terse", FleaVoiceStyle::terse},
        {"mischievous", FleaVoiceStyle::mischievous},
    };
    for (const auto& [raw, style] : styles) {
        flea.voiceStyleRaw = raw;
        EXPECT_EQ(flea.voiceStyle(), style) << raw.value_or("(none)");
    }
    // Written directly, the field is not normalised; the computed value is.
    flea.ambition = "  " + repeat("z", 90) + " ";
    EXPECT_EQ(flea.normalizedAmbition(), repeat("z", 80));
}

TEST_F(CustomFleaTest, EqualityAndHashCoverEveryField) {
    const auto flea = make(basics());
    auto later = flea;
    later.createdAt = flea.createdAt + 1;
    EXPECT_NE(later, flea);
    auto signedZero = flea;
    signedZero.voicePitchSemitones = -0.0;
    ASSERT_EQ(signedZero, flea);
    const std::hash<CustomFlea> h;
    EXPECT_EQ(h(signedZero), h(flea));
    auto noAmbition = flea, emptyAmbition = flea;
    emptyAmbition.ambition = "";
    EXPECT_NE(noAmbition, emptyAmbition);
}
