#include "SettingsModel.h"

#include <cmath>

#include "Configuration.h"
#include "ControlMenuModel.h"
#include "platform/foundation/Preferences.h"

namespace tinkertent {

// The scales the control menu offers, after the automatic choice.
const std::vector<std::string>& SettingsForm::scaleTitles() {
    static const std::vector<std::string> titles = [] {
        std::vector<std::string> out = {"Auto (Recommended)"};
        for (const double scale : ControlMenuModel::kDisplayScales) out.push_back(ControlMenuModel::percentText(scale));
        return out;
    }();
    return titles;
}

std::optional<double> SettingsForm::scaleOfTitle(const std::string& title) {
    for (const double scale : ControlMenuModel::kDisplayScales) {
        if (title == ControlMenuModel::percentText(scale)) return scale;
    }
    return std::nullopt;
}

SettingsForm SettingsForm::load(const Preferences& prefs, bool deterministicMode, std::int64_t deterministicSeed) {
    SettingsForm form;
    const double stored = prefs.doubleValue(UI_SCALE_PREF_KEY);
    if (stored > 0) {
        const auto& titles = scaleTitles();
        for (std::size_t i = 1; i < titles.size(); ++i) {
            if (std::abs(*scaleOfTitle(titles[i]) - stored) < 0.02) {
                form.scaleIndex = static_cast<int>(i);
                break;
            }
        }
    }
    form.deterministicMode = deterministicMode;
    form.seedText = std::to_string(deterministicSeed);
    form.checkForUpdates = !prefs.isBool(CHECK_FOR_UPDATES_PREF_KEY) || prefs.boolValue(CHECK_FOR_UPDATES_PREF_KEY);
    return form;
}

namespace SettingsModel {

SettingsSaveOutcome save(const SettingsForm& form, Preferences& prefs, double currentUIScale,
                         std::int64_t currentSeed) {
    const double previousStored = prefs.doubleValue(UI_SCALE_PREF_KEY);
    const auto& titles = SettingsForm::scaleTitles();
    const std::string title =
        form.scaleIndex >= 0 && form.scaleIndex < static_cast<int>(titles.size()) ? titles[form.scaleIndex] : titles[0];
    const auto chosen = SettingsForm::scaleOfTitle(title);
    if (chosen) {
        prefs.set(UI_SCALE_PREF_KEY, *chosen);
    } else {
        prefs.remove(UI_SCALE_PREF_KEY);
    }

    SettingsSaveOutcome out;
    out.deterministicMode = form.deterministicMode;
    prefs.set(DETERMINISTIC_MODE_PREF_KEY, out.deterministicMode);
    out.deterministicSeed = settings::parseInteger(form.seedText).value_or(currentSeed);
    prefs.set(DETERMINISTIC_SEED_PREF_KEY, out.deterministicSeed);
    prefs.set(CHECK_FOR_UPDATES_PREF_KEY, form.checkForUpdates);

    out.relaunch = chosen ? std::abs(currentUIScale - *chosen) > 0.02 : previousStored > 0;
    return out;
}

}  // namespace SettingsModel
}  // namespace tinkertent
