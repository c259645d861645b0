#include "StageSettings.h"

namespace tinkertent {

StageSettings StageSettings::fromEnvironment(const Lookup& lookup, double uiScale, int targetFPS) {
    const auto exactlyOne = [&](std::string_view name) {
        const auto value = lookup ? lookup(name) : std::nullopt;
        return value && *value == "1";
    };
    StageSettings settings{.uiScale = uiScale, .targetFPS = targetFPS};
    settings.idleFast = exactlyOne("TINKERTENT_IDLE_FAST");
    settings.propDemo = exactlyOne("TINKERTENT_PROP_DEMO");
    if (const auto story = lookup ? lookup("TINKERTENT_IDLE_STORY") : std::nullopt) {
        settings.idleStory = enumFromName<IdleStory>(*story);
    }
    return settings;
}

}  // namespace tinkertent
