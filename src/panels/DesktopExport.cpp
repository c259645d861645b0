#include "DesktopExport.h"

#include "platform/desktop/FileBrowser.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/OffThreadWork.h"
#include "platform/foundation/Paths.h"

namespace tinkertent {

namespace fs = std::filesystem;

ExportContext ExportContext::standard(const ExportSources& sources) {
    return ExportContext{.clock = &SystemClock::shared(),
                         .desktopDir = Paths::current().desktopDir,
                         .reveal = [](const fs::path& file) { FileBrowser::reveal(file); },
                         .sources = sources};
}

namespace DesktopExport {

std::optional<fs::path> save(const fs::path& desktopDir, const std::string& fileName, std::string_view bytes) {
    if (desktopDir.empty()) return std::nullopt;
    std::error_code ec;
    fs::create_directories(desktopDir, ec);
    if (ec || !fs::is_directory(desktopDir, ec)) return std::nullopt;
    const fs::path file = desktopDir / fileName;
    // Files meant for the user to open and share: readable by others, as the user's own files are.
    if (!writeFileAtomically(file, bytes, 0644)) return std::nullopt;
    return file;
}

Task<std::optional<fs::path>> saveAndReveal(ExportContext context, std::string fileName, Producer produce) {
    // Named first: g++ 12 destroys a lambda made inside a co_await expression twice.
    auto work = [dir = context.desktopDir, name = std::move(fileName),
                 produce = std::move(produce)]() -> std::optional<fs::path> {
        const std::optional<std::string> bytes = produce();
        if (!bytes) return std::nullopt;
        return save(dir, name, *bytes);
    };
    auto saving = OffThreadWork::awaited(
        "a Desktop export", std::move(work),
        context.saveHereWithoutThread ? OffThreadWork::WithoutThread::runHere : OffThreadWork::WithoutThread::wait);
    const std::optional<fs::path> file = co_await std::move(saving);
    if (file && context.reveal) context.reveal(*file);
    co_return file;
}

}  // namespace DesktopExport
}  // namespace tinkertent
