#pragma once
// The settings form's state and what Save does with it, decided without widgets.
//
// - Each text setting (the model server, its model, the troupe server) is checked by the rules its
//   environment variable follows, and a field that variable sets shows the variable's value and
//   is left alone by Save: the variable would win over anything stored.
// - Save checks every field first and stores nothing while one is wrong; it then writes or removes
//   the login entry when the switch differs from what the entry says, and stores the rest.
// - An empty text field removes its preference: that setting is then unset.
// - The device source's switch works the same way: with TINKERTENT_DEVICE_INPUT set, it shows that
//   value, names the variable and Save leaves the stored value alone.
// - So do the display scale (TINKERTENT_UI_SCALE: the pop-up shows the scale in force, and the
//   note says what the variable holds where that is not the scale it gives), the deterministic
//   timeline and its seed.
// - The update check can run only with a feed to ask: without one its switch is unavailable, says
//   why, and Save leaves the stored value alone.
// - When each setting takes effect: the model server and its model, tray mode, start at login,
//   the device source and the timeline at once; the update check at the next start (it runs once,
//   shortly after start); the display scale with a relaunch; the troupe server when the troupe
//   window is first made in a run, so once it has been, from the next start.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Result.h"
#include "platform/foundation/Settings.h"

namespace tinkertent {

class AutostartEntry;
class Preferences;

// A text setting as the form shows it.
struct SettingsTextField {
    std::string text;
    std::string overriddenBy;  // the environment variable that sets it; empty: the field is editable

    bool overridden() const { return !overriddenBy.empty(); }
    bool operator==(const SettingsTextField&) const = default;
};

// The display scale a variable sets: the variable, its text and the scale it gives.
struct SettingsScaleOverride {
    std::string variable;
    std::string text;
    double scale = 1;

    bool operator==(const SettingsScaleOverride&) const = default;
};

struct SettingsForm {
    using Environment = std::function<std::optional<std::string>(const char* name)>;

    // The pop-up's titles, in order; the first means no stored scale.
    static const std::vector<std::string>& scaleTitles();
    // The scale of a title, nullopt for "Auto (Recommended)" and anything unknown.
    static std::optional<double> scaleOfTitle(const std::string& title);

    int scaleIndex = 0;
    std::optional<SettingsScaleOverride> scaleOverride;  // none: the pop-up is the user's
    SettingsTextField modelServer;
    SettingsTextField modelName;
    SettingsTextField troupeServer;
    bool trayMode = false;
    bool startAtLogin = false;
    bool checkForUpdates = true;
    std::string updatesUnavailable;  // why the update check cannot run; empty: it can
    // Typing in every program is counted from the input devices (see InputMonitor::setDeviceSource).
    bool deviceInput = false;
    std::string deviceInputOverriddenBy;  // the variable that sets it; empty: the switch is the user's
    // Under "Advanced".
    bool deterministicMode = false;
    std::string seedText;
    std::string deterministicOverriddenBy;  // the variables that set them; empty: the user's
    std::string seedOverriddenBy;
    // Whether the running program has already read the troupe server's address (the troupe window
    // exists): a new address then waits for the next start. The delegate sets it before Save.
    bool troupeServerRead = false;

    // What the pop-up shows while a variable sets the scale ("150%"), and its note.
    std::string scaleInForce() const;
    std::string scaleNote() const;

    // The form as it opens: the stored scale's entry, the stored texts (or the variables that set
    // them), the stored switches, what the login entry says, and the delegate's timeline values
    // (this run's, which the variables set where they are given).
    static SettingsForm load(const Preferences& prefs, bool deterministicMode, std::int64_t deterministicSeed,
                             const Environment& environment = {}, bool startAtLogin = false);
};

// What is wrong, field by field, in words for the form; empty where nothing is.
struct SettingsProblems {
    std::string modelServer;
    std::string troupeServer;
    std::string startAtLogin;

    bool any() const { return !modelServer.empty() || !troupeServer.empty() || !startAtLogin.empty(); }
};

struct SettingsSaveOutcome {
    bool deterministicMode = false;
    std::int64_t deterministicSeed = 0;
    bool relaunch = false;            // the display scale changed: it applies only in a new process
    bool trayModeChanged = false;     // the strip and the tray follow the new mode now
    bool deviceInputChanged = false;  // the input monitor opens or closes the devices now
    // Settings now stored that the running program takes up only when it starts again, as the
    // window names them ("the troupe server").
    std::vector<std::string> appliedAtNextStart;
};

namespace SettingsModel {

// The checks alone; nothing is written.
SettingsProblems problems(const SettingsForm& form);

// Stores the form in `prefs` (and the login switch through `autostart`; without one the switch can
// only stay off) and says what the delegate must apply, or what is wrong and nothing stored. An unreadable seed keeps
// `currentSeed`; the seed is written on every save.
Result<SettingsSaveOutcome, SettingsProblems> save(const SettingsForm& form, Preferences& prefs, double currentUIScale,
                                                   std::int64_t currentSeed, const AutostartEntry* autostart = nullptr);

}  // namespace SettingsModel
}  // namespace tinkertent
