#pragma once
// Where the program keeps its files, from the XDG base directories.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tinkertent {

struct Paths {
    std::filesystem::path home;
    std::filesystem::path configDir;     // $XDG_CONFIG_HOME/tinkertent: preference suites
    std::filesystem::path dataDir;       // $XDG_DATA_HOME/tinkertent: the program's own data ("Troupe", ...)
    std::filesystem::path desktopDir;    // the user's XDG desktop folder
    std::filesystem::path homeDataDir;   // ~/.tinkertent: diagnostics and other user-facing data
    std::filesystem::path tempDir;       // $TMPDIR or /tmp
    std::filesystem::path autostartDir;  // $XDG_CONFIG_HOME/autostart: what the session starts at login

    using Environment = std::function<std::optional<std::string>(const char* name)>;

    // Resolved from the given environment (the process environment by default).
    static Paths fromEnvironment(const Environment& env = {});

    // The process-wide paths, resolved once.
    static const Paths& current();

    // The running executable (from /proc/self/exe); absent when it cannot be found.
    static std::optional<std::filesystem::path> executable();
    // Its folder, from which its shipped data files are found.
    static std::optional<std::filesystem::path> executableDir();
};

// `text` with the home folder written "~" wherever it names that folder itself, not a longer name
// before it ("/srv/home/al") or after it ("/home/alice"): for files a user may pass around, where
// the home folder's path is the user's name. A home of "/" or none changes nothing.
std::string withHomeAsTilde(const std::string& text, const std::filesystem::path& home);

}  // namespace tinkertent
