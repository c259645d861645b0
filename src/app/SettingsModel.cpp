#include "SettingsModel.h"

#include <cmath>

#include "AutostartEntry.h"
#include "Configuration.h"
#include "ControlMenuModel.h"
#include "TrayModel.h"
#include "UpdateCheck.h"
#include "platform/foundation/Preferences.h"
#include "platform/foundation/Text.h"
#include "platform/input/InputMonitor.h"
#include "platform/model/ModelConfiguration.h"
#include "troupe/sync/TroupePostgresEndpoint.h"

namespace tinkertent {
namespace {

// The longest text a field shows of a variable's value.
constexpr std::size_t kShownCharacters = 2048;

SettingsTextField textField(const Preferences& prefs, const SettingsForm::Environment& environment,
                            const char* variable, const char* preferenceKey) {
    if (environment) {
        if (const auto value = environment(variable); value && !text::trimmed(*value).empty()) {
            return {.text = text::cleaned(text::trimmed(*value), kShownCharacters), .overriddenBy = variable};
        }
    }
    return {.text = prefs.string(preferenceKey).value_or(""), .overriddenBy = ""};
}

// An address typed without its scheme ("127.0.0.1:8080") reads to the rules as no web address at
// all; the form says what is missing.
constexpr const char* kNoScheme = "An address starts with http:// or https://.";

bool lacksScheme(const std::string& url) {
    const auto colon = url.find("://");
    return colon == std::string::npos || colon == 0;
}

// A rule's refusal as the form says it: "refused: plain http goes only to this computer; …" reads
// "Plain http goes only to this computer; …".
std::string inWords(std::string message) {
    if (message.starts_with("refused: ")) message.erase(0, 9);
    if (!message.empty() && message[0] >= 'a' && message[0] <= 'z')
        message[0] = static_cast<char>(message[0] - 'a' + 'A');
    return message + ".";
}

// Stores a text field's trimmed text, or removes the key when it is empty; a field a variable sets
// is left alone. Whether the stored text changed.
bool storeText(Preferences& prefs, const SettingsTextField& field, const char* preferenceKey) {
    if (field.overridden()) return false;
    const std::string before = text::trimmed(prefs.string(preferenceKey).value_or(""));
    const std::string after = text::trimmed(field.text);
    if (after.empty()) {
        prefs.remove(preferenceKey);
    } else {
        prefs.set(preferenceKey, after);
    }
    return before != after;
}

}  // namespace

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

std::string SettingsForm::scaleInForce() const {
    return scaleOverride ? ControlMenuModel::percentText(scaleOverride->scale) : std::string();
}

std::string SettingsForm::scaleNote() const {
    if (!scaleOverride) return {};
    // A value the program reads otherwise than it is written (2, where 1.8 is the most) says so.
    const auto written = settings::parseDecimal(scaleOverride->text);
    const std::string used = written && std::abs(*written - scaleOverride->scale) < 1e-9
                                 ? std::string()
                                 : " (" + scaleOverride->text + ", used as " + scaleInForce() + ")";
    return "Set by " + scaleOverride->variable + used + "; change it there.";
}

SettingsForm SettingsForm::load(const Preferences& prefs, bool deterministicMode, std::int64_t deterministicSeed,
                                const Environment& environment, bool startAtLogin) {
    SettingsForm form;
    const SettingSources sources{.environment = environment, .preferences = &prefs};
    const double stored = prefs.doubleValue(UI_SCALE_PREF_KEY);
    if (const auto fromEnvironment = environmentUIScale(sources)) {
        form.scaleOverride =
            SettingsScaleOverride{.variable = UI_SCALE_ENV,
                                  .text = text::cleaned(environment(UI_SCALE_ENV).value_or(""), kShownCharacters),
                                  .scale = *fromEnvironment};
    } else if (stored > 0) {
        const auto& titles = scaleTitles();
        for (std::size_t i = 1; i < titles.size(); ++i) {
            if (std::abs(*scaleOfTitle(titles[i]) - stored) < 0.02) {
                form.scaleIndex = static_cast<int>(i);
                break;
            }
        }
    }
    form.modelServer =
        textField(prefs, environment, ModelConfiguration::urlVariable, ModelConfiguration::urlPreferenceKey);
    form.modelName =
        textField(prefs, environment, ModelConfiguration::nameVariable, ModelConfiguration::namePreferenceKey);
    form.troupeServer = textField(prefs, environment, TroupePostgresEndpoint::productionVariable,
                                  TroupePostgresEndpoint::productionPreferenceKey);
    form.trayMode = prefs.boolValue(TRAY_MODE_PREF_KEY);
    form.startAtLogin = startAtLogin;
    form.deterministicMode = deterministicMode;
    form.seedText = std::to_string(deterministicSeed);
    if (settings::envFlag(sources, DETERMINISTIC_MODE_ENV)) form.deterministicOverriddenBy = DETERMINISTIC_MODE_ENV;
    if (settings::envInteger(sources, TIMELINE_SEED_ENV)) form.seedOverriddenBy = TIMELINE_SEED_ENV;
    form.checkForUpdates = !prefs.isBool(CHECK_FOR_UPDATES_PREF_KEY) || prefs.boolValue(CHECK_FOR_UPDATES_PREF_KEY);
    if (!resolvedUpdateFeedURL(sources)) {
        form.updatesUnavailable = std::string("Unavailable: no update feed is set. Its address goes in ") +
                                  UPDATE_FEED_URL_ENV + " or the preference " + UPDATE_FEED_URL_PREF_KEY + ".";
    }
    if (const auto set = settings::envFlag(sources, DeviceSourceText::variable)) {
        form.deviceInput = *set;
        form.deviceInputOverriddenBy = DeviceSourceText::variable;
    } else {
        form.deviceInput = prefs.boolValue(DEVICE_INPUT_PREF_KEY);
    }
    return form;
}

namespace SettingsModel {

SettingsProblems problems(const SettingsForm& form) {
    SettingsProblems out;
    // A field a variable sets is not the form's to judge: Save leaves it alone.
    if (const std::string url = text::trimmed(form.modelServer.text); !form.modelServer.overridden() && !url.empty()) {
        if (lacksScheme(url)) out.modelServer = kNoScheme;
        else if (auto problem = ModelConfiguration::problemWithURL(url)) out.modelServer = inWords(*problem);
    }
    if (const std::string url = text::trimmed(form.troupeServer.text);
        !form.troupeServer.overridden() && !url.empty()) {
        if (lacksScheme(url)) out.troupeServer = kNoScheme;
        else if (auto endpoint = TroupePostgresEndpoint::fromText(url); !endpoint)
            out.troupeServer = inWords(endpoint.error().message);
    }
    return out;
}

Result<SettingsSaveOutcome, SettingsProblems> save(const SettingsForm& form, Preferences& prefs, double currentUIScale,
                                                   std::int64_t currentSeed, const AutostartEntry* autostart) {
    if (auto found = problems(form); found.any()) return fail(std::move(found));
    // The login entry first: when it cannot be written, nothing else is stored either.
    if (autostart == nullptr ? form.startAtLogin : autostart->enabled() != form.startAtLogin) {
        const auto written = autostart != nullptr ? autostart->setEnabled(form.startAtLogin)
                                                  : Status<>(fail("the running program cannot be found"));
        if (!written) {
            SettingsProblems found;
            found.startAtLogin = inWords(written.error().message);
            return fail(std::move(found));
        }
    }

    SettingsSaveOutcome out;
    // A scale a variable sets would win over any stored one, in this run and the next.
    if (!form.scaleOverride) {
        const double previousStored = prefs.doubleValue(UI_SCALE_PREF_KEY);
        const auto& titles = SettingsForm::scaleTitles();
        const std::string title = form.scaleIndex >= 0 && form.scaleIndex < static_cast<int>(titles.size())
                                      ? titles[form.scaleIndex]
                                      : titles[0];
        const auto chosen = SettingsForm::scaleOfTitle(title);
        if (chosen) {
            prefs.set(UI_SCALE_PREF_KEY, *chosen);
        } else {
            prefs.remove(UI_SCALE_PREF_KEY);
        }
        out.relaunch = chosen ? std::abs(currentUIScale - *chosen) > 0.02 : previousStored > 0;
    }

    out.deterministicMode = form.deterministicMode;
    if (form.deterministicOverriddenBy.empty()) prefs.set(DETERMINISTIC_MODE_PREF_KEY, out.deterministicMode);
    out.deterministicSeed = settings::parseInteger(form.seedText).value_or(currentSeed);
    if (form.seedOverriddenBy.empty()) prefs.set(DETERMINISTIC_SEED_PREF_KEY, out.deterministicSeed);
    if (form.updatesUnavailable.empty()) prefs.set(CHECK_FOR_UPDATES_PREF_KEY, form.checkForUpdates);

    // The model server and its model are asked afresh for each line: the delegate applies them now.
    storeText(prefs, form.modelServer, ModelConfiguration::urlPreferenceKey);
    storeText(prefs, form.modelName, ModelConfiguration::namePreferenceKey);
    // The troupe server's address is read once a run, when the troupe window is made.
    if (storeText(prefs, form.troupeServer, TroupePostgresEndpoint::productionPreferenceKey) && form.troupeServerRead) {
        out.appliedAtNextStart.push_back("the troupe server");
    }
    out.trayModeChanged = prefs.boolValue(TRAY_MODE_PREF_KEY) != form.trayMode;
    prefs.set(TRAY_MODE_PREF_KEY, form.trayMode);
    // A variable that sets the device source wins over the preference: the stored value stays.
    if (form.deviceInputOverriddenBy.empty()) {
        out.deviceInputChanged = prefs.boolValue(DEVICE_INPUT_PREF_KEY) != form.deviceInput;
        prefs.set(DEVICE_INPUT_PREF_KEY, form.deviceInput);
    }
    return out;
}

}  // namespace SettingsModel
}  // namespace tinkertent
