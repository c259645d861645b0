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

// What the menu shows.
struct State {
    double uiScale = 1;      // this run's scale
    double storedScale = 0;  // the stored scale preference; 0 when none
    std::string scaleSetBy;  // the environment variable that sets this run's scale; empty: none does
    bool deterministicMode = false;
    bool colonyAvailable = false;  // whether the Colony window can be opened yet
};

// The menu's rows. Of the display scales one row at most is ticked, the choice in force: Auto while
// no scale is stored or set, else the row of this run's scale (none when it is not offered). While
// a variable sets the scale, a first row names it with the scale, ticked, and the choices are
// unavailable: the variable would win over anything they stored.
std::vector<ControlMenuRow> rows(const State& state);

}  // namespace ControlMenuModel
}  // namespace tinkertent
