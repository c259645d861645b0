#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/Configuration.h"
#include "support/TempSettings.h"

namespace tinkertent {
namespace {

using Sources = testsupport::TempSettings;

TEST(ConfigurationTest, UIScaleFromEnvironmentPreferenceOrScreen) {
    struct Case {
        std::optional<std::string> env;
        std::optional<double> stored;
        std::optional<double> backing;
        double expected;
    };
    const Case cases[] = {
        {"1.5", 1.25, 2, 1.5},
        {"2.5", std::nullopt, std::nullopt, 1.8},
        {"0.5", 1.25, std::nullopt, 1.0},  // below 1 from the environment ends as 1
        {"0", 1.25, std::nullopt, 1.25},   // not above 0: the preference
        {"-1", std::nullopt, 1, 1.0},
        {" 1.5", 1.25, std::nullopt, 1.25},  // untrimmed: a space makes it unusable
        {"1.5x", std::nullopt, 2, 1.25},
        {std::nullopt, 1.25, 3, 1.25},
        {std::nullopt, 0, 1, 1.0},  // a stored 0 is the automatic value
        {std::nullopt, std::nullopt, 2, 1.25},
        {std::nullopt, std::nullopt, 3, 1.4},
        {std::nullopt, std::nullopt, std::nullopt, 1.0},
        {std::nullopt, 9, std::nullopt, 1.8},
    };
    for (const auto& c : cases) {
        Sources s;
        if (c.env) s.env["TINKERTENT_UI_SCALE"] = *c.env;
        if (c.stored) s.prefs->set(UI_SCALE_PREF_KEY, *c.stored);
        EXPECT_DOUBLE_EQ(resolvedUIScale(c.backing, s.get()), c.expected) << c.env.value_or("(unset)");
    }
}

TEST(ConfigurationTest, TargetFrameRateIsClampedAndParsedStrictly) {
    const std::pair<std::optional<std::string>, std::int64_t> cases[] = {
        {" 30 \n", 30},     {"10", 24},    {"500", 120}, {"+90", 90}, {"abc", 60},
        {"", 60},           {"45fps", 60}, {"+", 60},    {"-", 60},   {"99999999999999999999", 60},
        {std::nullopt, 60},
    };
    for (const auto& [env, expected] : cases) {
        Sources s;
        if (env) s.env["TINKERTENT_TARGET_FPS"] = *env;
        EXPECT_EQ(resolvedTargetFPS(s.get()), expected) << env.value_or("(unset)");
    }
}

TEST(ConfigurationTest, DeterministicModeEnvironmentOverridesThePreference) {
    const std::tuple<std::optional<std::string>, bool, bool> cases[] = {
        {"TRUE", false, true}, {"  yes\n", false, true},   {"off", true, false},
        {"maybe", true, true}, {std::nullopt, true, true}, {std::nullopt, false, false},
    };
    for (const auto& [env, stored, expected] : cases) {
        Sources s;
        if (env) s.env["TINKERTENT_DETERMINISTIC_MODE"] = *env;
        s.prefs->set(DETERMINISTIC_MODE_PREF_KEY, stored);
        EXPECT_EQ(resolvedDeterministicMode(s.get()), expected) << env.value_or("(unset)");
    }
}

TEST(ConfigurationTest, TheDeviceInputSourceIsOffUnlessTurnedOnAndTheEnvironmentDecidesFirst) {
    const std::tuple<std::optional<std::string>, std::optional<bool>, bool> cases[] = {
        {std::nullopt, std::nullopt, false},
        {std::nullopt, true, true},
        {"1", std::nullopt, true},
        {"0", true, false},
        {"no", true, false},
        {"junk", false, false},
        {"junk", true, true},
    };
    for (const auto& [env, stored, expected] : cases) {
        Sources s;
        if (env) s.env["TINKERTENT_DEVICE_INPUT"] = *env;
        if (stored) s.prefs->set(DEVICE_INPUT_PREF_KEY, *stored);
        EXPECT_EQ(resolvedDeviceInput(s.get()), expected) << env.value_or("(unset)") << " " << stored.value_or(false);
    }
}

TEST(ConfigurationTest, DeterministicSeedTakesAnyIntegerAndAStoredZero) {
    Sources s;
    EXPECT_EQ(resolvedDeterministicSeed(s.get()), 424242);
    s.prefs->set(DETERMINISTIC_SEED_PREF_KEY, std::int64_t{0});
    EXPECT_EQ(resolvedDeterministicSeed(s.get()), 0);
    s.env["TINKERTENT_TIMELINE_SEED"] = "-7";
    EXPECT_EQ(resolvedDeterministicSeed(s.get()), -7);
    s.env["TINKERTENT_TIMELINE_SEED"] = "12a";
    EXPECT_EQ(resolvedDeterministicSeed(s.get()), 0);
    s.env["TINKERTENT_TIMELINE_SEED"] = "-9223372036854775808";
    EXPECT_EQ(resolvedDeterministicSeed(s.get()), std::numeric_limits<std::int64_t>::min());
    s.prefs->set(DETERMINISTIC_SEED_PREF_KEY, std::string("not a number"));
    s.env.clear();
    EXPECT_EQ(resolvedDeterministicSeed(s.get()), 0);
}

TEST(ConfigurationTest, OnlyAStoredBooleanFalseSwitchesTheUpdateCheckOff) {
    Sources s;
    EXPECT_TRUE(resolvedCheckForUpdates(s.get()));
    s.prefs->set(CHECK_FOR_UPDATES_PREF_KEY, std::string("false"));
    EXPECT_TRUE(resolvedCheckForUpdates(s.get()));
    s.prefs->set(CHECK_FOR_UPDATES_PREF_KEY, std::int64_t{0});
    EXPECT_TRUE(resolvedCheckForUpdates(s.get()));
    s.prefs->set(CHECK_FOR_UPDATES_PREF_KEY, false);
    EXPECT_FALSE(resolvedCheckForUpdates(s.get()));
}

TEST(ConfigurationTest, ClampedIntLetsTheLowerBoundWin) {
    EXPECT_EQ(clampedInt(5, 24, 120), 24);
    EXPECT_EQ(clampedInt(500, 24, 120), 120);
    EXPECT_EQ(clampedInt(50, 100, 10), 100);
}

TEST(ConfigurationTest, TextSettingsTrimAndHaveNoDefault) {
    Sources s;
    EXPECT_EQ(settings::text(s.get(), "TINKERTENT_X", "TinkertentX"), std::nullopt);
    s.prefs->set("TinkertentX", std::string("  https://stored.example/  "));
    EXPECT_EQ(settings::text(s.get(), "TINKERTENT_X", "TinkertentX"), "https://stored.example/");
    s.env["TINKERTENT_X"] = "   ";
    EXPECT_EQ(settings::text(s.get(), "TINKERTENT_X", "TinkertentX"), "https://stored.example/");
    s.env["TINKERTENT_X"] = " http://127.0.0.1:8080 ";
    EXPECT_EQ(settings::text(s.get(), "TINKERTENT_X", "TinkertentX"), "http://127.0.0.1:8080");
}

}  // namespace
}  // namespace tinkertent
