#pragma once
// The day's chapter on the Desktop: "Tinkertent-yyyy-MM-dd.md", rendered from the agent host,
// written atomically (a second export the same day replaces the first) and shown in the file
// browser. Started by the Super+Shift+D hotkey, the menu item and the quit handler. Keeps no
// state between exports.
//
// Thread contract: main thread. The host's ring, spotlit flea and diary lines are read there at
// once (the channel store lives on the main thread, so the diary needs no waiting); only the
// disk write runs on a worker thread, and the returned task finishes after it.

#include <filesystem>
#include <optional>

#include "ChapterDocument.h"
#include "DesktopExport.h"

#include "platform/foundation/Task.h"

namespace tinkertent::TinkertentChapterExport {

// The chapter's inputs as they stand now.
ChapterDocument::Input snapshot(const ExportContext& context);

// Today's chapter written to the Desktop: the file, or nothing when the Desktop cannot be found
// or the write fails.
Task<std::optional<std::filesystem::path>> writeToDesktop(ExportContext context, ChapterDocument::Formats formats);

// The formats of the user's locale.
ChapterDocument::Formats localeFormats();

}  // namespace tinkertent::TinkertentChapterExport
