#pragma once
// Tray mode decided without widgets: the mode preference and its change notification, the tray
// icon's count texts, the rows of the tray menu and of its two flea submenus, and what a chosen
// flea row means.
//
// Users know the mode as "Menu Bar Mode" (the menu rows, the stored key and the notification keep
// that name). It is only a stored Boolean: on, the strip is hidden and the tray's popup is the
// visible circus; off, both are there. Where no system tray exists the mode cannot hide the strip: the
// strip stays and the user is told why.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "flea/CustomFlea.h"
#include "platform/desktop/ActionNames.h"
#include "platform/foundation/Settings.h"

namespace tinkertent {

class NotificationCenter;
class Preferences;

inline const std::string TRAY_MODE_PREF_KEY = "TinkertentMenuBarMode";
// Posted with no user info whenever the mode is switched.
inline const std::string TRAY_MODE_CHANGED_NOTIFICATION = "tinkertentMenuBarModeChanged";

// The Boolean stored under "TinkertentMenuBarMode"; a missing key is off. No environment variable.
bool resolvedTrayModeEnabled(const SettingSources& sources = SettingSources::process());

// Stores the negation of the stored mode and posts the change notification; changes no window.
void toggleTrayMode(Preferences& prefs, NotificationCenter& center);

struct TrayMenuRow {
    enum class Kind { item, separator, submenu };
    Kind kind = Kind::item;
    std::string title{};                  // as shown, before any escaping for the menu
    std::string action{};                 // the action's name; empty for separators and submenus
    std::string shortcut{};               // a Super+Shift hotkey's portable text ("Meta+Shift+T"); empty for none
    char accessLetter = '\0';             // the title's letter that chooses the row while the menu is open
    std::optional<std::string> fleaID{};  // a custom flea's UUID text (the row's represented object)
    bool checked = false;
    bool enabled = true;
    // Shown only while the strip is hidden (tray mode with a tray): the strip's own menu,
    // which holds the row otherwise, is then out of reach.
    bool whileStripHidden = false;

    bool operator==(const TrayMenuRow&) const = default;
};

namespace TrayModel {

// Row actions. The panels and exports run through the shell's action registry under their
// registered names; the others are the controller's own.
inline const std::string kTogglePopup = "togglePopup";
inline const std::string& kOpenRecentThoughts = ActionNames::toggleRecentThoughts;
inline const std::string& kExportChapter = ActionNames::chapterExport;
inline const std::string& kSaveShareCard = ActionNames::shareCard;
inline const std::string& kOpenWatchPanel = ActionNames::toggleWatchPanel;
inline const std::string& kOpenDragDown = ActionNames::toggleDragDownLog;
inline const std::string& kOpenDialogueInspector = ActionNames::toggleDialogueInspector;
inline const std::string& kOpenAgentSettings = ActionNames::toggleAgentSettings;  // not the shell's settings
inline const std::string& kOpenTroupeSettings = ActionNames::openTroupeWindow;
inline const std::string& kOpenColony = ActionNames::openColony;
inline const std::string& kOpenSettings = ActionNames::openSettings;
inline const std::string kToggleTrayMode = "toggleTrayMode";
inline const std::string kQuit = "quit";
inline const std::string kSpotlightSubmenu = "Spotlight";
inline const std::string kInnerLifeSubmenu = "Inner Life";

inline const std::string kToolTip = "Tinkertent — open the tiny circus";
inline const std::string kTrayRefusal =
    "⚠️ Menu-bar mode needs a system tray, and none is running: the strip stays on screen.";
inline const std::string kTrayRefusalStatus = "No system tray: the strip stays";

// The actions the registry runs (rows 3 to 9 and 13 to 15).
const std::vector<std::string>& registryActions();

// " 3" for three lines in the last minute; "" for none.
std::string activityTitle(std::int64_t count);
// The tray's tool tip: the fixed text, and the count when there is one.
std::string toolTip(std::int64_t count);

// "Turn off Menu Bar Mode" while the mode is on, "Turn on Menu Bar Mode" while it is off.
std::string modeSwitchTitle(bool modeOn);

// The context menu, top to bottom. A registry row is enabled only while `available` says its
// action is registered; the two submenus come empty. The Colony and settings rows are marked
// `whileStripHidden`.
std::vector<TrayMenuRow> contextRows(bool modeOn, const std::function<bool(const std::string&)>& available);

// "(none)", a separator, the residents in roll-call order, then (when there are any) a separator and one
// "name (custom)" row per custom flea in roster order; the attended flea's row is ticked.
std::vector<TrayMenuRow> spotlightRows(const std::optional<std::string>& attendedFleaID,
                                       const std::vector<CustomFlea>& customFleas);
// The residents in roll-call order, then (when there are any) a separator and the custom fleas;
// nothing is ticked.
std::vector<TrayMenuRow> innerLifeRows(const std::vector<CustomFlea>& customFleas);

// The flea a chosen spotlight row attends: its UUID text, none for "(none)", else the title.
std::optional<std::string> spotlightTarget(const std::optional<std::string>& fleaID, const std::string& title);
// The flea id and display name a chosen inner-life row opens: a custom flea's UUID text and its
// current name ("Flea" when no flea has that id any more), else the title twice.
std::pair<std::string, std::string> innerLifeTarget(const std::optional<std::string>& fleaID, const std::string& title,
                                                    const std::vector<CustomFlea>& customFleas);

// Whether the strip is on screen: always with the mode off, and with it on only when there is no
// tray to hold the circus instead.
bool stripShown(bool modeOn, bool trayAvailable);

}  // namespace TrayModel
}  // namespace tinkertent
