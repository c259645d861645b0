#include "CommandLine.h"

#include <algorithm>
#include <cstddef>

#include "Configuration.h"
#include "platform/foundation/ConsoleCategory.h"
#include "platform/foundation/Text.h"

namespace tinkertent {
namespace {

struct Variable {
    const char* name;
    const char* meaning;
};

// Every variable the program reads, one line each; the README says more about each.
constexpr Variable kVariables[] = {
    {"DISPLAY",
     "the X display the strip shows on (under Wayland, XWayland's); required unless QT_QPA_PLATFORM=wayland"},
    {"XDG_CONFIG_HOME", "where the preferences and the login entry go (default ~/.config)"},
    {"XDG_DATA_HOME", "where the program's data goes (default ~/.local/share)"},
    {"TINKERTENT_UI_SCALE", "the interface scale, 1 to 1.8 (default: from the screen)"},
    {"TINKERTENT_TARGET_FPS", "the stage's frame rate, 24 to 120 (default 60)"},
    {"TINKERTENT_DETERMINISTIC_MODE", "1: the stage replays a seeded timeline instead of your input"},
    {"TINKERTENT_TIMELINE_SEED", "that timeline's seed (default 424242)"},
    {"TINKERTENT_IDLE_FAST", "1: the idle thresholds at a tenth"},
    {"TINKERTENT_IDLE_STORY", "stargazing, campfire or sandwich: the scene of every idle period"},
    {"TINKERTENT_PROP_DEMO", "1: props are tossed continuously and the stage never goes idle"},
    {"TINKERTENT_DEVICE_INPUT", "1: typing and clicks are read from the input devices (needs the input group)"},
    {"TINKERTENT_MODEL_URL", "the local model server's address (https, or plain http to this computer)"},
    {"TINKERTENT_MODEL_NAME", "the model asked of that server (default: the server's own)"},
    {"TINKERTENT_UPDATE_FEED_URL", "the release feed asked once a run for a newer version"},
    {"TINKERTENT_TELEMETRY_URL", "where usage events go once you opt in"},
    {"TINKERTENT_HELPLINE_DIRECTORY_URL", "the helpline directory the chat's crisis footer names"},
    {"TINKERTENT_EMERGENCY_NUMBER", "the emergency number the chat names (default: your locale's region's)"},
    {"TINKERTENT_TROUPE_DATABASE", "the troupe's PostgreSQL connection string"},
    {"TINKERTENT_TROUPE_SERVER", "the troupe server's address"},
    {"TINKERTENT_TROUPE_STAGING_SERVER", "the staging troupe server's address"},
    {"TINKERTENT_TROUPE_DELETE_PHRASE", "the phrase the troupe server expects before it deletes a troupe"},
    {"TINKERTENT_DOCK_ICON", "read and ignored: there is no dock here"},
    {"TINKERTENT_DEBUG", "1: the console also prints the lines of every frame, click and tick"},
};

}  // namespace

CommandLine CommandLine::parse(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return {};
    const auto known = [](const std::string& a) { return a == "--help" || a == "-h" || a == "--version"; };
    if (arguments.size() == 1 && known(arguments[0])) {
        if (arguments[0] == "--version") return {Action::version, "tinkertent " + APP_VERSION + "\n"};
        return {Action::help, helpText()};
    }
    // The first argument that is none of ours, else the second of two options given together. It
    // is shown cleaned: a terminal takes no control sequence from it.
    const auto unknown = std::find_if_not(arguments.begin(), arguments.end(), known);
    const std::string& odd = unknown != arguments.end() ? *unknown : arguments[1];
    const char* what = odd.starts_with('-') && !known(odd) ? "Unknown option" : "Unexpected argument";
    return {Action::refuse, std::string("❌ ") + what + " \"" + text::cleaned(odd, 60) + "\": see tinkertent --help.\n"};
}

std::string CommandLine::helpText() {
    std::size_t width = 0;
    for (const auto& v : kVariables) width = std::max(width, std::string_view(v.name).size());
    std::string out =
        "Usage: tinkertent [--help | --version]\n"
        "A tiny flea circus in a strip along the bottom of the screen (X11, or XWayland under Wayland).\n"
        "\n"
        "Options:\n"
        "  -h, --help   print this help and exit\n"
        "  --version    print the version and exit\n"
        "\n"
        "Environment (a variable wins over the same setting in the preferences and the settings window):\n";
    for (const auto& v : kVariables) {
        out += "  " + std::string(v.name) + std::string(width + 2 - std::string_view(v.name).size(), ' ') + v.meaning +
               "\n";
    }
    out +=
        "\n"
        "TINKERTENT_DETERMINISTIC_MODE, TINKERTENT_DEVICE_INPUT and TINKERTENT_DEBUG are on for 1, true, yes\n"
        "or on, off for 0, false, no or off (in any case); TINKERTENT_IDLE_FAST and TINKERTENT_PROP_DEMO are\n"
        "on only for 1. A value the program cannot use is named in a warning at start.\n"
        "\n"
        "Console: start notices and what was saved where go to standard output, warnings and errors to\n"
        "standard error. The lines of every frame, click and tick are off: TINKERTENT_DEBUG=1 turns them\n"
        "all on, QT_LOGGING_RULES one part at a time (QT_LOGGING_RULES=\"tinkertent.stage.debug=true\").\n"
        "The parts:";
    std::size_t lineStart = out.rfind('\n') + 1;
    for (std::size_t i = 0; i < kConsoleCategories.size(); ++i) {
        const std::string name = consoleCategoryName(kConsoleCategories[i]);
        if (out.size() - lineStart + name.size() + 2 > 100) {
            out += "\n ";
            lineStart = out.size() - 1;
        }
        out += " " + name + (i + 1 < kConsoleCategories.size() ? "," : ".\n");
    }
    return out;
}

}  // namespace tinkertent
