#pragma once
// What a menu row shows of its keys. The shortcut column holds only keys that work wherever the
// user is (the Super+Shift hotkeys, seen by the global input source), so the menu adds nothing to
// them: run from an open menu as well, a row would run twice. A key that works only while its
// menu is open is the row's access letter, underlined in its title.

#include <QString>

#include <string>

namespace tinkertent::MenuShortcuts {

// The row's title as the menu takes it: every "&" of the title doubled so it shows as itself,
// and the first `accessLetter` (either case) marked as the row's access letter; '\0' marks none.
QString rowText(const std::string& title, char accessLetter = '\0');

}  // namespace tinkertent::MenuShortcuts
