#pragma once
// Showing a file in the user's file browser: the file selected in a window of its folder, through
// the org.freedesktop.FileManager1 service on the session bus; where no such service answers,
// the folder is opened with the desktop's default handler (xdg-open, in a session of its own so
// that it outlives the program). Never through a shell. What the handler and the browser it
// starts write goes nowhere: they are not the program's console. Where no file browser can be
// started, the program says so once a run; a file that has gone meanwhile just shows its folder
// or nothing.
// Main thread (the answer of the bus and the handler's end arrive on the event loop; where the
// handler's end cannot be heard there, a worker of OffThreadWork looks for it, which a quit stops).

#include <filesystem>
#include <functional>

namespace tinkertent::FileBrowser {

// `done`, when given, is told once whether a file browser was asked to show it.
void reveal(const std::filesystem::path& file, std::function<void(bool shown)> done = {});
// Opens a web address with the desktop's default handler, as a folder is opened above; `done` is
// told once whether the handler opened it (not where it is missing or found no browser).
void openAddress(const std::string& address, std::function<void(bool opened)> done = {});

}  // namespace tinkertent::FileBrowser
