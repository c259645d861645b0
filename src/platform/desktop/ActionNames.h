#pragma once
// The names under which windows register their actions with the ActionRegistry, in one place so
// the hotkeys, the menus and the windows agree.

#include <optional>
#include <string>

namespace tinkertent::ActionNames {

inline const std::string openColony = "openColony";
inline const std::string toggleRecentThoughts = "toggleRecentThoughts";
inline const std::string chapterExport = "chapterExport";
inline const std::string toggleWatchPanel = "toggleWatchPanel";
inline const std::string shareCard = "shareCard";
inline const std::string toggleDragDownLog = "toggleDragDownLog";
inline const std::string toggleDialogueInspector = "toggleDialogueInspector";
inline const std::string toggleAgentSettings = "toggleAgentSettings";
inline const std::string openTroupeWindow = "openTroupeWindow";
inline const std::string openSettings = "openSettingsPanel";  // the program's settings window

// The action of a Super+Shift hotkey: a letter, or ',' for the agent settings the tray menu
// offers under that key.
inline std::optional<std::string> forHotkey(char letter) {
    switch (letter) {
        case 'T': return toggleRecentThoughts;
        case 'D': return chapterExport;
        case 'F': return toggleWatchPanel;
        case 'S': return shareCard;
        case 'L': return toggleDragDownLog;
        case 'I': return toggleDialogueInspector;
        case ',': return toggleAgentSettings;
        default: return std::nullopt;
    }
}

}  // namespace tinkertent::ActionNames
