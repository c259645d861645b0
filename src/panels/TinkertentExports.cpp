#include "TinkertentExports.h"

#include "TinkertentChapterExport.h"
#include "TinkertentShareCard.h"
#include "platform/desktop/ActionNames.h"
#include "platform/desktop/ActionRegistry.h"
#include "platform/foundation/ConsoleReporter.h"
#include "platform/foundation/DetachedTask.h"

namespace tinkertent::TinkertentExports {
namespace {

// The exports' lines on the console: where a file went, or a warning that it could not be written.
void sayOnConsole(const std::string& line) {
    printConsoleLine(ConsoleCategory::panels, line.starts_with("⚠️") ? ConsoleLevel::warning : ConsoleLevel::info,
                     line);
}

}  // namespace

Task<> exportChapterFromHotkey(ExportContext context, Say say) {
    auto writing =
        TinkertentChapterExport::writeToDesktop(std::move(context), TinkertentChapterExport::localeFormats());
    const auto file = co_await std::move(writing);
    if (file) {
        say("📜 Exported chapter to " + file->string());
    } else {
        say("⚠️ Chapter export failed (couldn't write to Desktop)");
    }
}

Task<> saveShareCardFromHotkey(ExportContext context, Say say) {
    auto writing = TinkertentShareCard::writeToDesktop(std::move(context));
    const auto file = co_await std::move(writing);
    if (file) say("🖼  Share card → " + file->string());
}

void registerActions(const ExportSources& sources) {
    const ExportSources* from = &sources;
    ActionRegistry::shared().add(ActionNames::chapterExport, [from] {
        detach(exportChapterFromHotkey(ExportContext::standard(*from), sayOnConsole));
    });
    ActionRegistry::shared().add(ActionNames::shareCard, [from] {
        detach(saveShareCardFromHotkey(ExportContext::standard(*from), sayOnConsole));
    });
}

void unregisterActions() {
    ActionRegistry::shared().remove(ActionNames::chapterExport);
    ActionRegistry::shared().remove(ActionNames::shareCard);
}

Task<std::optional<std::filesystem::path>> chapterOnQuit(const ExportSources& sources) {
    auto saving = chapterOnQuit(ExportContext::standard(sources), sayOnConsole);
    co_return co_await std::move(saving);
}

Task<std::optional<std::filesystem::path>> chapterOnQuit(ExportContext context, Say say) {
    if (context.sources.readRecentLines().size() < minLinesForQuitChapter) co_return std::nullopt;
    // The quit waits for the chapter, and a thread the system refuses may never come: a file this
    // small is then written on the main thread.
    context.saveHereWithoutThread = true;
    auto writing =
        TinkertentChapterExport::writeToDesktop(std::move(context), TinkertentChapterExport::localeFormats());
    const auto file = co_await std::move(writing);
    if (file) say("📜 Auto-saved chapter on quit → " + file->string());
    co_return file;
}

}  // namespace tinkertent::TinkertentExports
