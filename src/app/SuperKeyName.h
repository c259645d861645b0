#pragma once
// The toolkit names the logo key "Meta" wherever it writes a key sequence for people to read (the
// shortcut column of every menu, tool tips); on Linux that key is called Super. Installed once
// for the process, every such text says "Super+…"; the portable texts the program stores and
// parses ("Meta+Shift+T") are left as they are.

namespace tinkertent::SuperKeyName {

// Idempotent; needs the application object.
void install();

}  // namespace tinkertent::SuperKeyName
