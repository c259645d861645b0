#pragma once
// Starting the program at login: the user's XDG autostart entry, `<autostart dir>/<app id>.desktop`,
// which the desktop session reads when the user logs in.
//
// - On is what the file says: it exists, reads as a desktop entry, and neither hides itself
//   (`Hidden=true`) nor is switched off by the session's own setting
//   (`X-GNOME-Autostart-enabled=false`). A user who deletes or disables the file sees it off.
// - Turning it on writes the whole file atomically, its `Exec` naming the given executable; turning
//   it off removes the file. Nothing else in the folder is touched.
// - The executable's path goes into `Exec` quoted and escaped as the desktop-entry rules ask, so no
//   character of it can become another argument or a field code; a path with a control character,
//   or one that is not UTF-8, cannot be written at all.

#include <filesystem>
#include <optional>
#include <string>

#include "platform/foundation/Result.h"

namespace tinkertent {

class AutostartEntry {
public:
    AutostartEntry(std::filesystem::path file, std::filesystem::path executable);

    // The entry of the running program in the user's autostart folder; none when the running
    // executable cannot be found.
    static std::optional<AutostartEntry> forThisProgram();

    bool enabled() const;
    Status<> setEnabled(bool on) const;

    const std::filesystem::path& file() const { return file_; }

    // The `Exec` value that runs `executable` with no arguments; none for a relative path, or one
    // that holds a control character or is not UTF-8.
    static std::optional<std::string> execValue(const std::filesystem::path& executable);
    // The whole entry written for `executable`.
    static std::optional<std::string> contents(const std::filesystem::path& executable);

private:
    std::filesystem::path file_;
    std::filesystem::path executable_;
};

}  // namespace tinkertent
