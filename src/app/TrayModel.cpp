#include "TrayModel.h"

#include <algorithm>

#include "agent/Residents.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Preferences.h"
#include "platform/foundation/Text.h"

namespace tinkertent {

bool resolvedTrayModeEnabled(const SettingSources& sources) {
    return sources.preferences != nullptr && sources.preferences->boolValue(TRAY_MODE_PREF_KEY);
}

void toggleTrayMode(Preferences& prefs, NotificationCenter& center) {
    prefs.set(TRAY_MODE_PREF_KEY, !prefs.boolValue(TRAY_MODE_PREF_KEY));
    center.post(TRAY_MODE_CHANGED_NOTIFICATION);
}

namespace TrayModel {
namespace {

constexpr std::size_t kMaxNameInRow = 40;

TrayMenuRow separator() { return TrayMenuRow{.kind = TrayMenuRow::Kind::separator}; }

TrayMenuRow item(std::string title, std::string action, std::string shortcut = {}) {
    return TrayMenuRow{.title = std::move(title), .action = std::move(action), .shortcut = std::move(shortcut)};
}

TrayMenuRow withAccessLetter(TrayMenuRow row, char letter) {
    row.accessLetter = letter;
    return row;
}

TrayMenuRow stripRow(TrayMenuRow row) {
    row.whileStripHidden = true;
    return row;
}

// A long name is cut, so the menu keeps its width.
std::string customTitle(const CustomFlea& flea) { return text::cleaned(flea.name, kMaxNameInRow) + " (custom)"; }

}  // namespace

const std::vector<std::string>& registryActions() {
    static const std::vector<std::string> names = {
        kOpenRecentThoughts,    kExportChapter,     kSaveShareCard,      kOpenWatchPanel, kOpenDragDown,
        kOpenDialogueInspector, kOpenAgentSettings, kOpenTroupeSettings, kOpenColony,     kOpenSettings};
    return names;
}

std::string activityTitle(std::int64_t count) { return count == 0 ? std::string() : " " + std::to_string(count); }

std::string toolTip(std::int64_t count) {
    return count == 0 ? kToolTip : kToolTip + " (" + std::to_string(count) + ")";
}

std::string modeSwitchTitle(bool modeOn) { return modeOn ? "Turn off Menu Bar Mode" : "Turn on Menu Bar Mode"; }

std::vector<TrayMenuRow> contextRows(bool modeOn, const std::function<bool(const std::string&)>& available) {
    std::vector<TrayMenuRow> rows = {
        item("Show Tinkertent", kTogglePopup),
        separator(),
        item("Recent thoughts…", kOpenRecentThoughts, "Meta+Shift+T"),
        item("Export today's chapter…", kExportChapter, "Meta+Shift+D"),
        item("Save share card…", kSaveShareCard, "Meta+Shift+S"),
        item("Watch the Troupe…", kOpenWatchPanel, "Meta+Shift+F"),
        item("Drag-down log", kOpenDragDown, "Meta+Shift+L"),
        item("Dialogue inspector…", kOpenDialogueInspector, "Meta+Shift+I"),
        item("Agent settings…", kOpenAgentSettings, "Meta+Shift+,"),
        TrayMenuRow{.kind = TrayMenuRow::Kind::submenu, .title = kSpotlightSubmenu},
        TrayMenuRow{.kind = TrayMenuRow::Kind::submenu, .title = kInnerLifeSubmenu},
        separator(),
        item("Cross-device troupe…", kOpenTroupeSettings),
        stripRow(withAccessLetter(item("Colony (Create a Flea)…", kOpenColony), 'C')),
        stripRow(item("Settings…", kOpenSettings)),
        separator(),
        item(modeSwitchTitle(modeOn), kToggleTrayMode),
        separator(),
        withAccessLetter(item("Quit Tinkertent", kQuit), 'Q'),
    };
    const auto& registered = registryActions();
    for (auto& row : rows) {
        if (std::find(registered.begin(), registered.end(), row.action) != registered.end()) {
            row.enabled = available && available(row.action);
        }
    }
    return rows;
}

std::vector<TrayMenuRow> spotlightRows(const std::optional<std::string>& attendedFleaID,
                                       const std::vector<CustomFlea>& customFleas) {
    std::vector<TrayMenuRow> rows;
    rows.push_back(TrayMenuRow{.title = "(none)", .checked = !attendedFleaID.has_value()});
    rows.push_back(separator());
    for (const Resident& resident : Residents::rollCall) {
        const std::string name(resident.name);
        rows.push_back(TrayMenuRow{.title = name, .checked = attendedFleaID == name});
    }
    if (customFleas.empty()) return rows;
    rows.push_back(separator());
    for (const auto& flea : customFleas) {
        const std::string id = flea.id.toString();
        rows.push_back(TrayMenuRow{.title = customTitle(flea), .fleaID = id, .checked = attendedFleaID == id});
    }
    return rows;
}

std::vector<TrayMenuRow> innerLifeRows(const std::vector<CustomFlea>& customFleas) {
    std::vector<TrayMenuRow> rows;
    for (const Resident& resident : Residents::rollCall)
        rows.push_back(TrayMenuRow{.title = std::string(resident.name)});
    if (customFleas.empty()) return rows;
    rows.push_back(separator());
    for (const auto& flea : customFleas)
        rows.push_back(TrayMenuRow{.title = customTitle(flea), .fleaID = flea.id.toString()});
    return rows;
}

std::optional<std::string> spotlightTarget(const std::optional<std::string>& fleaID, const std::string& title) {
    if (fleaID) return fleaID;
    if (title == "(none)") return std::nullopt;
    return title;
}

std::pair<std::string, std::string> innerLifeTarget(const std::optional<std::string>& fleaID, const std::string& title,
                                                    const std::vector<CustomFlea>& customFleas) {
    if (!fleaID) return {title, title};
    for (const auto& flea : customFleas) {
        if (flea.id.toString() == *fleaID) return {*fleaID, flea.name};
    }
    return {*fleaID, "Flea"};
}

bool stripShown(bool modeOn, bool trayAvailable) { return !modeOn || !trayAvailable; }

}  // namespace TrayModel
}  // namespace tinkertent
