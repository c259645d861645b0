// Trait options, voice styles and the stored voice defaults.
#include <gtest/gtest.h>

#include <unordered_set>

#include "flea/FleaInnerLifeOptions.h"
#include "flea/FleaVoiceDefaults.h"
#include "flea/FleaVoiceStyle.h"
#include "support/TempPreferences.h"

using namespace tinkertent;

TEST(FleaInnerLifeOptions, TableAndLabels) {
    const auto& traits = FleaInnerLifeOptions::traits();
    const std::vector<FleaTraitOption> expected{
        {"ambition_curious", "Curious", "Ambition"}, {"ambition_competitive", "Competitive", "Ambition"},
        {"ambition_mellow", "Mellow", "Ambition"},   {"superstition_skeptic", "Skeptic", "Luck"},
        {"superstition_omenist", "Omenist", "Luck"}, {"social_loner", "Loner", "Company"},
        {"social_duet", "Duet", "Company"},          {"social_crowd", "Crowd-pleaser", "Company"},
    };
    EXPECT_EQ(std::vector<FleaTraitOption>(traits.begin(), traits.end()), expected);
    EXPECT_EQ(std::unordered_set<FleaTraitOption>(traits.begin(), traits.end()).size(), 8u);
    EXPECT_EQ(FleaInnerLifeOptions::families(), (std::vector<std::string>{"Ambition", "Luck", "Company"}));

    const std::pair<std::string, std::string> labels[] = {
        {"social_crowd", "Crowd-pleaser"},
        {"ambition_mellow", "Mellow"},
        {"Social_crowd", "Social crowd"},  // ids match exactly
        {"lucky_charm", "lucky charm"},
        {"__x_", "  x "},
        {"", ""},
    };
    for (const auto& [id, label] : labels) EXPECT_EQ(FleaInnerLifeOptions::label(id), label) << id;
}

TEST(FleaVoiceStyle, CasesRawValuesLabelsAndSampleLines) {
    struct Row {
        FleaVoiceStyle style;
        const char* raw;
        const char* label;
        const char* sample;
    };
    const Row rows[] = {
        {FleaVoiceStyle::theatrical, "theatrical", "Theatrical", "Behold, a tiny entrance!"},
        {FleaVoiceStyle::terse, "terse", "Terse", "Ready. Go."},
        {FleaVoiceStyle::lyrical, "lyrical", "Lyrical", "The lights are warm tonight."},
        {FleaVoiceStyle::deadpan, "deadpan", "Deadpan", "That was probably intentional."},
        {FleaVoiceStyle::earnest, "earnest", "Earnest", "I can do this."},
        {FleaVoiceStyle::mischievous, "mischievous", "Mischievous", "Watch this little trick."},
    };
    const auto all = enumAllCases<FleaVoiceStyle>();
    ASSERT_EQ(all.size(), std::size(rows));
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Row& row = rows[i];
        EXPECT_EQ(all[i], row.style);
        EXPECT_EQ(rawValue(row.style), row.raw);
        EXPECT_EQ(label(row.style), row.label);
        EXPECT_EQ(sampleLine(row.style), row.sample);
        EXPECT_EQ(enumFromName<FleaVoiceStyle>(row.raw), row.style);
    }
    // Raw values match exactly; the fallback to earnest is a separate step.
    for (const char* other : {"Earnest", "Terse", "whisper", "", " terse"}) {
        EXPECT_EQ(enumFromName<FleaVoiceStyle>(other), std::nullopt) << other;
        EXPECT_EQ(voiceStyleOrEarnest(std::string_view(other)), FleaVoiceStyle::earnest) << other;
    }
    EXPECT_EQ(voiceStyleOrEarnest(std::nullopt), FleaVoiceStyle::earnest);
    EXPECT_EQ(voiceStyleOrEarnest(std::string_view("deadpan")), FleaVoiceStyle::deadpan);
}

TEST(FleaVoiceDefaults, AbsentValuesReadAsTheNeutralVoice) {
    tinkertent::testsupport::TempPreferences prefs;
    EXPECT_EQ(FleaVoiceDefaults::style(*prefs), FleaVoiceStyle::earnest);
    EXPECT_EQ(FleaVoiceDefaults::pitch(*prefs), 0);
    EXPECT_EQ(FleaVoiceDefaults::tempo(*prefs), 1);
    EXPECT_EQ(FleaVoiceDefaults::texture(*prefs), 1);
}

TEST(FleaVoiceDefaults, StoredValuesAreClampedWhenReadAndWhenWritten) {
    tinkertent::testsupport::TempPreferences prefs;
    // Stored by someone else, out of range or of another kind.
    prefs->set(FleaVoiceDefaults::styleKey, "Earnest");
    prefs->set(FleaVoiceDefaults::pitchKey, -20.0);
    prefs->set(FleaVoiceDefaults::tempoKey, 0.1);
    prefs->set(FleaVoiceDefaults::textureKey, std::int64_t{3});
    EXPECT_EQ(FleaVoiceDefaults::style(*prefs), FleaVoiceStyle::earnest);
    EXPECT_EQ(FleaVoiceDefaults::pitch(*prefs), -7);
    EXPECT_EQ(FleaVoiceDefaults::tempo(*prefs), 0.72);
    EXPECT_EQ(FleaVoiceDefaults::texture(*prefs), 1);
    prefs->set(FleaVoiceDefaults::tempoKey, "1.2");  // a text that reads as a number
    EXPECT_EQ(FleaVoiceDefaults::tempo(*prefs), 1.2);

    FleaVoiceDefaults::setStyle(*prefs, FleaVoiceStyle::mischievous);
    FleaVoiceDefaults::setPitch(*prefs, 9);
    FleaVoiceDefaults::setTempo(*prefs, 1.1);
    FleaVoiceDefaults::setTexture(*prefs, -0.5);
    EXPECT_EQ(prefs->object(FleaVoiceDefaults::styleKey), PrefValue("mischievous"));
    EXPECT_EQ(prefs->object(FleaVoiceDefaults::pitchKey), PrefValue(7.0));
    EXPECT_EQ(prefs->object(FleaVoiceDefaults::tempoKey), PrefValue(1.1));
    EXPECT_EQ(prefs->object(FleaVoiceDefaults::textureKey), PrefValue(0.0));
    EXPECT_EQ(FleaVoiceDefaults::style(*prefs), FleaVoiceStyle::mischievous);

    EXPECT_EQ(FleaVoiceDefaults::clamped(9, -7, 7), 7);
    EXPECT_EQ(FleaVoiceDefaults::clamped(-9, -7, 7), -7);
    EXPECT_EQ(FleaVoiceDefaults::clamped(0.5, 0, 1), 0.5);
}
