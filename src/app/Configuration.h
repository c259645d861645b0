#pragma once
// The shell's settings: the version, the preference keys, their defaults, and the resolvers that
// turn an environment variable, a stored preference and a built-in default into one value.
// Each resolver looks in that order, reads its sources on every call and never writes.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/foundation/Settings.h"

namespace tinkertent {

// The version and the desktop id (the desktop entry, metainfo, icon and autostart file names)
// come from the build, which installs the files under the same names.
inline const std::string APP_VERSION = TT_APP_VERSION;
inline const std::string APP_ID = TT_APP_ID;
inline const std::string UI_SCALE_PREF_KEY = "TinkertentUIScale";
inline const std::string DETERMINISTIC_MODE_PREF_KEY = "TinkertentDeterministicMode";
inline const std::string DETERMINISTIC_SEED_PREF_KEY = "TinkertentDeterministicSeed";
inline const std::string CHECK_FOR_UPDATES_PREF_KEY = "TinkertentCheckForUpdates";
inline const std::string DEVICE_INPUT_PREF_KEY = "TinkertentDeviceInput";
inline constexpr std::int64_t DEFAULT_DETERMINISTIC_SEED = 424242;
inline constexpr std::int64_t DEFAULT_TARGET_FPS = 60;
// The variables that win over what the settings window stores.
inline constexpr const char* UI_SCALE_ENV = "TINKERTENT_UI_SCALE";
inline constexpr const char* DETERMINISTIC_MODE_ENV = "TINKERTENT_DETERMINISTIC_MODE";
inline constexpr const char* TIMELINE_SEED_ENV = "TINKERTENT_TIMELINE_SEED";

// The environment variable as a flag; nullopt when unset or unrecognised.
std::optional<bool> envBool(const char* name, const SettingSources& sources = SettingSources::process());

// max(lower, min(value, upper)): a lower bound above the upper one wins.
std::int64_t clampedInt(std::int64_t value, std::int64_t min, std::int64_t max);

// The interface scale TINKERTENT_UI_SCALE sets: its number within 1 to 1.8; none while it sets
// none (unset, or not a number above 0), when the stored scale or the screen decides.
std::optional<double> environmentUIScale(const SettingSources& sources = SettingSources::process());
// The interface scale for a screen of the given device-pixel ratio (none: no screen), at least 1.
double resolvedUIScale(std::optional<double> screenBackingScale,
                       const SettingSources& sources = SettingSources::process());
// The stage's frame rate, 24 to 120 (60 unless TINKERTENT_TARGET_FPS says otherwise).
std::int64_t resolvedTargetFPS(const SettingSources& sources = SettingSources::process());
bool resolvedDeterministicMode(const SettingSources& sources = SettingSources::process());
std::int64_t resolvedDeterministicSeed(const SettingSources& sources = SettingSources::process());
// On unless a Boolean false is stored under "TinkertentCheckForUpdates".
bool resolvedCheckForUpdates(const SettingSources& sources = SettingSources::process());
// Whether keys and clicks are read from the input devices (TINKERTENT_DEVICE_INPUT, then a Boolean
// stored under "TinkertentDeviceInput"); off unless turned on.
bool resolvedDeviceInput(const SettingSources& sources = SettingSources::process());

// ~/.tinkertent, built only: the folder is neither created nor looked up.
std::filesystem::path getTinkertentDataDir();

}  // namespace tinkertent
