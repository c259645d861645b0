#include <gtest/gtest.h>

#include "app/Configuration.h"
#include "app/SettingsModel.h"
#include "support/TempPreferences.h"

namespace tinkertent {
namespace {

TEST(SettingsModelTest, OpensOnTheStoredScaleOrAuto) {
    EXPECT_EQ(SettingsForm::scaleTitles(),
              (std::vector<std::string>{"Auto (Recommended)", "100%", "110%", "125%", "140%"}));
    const std::pair<std::optional<double>, int> cases[] = {{std::nullopt, 0}, {1.1, 2}, {1.4, 4}, {1.6, 0}, {0, 0}};
    for (const auto& [stored, index] : cases) {
        testsupport::TempPreferences prefs;
        if (stored) prefs->set(UI_SCALE_PREF_KEY, *stored);
        EXPECT_EQ(SettingsForm::load(*prefs, false, 1).scaleIndex, index) << stored.value_or(-1);
    }
}

TEST(SettingsModelTest, UpdateBoxIsOnUnlessABooleanFalseIsStored) {
    testsupport::TempPreferences prefs;
    EXPECT_TRUE(SettingsForm::load(*prefs, false, 1).checkForUpdates);
    prefs->set(CHECK_FOR_UPDATES_PREF_KEY, std::string("no"));
    EXPECT_TRUE(SettingsForm::load(*prefs, false, 1).checkForUpdates);
    prefs->set(CHECK_FOR_UPDATES_PREF_KEY, false);
    EXPECT_FALSE(SettingsForm::load(*prefs, false, 1).checkForUpdates);
}

TEST(SettingsModelTest, SaveRelaunchesOnlyWhenTheScaleReallyChanges) {
    struct Case {
        std::optional<double> stored;
        int chosenIndex;
        double effective;
        bool relaunch;
        std::optional<double> storedAfter;
    };
    const Case cases[] = {
        {1.6, 0, 1.6, true, std::nullopt},             // an unoffered scale opens as Auto; saving removes it
        {std::nullopt, 0, 1.0, false, std::nullopt},   // Auto stays Auto
        {std::nullopt, 3, 1.25, false, 1.25},          // 125% on an automatic 1.25
        {std::nullopt, 4, 1.25, true, 1.4},
    };
    for (const auto& c : cases) {
        testsupport::TempPreferences prefs;
        if (c.stored) prefs->set(UI_SCALE_PREF_KEY, *c.stored);
        SettingsForm form = SettingsForm::load(*prefs, false, 7);
        form.scaleIndex = c.chosenIndex;
        const auto out = SettingsModel::save(form, *prefs, c.effective, 7);
        EXPECT_EQ(out.relaunch, c.relaunch) << c.chosenIndex;
        if (c.storedAfter) {
            EXPECT_DOUBLE_EQ(prefs->doubleValue(UI_SCALE_PREF_KEY), *c.storedAfter);
        } else {
            EXPECT_FALSE(prefs->contains(UI_SCALE_PREF_KEY));
        }
    }
}

TEST(SettingsModelTest, SeedIsParsedStrictlyAndAlwaysWritten) {
    const std::pair<std::string, std::int64_t> cases[] = {{" 99 ", 99}, {"12a", 42}, {"-5", -5}, {"", 42}};
    for (const auto& [text, expected] : cases) {
        testsupport::TempPreferences prefs;
        SettingsForm form;
        form.deterministicMode = true;
        form.seedText = text;
        form.checkForUpdates = false;
        const auto out = SettingsModel::save(form, *prefs, 1.0, 42);
        EXPECT_EQ(out.deterministicSeed, expected) << text;
        EXPECT_EQ(prefs->integer(DETERMINISTIC_SEED_PREF_KEY), expected);
        EXPECT_TRUE(prefs->boolValue(DETERMINISTIC_MODE_PREF_KEY));
        EXPECT_TRUE(prefs->isBool(CHECK_FOR_UPDATES_PREF_KEY));
        EXPECT_FALSE(prefs->boolValue(CHECK_FOR_UPDATES_PREF_KEY));
    }
}

}  // namespace
}  // namespace tinkertent
