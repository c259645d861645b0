#pragma once
// What the stage's creator decides for it: the interface scale, the frame rate and the three
// stage switches. The stage never reads configuration itself; `fromEnvironment` gives the shell
// the switches' reading rules with a lookup of its choosing.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "IdleStory.h"

namespace tinkertent {

struct StageSettings {
    double uiScale = 1.0;                  // 1.0 to 1.8, as the shell resolves it
    int targetFPS = 60;                    // 24 to 120
    bool idleFast = false;                 // idle thresholds at a tenth
    std::optional<IdleStory> idleStory{};  // the scene every idle period shows; none: random
    bool propDemo = false;                 // toss props continuously and never go idle

    bool operator==(const StageSettings&) const = default;

    using Lookup = std::function<std::optional<std::string>(std::string_view name)>;

    // `TINKERTENT_IDLE_FAST` and `TINKERTENT_PROP_DEMO` are on only for the exact text "1";
    // `TINKERTENT_IDLE_STORY` takes exactly "stargazing", "campfire" or "sandwich". Scale and frame
    // rate are left as given.
    static StageSettings fromEnvironment(const Lookup& lookup, double uiScale = 1.0, int targetFPS = 60);
};

}  // namespace tinkertent
