#pragma once
// Who speaks on the console and how loudly. Each layer that prints is a logging category of its
// own ("tinkertent.stage"), so a user can turn one layer's lines on or off; each line has a level:
// - debug: what comes with every frame, click or tick; off unless debugging is turned on;
// - info: what a user or a bug report needs (start notices, where something was saved);
// - warning: something failed or will not work as the user expects.

#include <array>
#include <string_view>

namespace tinkertent {

enum class ConsoleCategory { app, stage, input, desktop, panels, troupe, flea, dialogue, telemetry, foundation };

enum class ConsoleLevel { debug, info, warning };

inline constexpr std::array kConsoleCategories = {
    ConsoleCategory::app,       ConsoleCategory::stage,      ConsoleCategory::input, ConsoleCategory::desktop,
    ConsoleCategory::panels,    ConsoleCategory::troupe,     ConsoleCategory::flea,  ConsoleCategory::dialogue,
    ConsoleCategory::telemetry, ConsoleCategory::foundation,
};

// The category's logging name, "tinkertent.<layer>"; it lives as long as the program.
constexpr const char* consoleCategoryName(ConsoleCategory category) {
    switch (category) {
        case ConsoleCategory::app: return "tinkertent.app";
        case ConsoleCategory::stage: return "tinkertent.stage";
        case ConsoleCategory::input: return "tinkertent.input";
        case ConsoleCategory::desktop: return "tinkertent.desktop";
        case ConsoleCategory::panels: return "tinkertent.panels";
        case ConsoleCategory::troupe: return "tinkertent.troupe";
        case ConsoleCategory::flea: return "tinkertent.flea";
        case ConsoleCategory::dialogue: return "tinkertent.dialogue";
        case ConsoleCategory::telemetry: return "tinkertent.telemetry";
        case ConsoleCategory::foundation: return "tinkertent.foundation";
    }
    return "tinkertent.app";
}

}  // namespace tinkertent
