#include "ControlMenuModel.h"

#include <cmath>

namespace tinkertent::ControlMenuModel {

std::string percentText(double scale) {
    // A small nudge so 1.1 × 100 (109.99…) reads as 110, as the percentage is meant.
    const auto percent = static_cast<long long>(std::trunc(scale * 100 + 1e-9));
    return std::to_string(percent) + "%";
}

std::string scaleTitle(double scale) { return "Scale " + percentText(scale); }

std::vector<ControlMenuRow> rows(const State& state) {
    using Kind = ControlMenuRow::Kind;
    const bool setByVariable = !state.scaleSetBy.empty();
    const bool automatic = !setByVariable && !(state.storedScale > 0);
    std::vector<ControlMenuRow> scaleRows;
    if (setByVariable) {
        scaleRows.push_back(
            {.title = scaleTitle(state.uiScale) + ", set by " + state.scaleSetBy, .checked = true, .enabled = false});
        scaleRows.push_back({.kind = Kind::separator});
    }
    for (const double scale : kDisplayScales) {
        scaleRows.push_back({.title = scaleTitle(scale),
                             .action = kSelectScale,
                             .scale = scale,
                             .checked = !automatic && !setByVariable && std::abs(state.uiScale - scale) < 0.02,
                             .enabled = !setByVariable});
    }
    scaleRows.push_back({.kind = Kind::separator});
    scaleRows.push_back(
        {.title = "Auto (Recommended)", .action = kSelectScaleAuto, .checked = automatic, .enabled = !setByVariable});

    return {
        {.title = "Colony (Create a Flea)...",
         .action = kOpenColony,
         .accessLetter = 'C',
         .enabled = state.colonyAvailable},
        {.kind = Kind::separator},
        {.title = "Settings...", .action = kOpenSettings},
        {.title = "Export diagnostics", .action = kExportDiagnostics},
        {.kind = Kind::separator},
        {.kind = Kind::submenu, .title = "Display scale", .children = std::move(scaleRows)},
        {.kind = Kind::separator},
        {.title = state.deterministicMode ? "Deterministic timeline: ON" : "Deterministic timeline: OFF",
         .action = kToggleDeterministic},
    };
}

}  // namespace tinkertent::ControlMenuModel
