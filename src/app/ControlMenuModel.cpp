#include "ControlMenuModel.h"

#include <cmath>

namespace tinkertent::ControlMenuModel {

std::string percentText(double scale) {
    // A small nudge so 1.1 × 100 (109.99…) reads as 110, as the percentage is meant.
    const auto percent = static_cast<long long>(std::trunc(scale * 100 + 1e-9));
    return std::to_string(percent) + "%";
}

std::string scaleTitle(double scale) { return "Scale " + percentText(scale); }

std::vector<ControlMenuRow> rows(double uiScale, double storedScale, bool deterministicMode, bool colonyAvailable) {
    using Kind = ControlMenuRow::Kind;
    std::vector<ControlMenuRow> scaleRows;
    for (const double scale : kDisplayScales) {
        scaleRows.push_back({.title = scaleTitle(scale),
                             .action = kSelectScale,
                             .scale = scale,
                             .checked = std::abs(uiScale - scale) < 0.02});
    }
    scaleRows.push_back({.kind = Kind::separator});
    // The Auto row looks only at the stored preference, so it can be ticked beside a scale row.
    scaleRows.push_back({.title = "Auto (Recommended)", .action = kSelectScaleAuto, .checked = !(storedScale > 0)});

    return {
        {.title = "Colony (Create a Flea)...", .action = kOpenColony, .accessLetter = 'C', .enabled = colonyAvailable},
        {.kind = Kind::separator},
        {.title = "Settings...", .action = kOpenSettings},
        {.title = "Export diagnostics", .action = kExportDiagnostics},
        {.kind = Kind::separator},
        {.kind = Kind::submenu, .title = "Display scale", .children = std::move(scaleRows)},
        {.kind = Kind::separator},
        {.title = deterministicMode ? "Deterministic timeline: ON" : "Deterministic timeline: OFF",
         .action = kToggleDeterministic},
    };
}

}  // namespace tinkertent::ControlMenuModel
