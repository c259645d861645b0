#pragma once
// Showing a file in the user's file browser: the file selected in a window of its folder, through
// the org.freedesktop.FileManager1 service on the session bus; where no such service answers,
// the folder is opened with the desktop's default handler. Never through a shell. Nothing is
// reported: a file that has gone meanwhile just shows its folder or nothing.
// Main thread (the answer of the bus arrives on the event loop).

#include <filesystem>

namespace tinkertent::FileBrowser {

void reveal(const std::filesystem::path& file);

}  // namespace tinkertent::FileBrowser
