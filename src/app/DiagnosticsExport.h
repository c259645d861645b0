#pragma once
// A small JSON snapshot of the shell's configuration for a problem report: when it was made, the
// version, the system and host, the live runtime values, the data folder, the raw stored
// preferences and the relevant environment variables. Written to
// ~/.tinkertent/diagnostics/tktent-diagnostics-<yyyyMMdd-HHmmss>.json. The file may be passed
// around: the home folder (HOME), wherever a text in it names it, is written "~". While the troupe window
// shows a failure, its error text (code and detail, which the window itself never shows) is in
// "runtime" as "troupeLastError", and while sync has a problem, its code (never the database's
// own text) as "troupeSyncProblem".

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/Clock.h"
#include "platform/foundation/ConsoleReporter.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/Settings.h"

namespace tinkertent {

struct DiagnosticsRuntime {
    bool deterministicMode = false;
    std::int64_t deterministicSeed = 0;
    double uiScale = 1.0;
    double viewWidth = 0;  // 0 when there is no stage view
    double viewHeight = 0;
    std::optional<std::string> troupeLastError = std::nullopt;
    std::optional<std::string> troupeSyncProblem = std::nullopt;
};

namespace DiagnosticsExport {

// The export's text: indented, keys sorted at every depth.
std::string document(const DiagnosticsRuntime& runtime, Date now, const std::filesystem::path& dataDir,
                     const SettingSources& sources);

// Writes the export into `dataDir`/diagnostics (made when missing) and returns the file's full
// path, or the error's description. Says the outcome, naming that path, to `report` (the console
// when none). A second export within the same second gets its own name ("-2", "-3", ...) rather
// than replacing the first.
Result<std::filesystem::path> write(const DiagnosticsRuntime& runtime, const Clock& clock,
                                    const std::filesystem::path& dataDir, const SettingSources& sources,
                                    const ConsoleReporter& report = {});

}  // namespace DiagnosticsExport
}  // namespace tinkertent
