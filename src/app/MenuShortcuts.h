#pragma once
// The key sequences a menu shows beside its rows work while that menu is open. The toolkit runs a
// row's shortcut only for a window that carries the row, and a context menu popped up on its own
// is carried by none, so "Ctrl+Q" beside "Quit" would otherwise do nothing.

class QMenu;

namespace tinkertent::MenuShortcuts {

// While `menu` is open, a key press matching one of its enabled, shown rows' shortcuts closes the
// menu and chooses that row.
void install(QMenu& menu);

}  // namespace tinkertent::MenuShortcuts
