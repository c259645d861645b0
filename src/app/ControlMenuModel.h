#pragma once
// The rows of the control menu, decided without widgets: titles, order, ticks and which rows
// can be chosen. The menu widget lays these out as they are.

#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/ActionNames.h"

namespace tinkertent {

struct ControlMenuRow {
    enum class Kind { item, separator, submenu };
    Kind kind = Kind::item;
    std::string title;
    std::string action;           // the action's name; empty for separators and the submenu
    char accessLetter = '\0';     // the title's letter that chooses the row while the menu is open
    std::optional<double> scale;  // the display scale a scale row stores
    bool checked = false;
    bool enabled = true;
    std::vector<ControlMenuRow> children;  // the submenu's rows
};

namespace ControlMenuModel {

// The display scales offered, in order.
inline constexpr double kDisplayScales[] = {1.0, 1.1, 1.25, 1.4};

// Action names of the rows.
inline const std::string& kOpenColony = ActionNames::openColony;
inline const std::string& kOpenSettings = ActionNames::openSettings;
inline const std::string kExportDiagnostics = "exportDiagnosticsAction";
inline const std::string kSelectScale = "selectDisplayScale";
inline const std::string kSelectScaleAuto = "selectDisplayScaleAuto";
inline const std::string kToggleDeterministic = "toggleDeterministicMode";

// The whole percentage, truncated: 1.25 -> "125%".
std::string percentText(double scale);
// "Scale " and the percentage: 1.25 -> "Scale 125%".
std::string scaleTitle(double scale);

// The menu for this run's effective scale, the stored scale preference (0 when none),
// deterministic mode, and whether the Colony window can be opened yet.
std::vector<ControlMenuRow> rows(double uiScale, double storedScale, bool deterministicMode, bool colonyAvailable);

}  // namespace ControlMenuModel
}  // namespace tinkertent
