#pragma once
// The settings form's state and what Save does with it, decided without widgets.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Settings.h"

namespace tinkertent {

class Preferences;

struct SettingsForm {
    // The pop-up's titles, in order; the first means no stored scale.
    static const std::vector<std::string>& scaleTitles();
    // The scale of a title, nullopt for "Auto (Recommended)" and anything unknown.
    static std::optional<double> scaleOfTitle(const std::string& title);

    int scaleIndex = 0;
    bool deterministicMode = false;
    std::string seedText;
    bool checkForUpdates = true;

    // The form as it opens: the stored scale's entry, the delegate's timeline values and the
    // stored update choice.
    static SettingsForm load(const Preferences& prefs, bool deterministicMode, std::int64_t deterministicSeed);
};

struct SettingsSaveOutcome {
    bool deterministicMode = false;
    std::int64_t deterministicSeed = 0;
    bool relaunch = false;  // the display scale changed: it applies only in a new process
};

namespace SettingsModel {

// Stores the form in `prefs` and says what the delegate must apply. An unreadable seed keeps
// `currentSeed`; the seed is written on every save.
SettingsSaveOutcome save(const SettingsForm& form, Preferences& prefs, double currentUIScale,
                         std::int64_t currentSeed);

}  // namespace SettingsModel
}  // namespace tinkertent
