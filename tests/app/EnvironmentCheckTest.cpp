// Values of the environment variables a user sets by hand that the program cannot use: one
// warning each, naming the variable, the value and what is used in its place; good, empty and
// unset values say nothing.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/Configuration.h"
#include "app/EnvironmentCheck.h"
#include "support/TempSettings.h"

namespace tinkertent {
namespace {

using Sources = testsupport::TempSettings;

TEST(EnvironmentCheckTest, EachUnusableValueIsNamedWithWhatIsUsedInstead) {
    struct Case {
        const char* variable;
        const char* value;
        std::string warning;
    };
    const Case cases[] = {
        {"TINKERTENT_IDLE_STORY", "picnic",
         "⚠️ TINKERTENT_IDLE_STORY=picnic is not stargazing, campfire or sandwich: each idle period picks its "
         "scene "
         "at random."},
        {"TINKERTENT_UI_SCALE", "abc",
         "⚠️ TINKERTENT_UI_SCALE=abc is not a number above 0: the scale 1.25 is used."},
        {"TINKERTENT_UI_SCALE", "2.5", "⚠️ TINKERTENT_UI_SCALE=2.5 is outside 1 to 1.8: the scale 1.8 is used."},
        {"TINKERTENT_TARGET_FPS", "500",
         "⚠️ TINKERTENT_TARGET_FPS=500 is outside 24 to 120: the frame rate 120 is used."},
        {"TINKERTENT_TARGET_FPS", "fast",
         "⚠️ TINKERTENT_TARGET_FPS=fast is not a whole number: the frame rate 60 is used."},
        {"TINKERTENT_TIMELINE_SEED", "0x1f",
         "⚠️ TINKERTENT_TIMELINE_SEED=0x1f is not a whole number: the seed 424242 is used."},
        {"TINKERTENT_DETERMINISTIC_MODE", "maybe",
         "⚠️ TINKERTENT_DETERMINISTIC_MODE=maybe is not 1 or 0 (nor true, false, yes, no, on or off): the "
         "deterministic timeline is off."},
        {"TINKERTENT_DEVICE_INPUT", "please",
         "⚠️ TINKERTENT_DEVICE_INPUT=please is not 1 or 0 (nor true, false, yes, no, on or off): the device source "
         "is "
         "off."},
        {"TINKERTENT_IDLE_FAST", "yes",
         "⚠️ TINKERTENT_IDLE_FAST=yes is not 1 or 0: the idle thresholds stay as they are."},
        {"TINKERTENT_PROP_DEMO", "on", "⚠️ TINKERTENT_PROP_DEMO=on is not 1 or 0: props are tossed as usual."},
        {"TINKERTENT_MODEL_URL", "http://example.org:8080",
         "⚠️ TINKERTENT_MODEL_URL=http://example.org:8080 cannot be used (refused: plain http goes only to this "
         "computer; example.org:8080 needs https): no model server is asked; the lines come from the cache and the "
         "templates."},
        {"TINKERTENT_UPDATE_FEED_URL", "ftp://example.org/feed",
         "⚠️ TINKERTENT_UPDATE_FEED_URL=ftp://example.org/feed cannot be used (refused: only http and https "
         "addresses "
         "are used): no update check runs."},
        {"TINKERTENT_TELEMETRY_URL", "http://telemetry.example.org/events",
         "⚠️ TINKERTENT_TELEMETRY_URL=http://telemetry.example.org/events cannot be used (refused: plain http goes "
         "only to this computer; telemetry.example.org needs https): no usage events are sent."},
        {"TINKERTENT_TROUPE_SERVER", "ftp://troupe.example.org",
         "⚠️ TINKERTENT_TROUPE_SERVER=ftp://troupe.example.org cannot be used (the troupe server address must be "
         "https): the troupe window has no troupe server."},
        {"TINKERTENT_TROUPE_STAGING_SERVER", "https://troupe.example.org/staging",
         "⚠️ TINKERTENT_TROUPE_STAGING_SERVER=https://troupe.example.org/staging cannot be used (the troupe server "
         "address must be a scheme, a host and a port only): no staging troupe server is set."},
        {"TINKERTENT_HELPLINE_DIRECTORY_URL", "call a friend",
         "⚠️ TINKERTENT_HELPLINE_DIRECTORY_URL=call a friend is not a web address (http or https): the crisis "
         "footer "
         "names https://findahelpline.com."},
        {"TINKERTENT_EMERGENCY_NUMBER", "call 999",
         "⚠️ TINKERTENT_EMERGENCY_NUMBER=call 999 is not a telephone number of 2 to 6 digits: the chat names the "
         "emergency number of your region."},
        {"TINKERTENT_DEBUG", "verbose",
         "⚠️ TINKERTENT_DEBUG=verbose is not 1 or 0 (nor true, false, yes, no, on or off): debugging lines are "
         "off."},
        // What reaches the console of a value is cleaned and cut.
        {"TINKERTENT_IDLE_STORY", "\x1b]0;owned\x07",
         "⚠️ TINKERTENT_IDLE_STORY=]0;owned is not stargazing, campfire or sandwich: each idle period picks its "
         "scene at random."},
    };
    for (const auto& c : cases) {
        Sources s;
        s.env[c.variable] = c.value;
        EXPECT_EQ(EnvironmentCheck::warnings(2.0, s.get()), std::vector<std::string>{c.warning}) << c.variable;
    }
}

TEST(EnvironmentCheckTest, WhatIsUsedInsteadIsWhatTheProgramUses) {
    Sources s;
    s.env["TINKERTENT_UI_SCALE"] = "abc";
    s.env["TINKERTENT_DETERMINISTIC_MODE"] = "maybe";
    s.prefs->set(UI_SCALE_PREF_KEY, 1.4);
    s.prefs->set(DETERMINISTIC_MODE_PREF_KEY, true);
    EXPECT_EQ(EnvironmentCheck::warnings(std::nullopt, s.get()),
              (std::vector<std::string>{
                  "⚠️ TINKERTENT_UI_SCALE=abc is not a number above 0: the scale 1.4 is used.",
                  "⚠️ TINKERTENT_DETERMINISTIC_MODE=maybe is not 1 or 0 (nor true, false, yes, no, on or off): the "
                  "deterministic timeline is on.",
              }));
}

TEST(EnvironmentCheckTest, GoodEmptyAndUnsetValuesSayNothing) {
    Sources s;
    EXPECT_TRUE(EnvironmentCheck::warnings(1.0, s.get()).empty());
    s.env = {
        {"TINKERTENT_IDLE_STORY", "campfire"},
        {"TINKERTENT_UI_SCALE", "1.25"},
        {"TINKERTENT_TARGET_FPS", "24"},
        {"TINKERTENT_TIMELINE_SEED", "-7"},
        {"TINKERTENT_DETERMINISTIC_MODE", "0"},
        {"TINKERTENT_DEVICE_INPUT", " Yes\n"},
        {"TINKERTENT_IDLE_FAST", "1"},
        {"TINKERTENT_PROP_DEMO", "0"},
        {"TINKERTENT_MODEL_URL", "http://127.0.0.1:8080/v1"},
        {"TINKERTENT_UPDATE_FEED_URL", "https://example.org/feed.json"},
        {"TINKERTENT_HELPLINE_DIRECTORY_URL", "https://example.org/help"},
        {"TINKERTENT_EMERGENCY_NUMBER", " 000 "},
        {"TINKERTENT_TELEMETRY_URL", "http://localhost:9000/events"},
        {"TINKERTENT_TROUPE_SERVER", "https://troupe.example.org/"},
        {"TINKERTENT_TROUPE_STAGING_SERVER", "http://127.0.0.1:8443"},
        {"TINKERTENT_DEBUG", "yes"},
    };
    EXPECT_TRUE(EnvironmentCheck::warnings(1.0, s.get()).empty());
    for (auto& [name, value] : s.env) value.clear();
    EXPECT_TRUE(EnvironmentCheck::warnings(1.0, s.get()).empty());
}

}  // namespace
}  // namespace tinkertent
