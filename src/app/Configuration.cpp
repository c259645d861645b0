#include "Configuration.h"

#include <algorithm>

#include "platform/foundation/Paths.h"
#include "platform/foundation/Preferences.h"
#include "platform/input/InputMonitor.h"

namespace tinkertent {

std::optional<bool> envBool(const char* name, const SettingSources& sources) {
    return settings::envFlag(sources, name);
}

std::int64_t clampedInt(std::int64_t value, std::int64_t min, std::int64_t max) {
    return std::max(min, std::min(value, max));
}

namespace {
constexpr double kMaximumUIScale = 1.8;
}  // namespace

std::optional<double> environmentUIScale(const SettingSources& sources) {
    const auto fromEnv = sources.environment ? sources.environment(UI_SCALE_ENV) : std::nullopt;
    const auto envScale = fromEnv ? settings::parseDecimal(*fromEnv) : std::nullopt;
    if (!envScale || !(*envScale > 0)) return std::nullopt;
    return std::clamp(*envScale, 1.0, kMaximumUIScale);
}

double resolvedUIScale(std::optional<double> screenBackingScale, const SettingSources& sources) {
    if (const auto fromEnv = environmentUIScale(sources)) return *fromEnv;
    double scale = 0;
    if (const double stored = sources.preferences ? sources.preferences->doubleValue(UI_SCALE_PREF_KEY) : 0;
        stored > 0) {
        scale = std::min(stored, kMaximumUIScale);
    } else if (!screenBackingScale) {
        return 1.0;
    } else {
        // A quarter of each step of pixel density above the first, at most 1.4.
        scale = std::min(1.0 + std::max(*screenBackingScale - 1.0, 0.0) * 0.25, 1.4);
    }
    // A NaN scale from a stored value fails this test too.
    return scale >= 1.0 ? scale : 1.0;
}

std::int64_t resolvedTargetFPS(const SettingSources& sources) {
    if (const auto v = settings::envInteger(sources, "TINKERTENT_TARGET_FPS")) return clampedInt(*v, 24, 120);
    return DEFAULT_TARGET_FPS;
}

bool resolvedDeterministicMode(const SettingSources& sources) {
    if (const auto v = envBool(DETERMINISTIC_MODE_ENV, sources)) return *v;
    return sources.preferences != nullptr && sources.preferences->boolValue(DETERMINISTIC_MODE_PREF_KEY);
}

std::int64_t resolvedDeterministicSeed(const SettingSources& sources) {
    if (const auto v = settings::envInteger(sources, TIMELINE_SEED_ENV)) return *v;
    if (sources.preferences != nullptr && sources.preferences->contains(DETERMINISTIC_SEED_PREF_KEY))
        return sources.preferences->integer(DETERMINISTIC_SEED_PREF_KEY);
    return DEFAULT_DETERMINISTIC_SEED;
}

bool resolvedCheckForUpdates(const SettingSources& sources) {
    if (sources.preferences == nullptr || !sources.preferences->isBool(CHECK_FOR_UPDATES_PREF_KEY)) return true;
    return sources.preferences->boolValue(CHECK_FOR_UPDATES_PREF_KEY);
}

bool resolvedDeviceInput(const SettingSources& sources) {
    if (const auto v = envBool(DeviceSourceText::variable, sources)) return *v;
    return sources.preferences != nullptr && sources.preferences->boolValue(DEVICE_INPUT_PREF_KEY);
}

std::filesystem::path getTinkertentDataDir() { return Paths::current().homeDataDir; }

}  // namespace tinkertent
