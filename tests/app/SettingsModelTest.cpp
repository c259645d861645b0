#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "app/AutostartEntry.h"
#include "app/Configuration.h"
#include "app/ControlMenuModel.h"
#include "app/SettingsModel.h"
#include "app/TrayModel.h"
#include "app/UpdateCheck.h"
#include "platform/foundation/Preferences.h"
#include "platform/input/InputMonitor.h"
#include "platform/model/ModelConfiguration.h"
#include "support/TempDir.h"
#include "support/TempPreferences.h"
#include "troupe/sync/TroupePostgresEndpoint.h"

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
        {1.6, 0, 1.6, true, std::nullopt},            // an unoffered scale opens as Auto; saving removes it
        {std::nullopt, 0, 1.0, false, std::nullopt},  // Auto stays Auto
        {std::nullopt, 3, 1.25, false, 1.25},         // 125% on an automatic 1.25
        {std::nullopt, 4, 1.25, true, 1.4},
    };
    for (const auto& c : cases) {
        testsupport::TempPreferences prefs;
        if (c.stored) prefs->set(UI_SCALE_PREF_KEY, *c.stored);
        SettingsForm form = SettingsForm::load(*prefs, false, 7);
        form.scaleIndex = c.chosenIndex;
        const auto out = SettingsModel::save(form, *prefs, c.effective, 7).value();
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
        const auto out = SettingsModel::save(form, *prefs, 1.0, 42).value();
        EXPECT_EQ(out.deterministicSeed, expected) << text;
        EXPECT_EQ(prefs->integer(DETERMINISTIC_SEED_PREF_KEY), expected);
        EXPECT_TRUE(prefs->boolValue(DETERMINISTIC_MODE_PREF_KEY));
        EXPECT_TRUE(prefs->isBool(CHECK_FOR_UPDATES_PREF_KEY));
        EXPECT_FALSE(prefs->boolValue(CHECK_FOR_UPDATES_PREF_KEY));
    }
}

// An environment of the given variables only.
SettingsForm::Environment environmentOf(std::map<std::string, std::string> variables) {
    return [variables = std::move(variables)](const char* name) -> std::optional<std::string> {
        const auto it = variables.find(name);
        if (it == variables.end()) return std::nullopt;
        return it->second;
    };
}

TEST(SettingsModelTest, AddressesAreCheckedByTheirVariablesRules) {
    struct Case {
        std::string modelServer;
        std::string troupeServer;
        bool modelRefused;
        bool troupeRefused;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080", "https://troupe.example.org", false, false},
        {" http://localhost:11434/v1 ", "http://[::1]:9000/", false, false},
        {"https://models.example.org/v1", "", false, false},
        {"", "", false, false},                                                // empty: unset
        {"http://192.168.1.5:8080", "http://troupe.example.org", true, true},  // plain http elsewhere
        {"ftp://127.0.0.1", "https://troupe.example.org/api", true, true},     // another scheme; a path
        {"localhost:8080", "troupe.example.org", true, true},                  // no scheme
    };
    for (const auto& c : cases) {
        SettingsForm form;
        form.modelServer.text = c.modelServer;
        form.troupeServer.text = c.troupeServer;
        const SettingsProblems found = SettingsModel::problems(form);
        EXPECT_EQ(!found.modelServer.empty(), c.modelRefused) << c.modelServer << ": " << found.modelServer;
        EXPECT_EQ(!found.troupeServer.empty(), c.troupeRefused) << c.troupeServer << ": " << found.troupeServer;
    }

    // The form says what is wrong in words, and stores nothing while anything is.
    SettingsForm form;
    form.modelServer.text = "http://192.168.1.5:8080";
    form.modelName.text = "llama";
    form.trayMode = true;
    form.seedText = "5";
    EXPECT_EQ(SettingsModel::problems(form).modelServer,
              "Plain http goes only to this computer; 192.168.1.5:8080 needs https.");
    testsupport::TempPreferences prefs;
    const auto saved = SettingsModel::save(form, *prefs, 1.0, 42);
    ASSERT_FALSE(saved);
    EXPECT_FALSE(saved.error().modelServer.empty());
    EXPECT_TRUE(prefs->keys().empty());
}

TEST(SettingsModelTest, AFieldAVariableSetsShowsItAndIsLeftAlone) {
    testsupport::TempPreferences prefs;
    prefs->set(ModelConfiguration::urlPreferenceKey, std::string("http://127.0.0.1:1"));
    prefs->set(TroupePostgresEndpoint::productionPreferenceKey, std::string("https://stored.example.org"));
    const auto environment =
        environmentOf({{"TINKERTENT_MODEL_URL", " http://10.0.0.2:8080\u202e "}, {"TINKERTENT_MODEL_NAME", "   "}});
    SettingsForm form = SettingsForm::load(*prefs, false, 1, environment);
    // The variable's value, trimmed and cleaned for showing; a variable of only spaces sets nothing.
    EXPECT_EQ(form.modelServer, (SettingsTextField{"http://10.0.0.2:8080", "TINKERTENT_MODEL_URL"}));
    EXPECT_EQ(form.modelName, (SettingsTextField{"", ""}));
    EXPECT_EQ(form.troupeServer, (SettingsTextField{"https://stored.example.org", ""}));

    // The variable's own value is not the form's to judge, and Save keeps the stored one under it.
    EXPECT_FALSE(SettingsModel::problems(form).any());
    form.modelServer.text = "edited";
    ASSERT_TRUE(SettingsModel::save(form, *prefs, 1.0, 1));
    EXPECT_EQ(prefs->string(ModelConfiguration::urlPreferenceKey), "http://127.0.0.1:1");
}

TEST(SettingsModelTest, TheDeviceSourceSwitchIsStoredUnlessItsVariableSetsIt) {
    struct Case {
        const char* variable;  // TINKERTENT_DEVICE_INPUT, or null when unset
        bool stored;
        bool shown;        // the switch as the form opens
        bool overridden;   // read-only, naming the variable
        bool storedAfter;  // the preference once the switch is flipped and saved
        bool changed;      // the running program must switch the source now
    };
    const Case cases[] = {
        {nullptr, false, false, false, true, true},  {nullptr, true, true, false, false, true},
        {"1", false, true, true, false, false},      {"0", true, false, true, true, false},
        {"perhaps", true, true, false, false, true},  // not a Boolean: the preference decides
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable != nullptr ? c.variable : "unset");
        testsupport::TempPreferences prefs;
        prefs->set(DEVICE_INPUT_PREF_KEY, c.stored);
        std::map<std::string, std::string> variables;
        if (c.variable != nullptr) variables[DeviceSourceText::variable] = c.variable;
        SettingsForm form = SettingsForm::load(*prefs, false, 1, environmentOf(variables));
        EXPECT_EQ(form.deviceInput, c.shown);
        EXPECT_EQ(form.deviceInputOverriddenBy, c.overridden ? DeviceSourceText::variable : "");

        form.deviceInput = !form.deviceInput;
        const auto out = SettingsModel::save(form, *prefs, 1.0, 1).value();
        EXPECT_EQ(prefs->boolValue(DEVICE_INPUT_PREF_KEY), c.storedAfter);
        EXPECT_EQ(out.deviceInputChanged, c.changed);
        // What the program resolves at its next start agrees with what is stored.
        if (!c.overridden) {
            EXPECT_EQ(resolvedDeviceInput({.environment = environmentOf(variables), .preferences = &*prefs}),
                      c.storedAfter);
        }
    }
}

// TINKERTENT_UI_SCALE wins over the stored scale: the form shows the scale in force, says what the
// variable holds where the program reads it otherwise, and Save keeps the stored scale and asks for
// no relaunch whatever the pop-up held.
TEST(SettingsModelTest, AScaleAVariableSetsIsShownInForceAndLeftAlone) {
    struct Case {
        const char* variable;  // null: unset
        std::string shown;     // the pop-up's one entry; empty: the pop-up is the user's
        std::string note;
    };
    const Case cases[] = {
        {"1.5", "150%", "Set by TINKERTENT_UI_SCALE; change it there."},
        {"2", "180%", "Set by TINKERTENT_UI_SCALE (2, used as 180%); change it there."},
        {"0.5", "100%", "Set by TINKERTENT_UI_SCALE (0.5, used as 100%); change it there."},
        {"abc", "", ""},  // not a number: the stored scale decides, as it does at start
        {nullptr, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable != nullptr ? c.variable : "unset");
        testsupport::TempPreferences prefs;
        prefs->set(UI_SCALE_PREF_KEY, 1.25);
        std::map<std::string, std::string> variables;
        if (c.variable != nullptr) variables[UI_SCALE_ENV] = c.variable;
        const auto environment = environmentOf(variables);
        SettingsForm form = SettingsForm::load(*prefs, false, 1, environment);
        EXPECT_EQ(form.scaleInForce(), c.shown);
        EXPECT_EQ(form.scaleNote(), c.note);
        if (c.shown.empty()) {
            EXPECT_EQ(form.scaleIndex, 3);  // 125%
            continue;
        }
        // What the form shows is what the program runs at.
        EXPECT_EQ(
            ControlMenuModel::percentText(resolvedUIScale(1.0, {.environment = environment, .preferences = &*prefs})),
            c.shown);
        form.scaleIndex = 0;  // Auto, had the pop-up been the user's
        const auto out = SettingsModel::save(form, *prefs, form.scaleOverride->scale, 1).value();
        EXPECT_FALSE(out.relaunch);
        EXPECT_DOUBLE_EQ(prefs->doubleValue(UI_SCALE_PREF_KEY), 1.25);
    }
}

// The deterministic timeline and its seed, set by their variables, are left alone by Save: the
// stored values stay, and the running ones with them.
TEST(SettingsModelTest, TheTimelineSetByItsVariablesIsLeftAlone) {
    testsupport::TempPreferences prefs;
    prefs->set(DETERMINISTIC_MODE_PREF_KEY, false);
    prefs->set(DETERMINISTIC_SEED_PREF_KEY, std::int64_t{5});
    SettingsForm form =
        SettingsForm::load(*prefs, true, 9, environmentOf({{DETERMINISTIC_MODE_ENV, "yes"}, {TIMELINE_SEED_ENV, "9"}}));
    EXPECT_EQ(form.deterministicOverriddenBy, DETERMINISTIC_MODE_ENV);
    EXPECT_EQ(form.seedOverriddenBy, TIMELINE_SEED_ENV);
    EXPECT_TRUE(form.deterministicMode);
    EXPECT_EQ(form.seedText, "9");
    const auto out = SettingsModel::save(form, *prefs, 1.0, 9).value();
    EXPECT_TRUE(out.deterministicMode);
    EXPECT_EQ(out.deterministicSeed, 9);
    EXPECT_FALSE(prefs->boolValue(DETERMINISTIC_MODE_PREF_KEY));
    EXPECT_EQ(prefs->integer(DETERMINISTIC_SEED_PREF_KEY), 5);

    // Values they do not read set nothing: the switch and the seed are the user's.
    form =
        SettingsForm::load(*prefs, false, 5, environmentOf({{DETERMINISTIC_MODE_ENV, "2"}, {TIMELINE_SEED_ENV, "x"}}));
    EXPECT_EQ(form.deterministicOverriddenBy, "");
    EXPECT_EQ(form.seedOverriddenBy, "");
}

TEST(SettingsModelTest, SavedSettingsAreReadBackAtTheNextStart) {
    testsupport::TempDir dir;
    const auto file = dir / "preferences.json";
    {
        Preferences prefs(file);
        prefs.set(ModelConfiguration::namePreferenceKey, std::string("old-model"));
        SettingsForm form = SettingsForm::load(prefs, false, 1);
        form.modelServer.text = "  http://127.0.0.1:8080/v1 ";
        form.modelName.text = "";  // cleared: unset
        form.troupeServer.text = "https://troupe.example.org";
        form.trayMode = true;
        form.troupeServerRead = true;  // the troupe window has read the address in use
        const auto out = SettingsModel::save(form, prefs, 1.0, 1).value();
        EXPECT_TRUE(out.trayModeChanged);
        EXPECT_EQ(out.appliedAtNextStart, std::vector<std::string>{"the troupe server"});
        ASSERT_TRUE(prefs.flush());
    }
    Preferences prefs(file);
    const SettingSources sources{.environment = environmentOf({}), .preferences = &prefs};
    const SettingsForm form = SettingsForm::load(prefs, false, 1);
    EXPECT_EQ(form.modelServer.text, "http://127.0.0.1:8080/v1");
    EXPECT_EQ(form.modelName.text, "");
    EXPECT_EQ(form.troupeServer.text, "https://troupe.example.org");
    EXPECT_TRUE(form.trayMode);
    EXPECT_EQ(ModelConfiguration::resolve(sources),
              (ModelConfiguration{.baseURL = "http://127.0.0.1:8080/v1", .modelName = std::nullopt}));
    EXPECT_EQ(TroupePostgresEndpoint::fromSettings(sources, TroupePostgresEndpoint::productionVariable,
                                                   TroupePostgresEndpoint::productionPreferenceKey),
              TroupePostgresEndpoint{"https://troupe.example.org"});
    EXPECT_TRUE(resolvedTrayModeEnabled(sources));

    // Saved again unchanged, nothing waits for a relaunch and the mode did not change.
    const auto again = SettingsModel::save(form, prefs, 1.0, 1).value();
    EXPECT_TRUE(again.appliedAtNextStart.empty());
    EXPECT_FALSE(again.trayModeChanged);
}

TEST(SettingsModelTest, ANewTroupeServerWaitsForTheNextStartOnlyOnceTheTroupeWindowReadTheOldOne) {
    for (const bool read : {false, true}) {
        testsupport::TempPreferences prefs;
        SettingsForm form = SettingsForm::load(*prefs, false, 1);
        form.troupeServer.text = "https://troupe.example.org";
        form.troupeServerRead = read;
        const auto out = SettingsModel::save(form, *prefs, 1.0, 1).value();
        EXPECT_EQ(out.appliedAtNextStart.empty(), !read) << read;
    }
}

TEST(SettingsModelTest, AnAddressWithoutItsSchemeIsToldWhatAnAddressStartsWith) {
    for (const char* typed : {"127.0.0.1:18101", "localhost", "troupe.example.org:443", "://127.0.0.1"}) {
        SettingsForm form;
        form.modelServer.text = typed;
        form.troupeServer.text = typed;
        const SettingsProblems found = SettingsModel::problems(form);
        EXPECT_EQ(found.modelServer, "An address starts with http:// or https://.") << typed;
        EXPECT_EQ(found.troupeServer, "An address starts with http:// or https://.") << typed;
    }
}

TEST(SettingsModelTest, WithoutAnUpdateFeedTheUpdateSwitchIsUnavailableAndItsStoredValueKept) {
    struct Case {
        const char* variable;    // TINKERTENT_UPDATE_FEED_URL, or null when unset
        const char* preference;  // TinkertentUpdateFeedURL, or null when none is stored
        bool available;
    };
    const Case cases[] = {{nullptr, nullptr, false},
                          {"  ", nullptr, false},
                          {"https://feed.example.org/latest.json", nullptr, true},
                          {nullptr, "https://feed.example.org/latest.json", true}};
    for (const Case& c : cases) {
        testsupport::TempPreferences prefs;
        prefs->set(CHECK_FOR_UPDATES_PREF_KEY, true);
        if (c.preference != nullptr) prefs->set(UPDATE_FEED_URL_PREF_KEY, std::string(c.preference));
        std::map<std::string, std::string> variables;
        if (c.variable != nullptr) variables[UPDATE_FEED_URL_ENV] = c.variable;
        SettingsForm form = SettingsForm::load(*prefs, false, 1, environmentOf(variables));
        EXPECT_EQ(form.updatesUnavailable.empty(), c.available) << form.updatesUnavailable;
        if (!c.available) {
            EXPECT_NE(form.updatesUnavailable.find("no update feed is set"), std::string::npos);
            EXPECT_NE(form.updatesUnavailable.find(UPDATE_FEED_URL_ENV), std::string::npos);
        }
        // The window shows an unavailable switch off; saving that keeps what the user chose before.
        form.checkForUpdates = false;
        ASSERT_TRUE(SettingsModel::save(form, *prefs, 1.0, 1));
        EXPECT_EQ(prefs->boolValue(CHECK_FOR_UPDATES_PREF_KEY), !c.available);
    }
}

TEST(SettingsModelTest, StartAtLoginWritesTheEntryOrSaysWhyNot) {
    testsupport::TempDir dir;
    testsupport::TempPreferences prefs;
    const AutostartEntry entry(dir / "autostart" / "tt.desktop", "/usr/bin/tinkertent");
    SettingsForm form;
    form.seedText = "1";
    form.startAtLogin = true;
    ASSERT_TRUE(SettingsModel::save(form, *prefs, 1.0, 1, &entry));
    EXPECT_TRUE(entry.enabled());
    form.startAtLogin = false;
    ASSERT_TRUE(SettingsModel::save(form, *prefs, 1.0, 1, &entry));
    EXPECT_FALSE(entry.enabled());

    // A folder that cannot be made: the switch says why, and nothing else is stored.
    testsupport::TempDir::writeFile(dir / "blocked", "a file where the folder would go");
    const AutostartEntry blocked(dir / "blocked" / "tt.desktop", "/usr/bin/tinkertent");
    testsupport::TempPreferences untouched;
    form.startAtLogin = true;
    form.trayMode = true;
    const auto saved = SettingsModel::save(form, *untouched, 1.0, 1, &blocked);
    ASSERT_FALSE(saved);
    EXPECT_NE(saved.error().startAtLogin.find("blocked"), std::string::npos) << saved.error().startAtLogin;
    EXPECT_TRUE(untouched->keys().empty());
    // Without an entry to write, the switch cannot be turned on.
    EXPECT_FALSE(SettingsModel::save(form, *untouched, 1.0, 1, nullptr));
}

}  // namespace
}  // namespace tinkertent
