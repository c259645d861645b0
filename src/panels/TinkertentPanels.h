#pragma once
// The observation panels' entry points for the shell: the actions its hotkeys and menus look up
// by name, and the inner-life panel the menu bar opens for a flea.

#include <string>

namespace tinkertent {
class TinkertentAgentHost;
}

namespace tinkertent::TinkertentPanels {

// Registers "toggleRecentThoughts", "toggleWatchPanel", "toggleDragDownLog",
// "toggleDialogueInspector" and "toggleAgentSettings" with the shell's action registry, and lets
// the share card read the signature toast's last moment.
void registerActions();

// Reads the panels and the exports from the host, which raises the signature toast.
void connectHost(TinkertentAgentHost& host);

// The interface scale the panels' sizes are multiplied by.
void setInterfaceScale(double uiScale);

// The inner-life panel for a flea id and the name to show.
void showInnerLife(const std::string& fleaID, const std::string& displayName);

}  // namespace tinkertent::TinkertentPanels
