#pragma once
// Saving an export to the user's Desktop: the folder is made when missing, the file is written
// atomically (a hidden temporary beside it, synced, then renamed over any file of the same name)
// and then shown in the file browser. A failure gives no file and reveals nothing; the user is
// not told. The making of the bytes and the disk work run off the main thread (OffThreadWork) and
// are awaited, so the main thread never waits for the disk; the worker gets the producer, the
// folder and the name, nothing else.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ExportSources.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Task.h"

namespace tinkertent {

// Everything an export reads of the outside world; the program's own by `standard()` over the
// sources its owner keeps, a test's own otherwise.
struct ExportContext {
    const Clock* clock = nullptr;
    std::filesystem::path desktopDir;  // empty: no Desktop could be found
    std::function<void(const std::filesystem::path&)> reveal;
    ExportSources sources;
    // Where the system refuses the disk work a thread and none is free, it is done on the main
    // thread at once rather than later: for a quit, which must not wait for a thread.
    bool saveHereWithoutThread = false;

    static ExportContext standard(const ExportSources& sources);
};

namespace DesktopExport {

// Writes the bytes as `fileName` in `desktopDir` (blocking). The file, or nothing on failure.
std::optional<std::filesystem::path> save(const std::filesystem::path& desktopDir, const std::string& fileName,
                                          std::string_view bytes);

// Makes the bytes (`produce` gives nothing when it fails) and saves them, both on a worker thread;
// then reveals the file through the context, back on the main thread.
using Producer = std::function<std::optional<std::string>()>;
Task<std::optional<std::filesystem::path>> saveAndReveal(ExportContext context, std::string fileName, Producer produce);

}  // namespace DesktopExport
}  // namespace tinkertent
