// Trait options, voice styles and the stored voice defaults.
#include <gtest/gtest.h>

#include <unordered_set>

#include "support/TempPreferences.h"
#include "flea/MacFleaInnerLifeOptions.h"
#include "flea/MacFleaVoiceDefaults.h"
#include "flea/MacFleaVoiceStyle.h"

using namespace tinkertent;

TEST(MacFleaInnerLifeOptions, TableAndLabels) {
    const auto& traits = MacFleaInnerLifeOptions::traits();
    const std::vector<MacFleaTraitOption> expected{
        {"ambition_curious", "Curious", "Ambition"},     {"ambition_competitive", "Competitive", "Ambition"},
        {"ambition_mellow", "Mellow", "Ambition"},       {"superstition_skeptic", "Skeptic", "Luck"},
        {"superstition_omenist", "Omenist", "Luck"},     {"social_loner", "Loner", "Company"},
        {"social_duet", "Duet", "Company"},              {"social_crowd", "Crowd-pleaser", "Company"},
    };
    EXPECT_EQ(std::vector<MacFleaTraitOption>(traits.begin(), traits.end()), expected);
    EXPECT_EQ(std::unordered_set<MacFleaTraitOption>(traits.begin(), traits.end()).size(), 8u);

    const std::pair<std::string, std::string> labels[] = {
        {"social_crowd", "Crowd-pleaser"},
        {"ambition_mellow", "Mellow"},
        {"Social_crowd", "Social crowd"},  // ids match exactly
        {"lucky_charm", "lucky charm"},
        {"__x_", "  x "},
        {"", ""},
    };
    for (const auto& [id, label] : labels) EXPECT_EQ(MacFleaInnerLifeOptions::label(id), label) << id;
}

TEST(MacFleaVoiceStyle, CasesRawValuesLabelsAndSampleLines) {
    struct Row {
        MacFleaVoiceStyle style;
        const char* raw;
        const char* label;
        const char* sample;
    };
    const Row rows[] = {
        {MacFleaVoiceStyle::theatrical, "theatrical", "Theatrical", "Behold, a tiny entrance!"},
        {MacFleaVoiceStyle::terse, "terse", "Terse", "Ready. Go."},
        {MacFleaVoiceStyle::lyrical, "lyrical", "Lyrical", "The lights are warm tonight."},
        {MacFleaVoiceStyle::deadpan, "deadpan", "Deadpan", "That was probably intentional."},
        {MacFleaVoiceStyle::earnest, "earnest", "Earnest", "I can do this."},
        {MacFleaVoiceStyle::mischievous, "mischievous", "Mischievous", "Watch this little trick."},
    };
    const auto all = enumAllCases<MacFleaVoiceStyle>();
    ASSERT_EQ(all.size(), std::size(rows));
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Row& row = rows[i];
        EXPECT_EQ(all[i], row.style);
        EXPECT_EQ(rawValue(row.style), row.raw);
        EXPECT_EQ(label(row.style), row.label);
        EXPECT_EQ(sampleLine(row.style), row.sample);
        EXPECT_EQ(enumFromName<MacFleaVoiceStyle>(row.raw), row.style);
    }
    // Raw values match exactly; the fallback to earnest is a separate step.
    for (const char* other : {"Earnest", "Terse", "whisper", "", " terse"}) {
        EXPECT_EQ(enumFromName<MacFleaVoiceStyle>(other), std::nullopt) << other;
        EXPECT_EQ(voiceStyleOrEarnest(std::string_view(other)), MacFleaVoiceStyle::earnest) << other;
    }
    EXPECT_EQ(voiceStyleOrEarnest(std::nullopt), MacFleaVoiceStyle::earnest);
    EXPECT_EQ(voiceStyleOrEarnest(std::string_view("deadpan")), MacFleaVoiceStyle::deadpan);
}

TEST(MacFleaVoiceDefaults, AbsentValuesReadAsTheNeutralVoice) {
    tinkertent::testsupport::TempPreferences prefs;
    EXPECT_EQ(MacFleaVoiceDefaults::style(*prefs), MacFleaVoiceStyle::earnest);
    EXPECT_EQ(MacFleaVoiceDefaults::pitch(*prefs), 0);
    EXPECT_EQ(MacFleaVoiceDefaults::tempo(*prefs), 1);
    EXPECT_EQ(MacFleaVoiceDefaults::texture(*prefs), 1);
}

TEST(MacFleaVoiceDefaults, StoredValuesAreClampedWhenReadAndWhenWritten) {
    tinkertent::testsupport::TempPreferences prefs;
    // Stored by someone else, out of range or of another kind.
    prefs->set(MacFleaVoiceDefaults::styleKey, "Earnest");
    prefs->set(MacFleaVoiceDefaults::pitchKey, -20.0);
    prefs->set(MacFleaVoiceDefaults::tempoKey, 0.1);
    prefs->set(MacFleaVoiceDefaults::textureKey, std::int64_t{3});
    EXPECT_EQ(MacFleaVoiceDefaults::style(*prefs), MacFleaVoiceStyle::earnest);
    EXPECT_EQ(MacFleaVoiceDefaults::pitch(*prefs), -7);
    EXPECT_EQ(MacFleaVoiceDefaults::tempo(*prefs), 0.72);
    EXPECT_EQ(MacFleaVoiceDefaults::texture(*prefs), 1);
    prefs->set(MacFleaVoiceDefaults::tempoKey, "1.2");  // a text that reads as a number
    EXPECT_EQ(MacFleaVoiceDefaults::tempo(*prefs), 1.2);

    MacFleaVoiceDefaults::setStyle(*prefs, MacFleaVoiceStyle::mischievous);
    MacFleaVoiceDefaults::setPitch(*prefs, 9);
    MacFleaVoiceDefaults::setTempo(*prefs, 1.1);
    MacFleaVoiceDefaults::setTexture(*prefs, -0.5);
    EXPECT_EQ(prefs->object(MacFleaVoiceDefaults::styleKey), PrefValue("mischievous"));
    EXPECT_EQ(prefs->object(MacFleaVoiceDefaults::pitchKey), PrefValue(7.0));
    EXPECT_EQ(prefs->object(MacFleaVoiceDefaults::tempoKey), PrefValue(1.1));
    EXPECT_EQ(prefs->object(MacFleaVoiceDefaults::textureKey), PrefValue(0.0));
    EXPECT_EQ(MacFleaVoiceDefaults::style(*prefs), MacFleaVoiceStyle::mischievous);

    EXPECT_EQ(MacFleaVoiceDefaults::clamped(9, -7, 7), 7);
    EXPECT_EQ(MacFleaVoiceDefaults::clamped(-9, -7, 7), -7);
    EXPECT_EQ(MacFleaVoiceDefaults::clamped(0.5, 0, 1), 0.5);
}
