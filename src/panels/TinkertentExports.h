#pragma once
// The exports' entry points for the shell: the actions its hotkeys look up by name, and the
// chapter the quit handler saves.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "DesktopExport.h"

#include "platform/foundation/Task.h"

namespace tinkertent::TinkertentExports {

// A day with fewer spoken lines than this is not saved at quit.
inline constexpr std::size_t minLinesForQuitChapter = 3;

using Say = std::function<void(const std::string& line)>;

// Registers "chapterExport" (Super+Shift+D) and "shareCard" (Super+Shift+S) with the shell's
// action registry. Each starts its export over the sources given, which must stay until
// unregisterActions(), and prints the outcome line.
void registerActions(const ExportSources& sources);
void unregisterActions();

// The hotkeys' exports with their console lines.
Task<> exportChapterFromHotkey(ExportContext context, Say say);
Task<> saveShareCardFromHotkey(ExportContext context, Say say);

// At quit: when at least three lines were spoken, saves the chapter and prints where; the task
// finishes after the file is on disk, so the shell quits once it is done (written on the main
// thread where the system gives the work no thread). Silent otherwise.
Task<std::optional<std::filesystem::path>> chapterOnQuit(const ExportSources& sources);
Task<std::optional<std::filesystem::path>> chapterOnQuit(ExportContext context, Say say);

}  // namespace tinkertent::TinkertentExports
