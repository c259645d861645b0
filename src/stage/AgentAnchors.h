#pragma once
// Where the agent overlays sit over the acts, and which resident the pointer is near. Everything
// is keyed by the resident's name (exactly, case included) and placed by the act it performs;
// custom fleas have no anchor.
//
// The residents are drawn and searched in stage order (agent/Residents.h), left to right as their
// acts stand. An anchor is at groundY − 60, at the act's x plus half its width, except for
// strongman, unicycle and juggling, which anchor at x.

#include <array>
#include <optional>
#include <string_view>

#include "agent/Residents.h"

namespace tinkertent {

class TinkertentStage;

struct AgentAnchor {
    double x = 0;
    double y = 0;
    bool operator==(const AgentAnchor&) const = default;
};

// The strip window's frame in screen points, bottom-left origin (as the pointer is given).
struct StageWindowFrame {
    double minX = 0;
    double minY = 0;
    double maxX = 0;
    double maxY = 0;
};

namespace AgentAnchors {

// The residents' names in stage order.
inline constexpr std::array<std::string_view, Residents::count> residents = Residents::names(Residents::stageOrder);
// A resident is near the pointer when its anchor lies less than this far across.
inline constexpr double nearestResidentRange = 120;

std::optional<AgentAnchor> anchor(const TinkertentStage& stage, std::string_view fleaID);

// Where the resident's act has its performer this frame, near enough for a click target (the
// walker on the rope, the trapeze bar, the cannon's flea in flight or in the barrel, the rider,
// the bike; the others stand at their act's x); none while an idle scene holds the stage.
std::optional<AgentAnchor> performer(const TinkertentStage& stage, std::string_view fleaID);

// The resident whose anchor x is closest to the pointer's x within the window (ties go to the
// earlier resident), when the pointer lies within the window's vertical extent and less than
// 120 points from that anchor; otherwise none.
std::optional<std::string_view> nearestResident(const TinkertentStage& stage, const StageWindowFrame& frame,
                                                double pointerX, double pointerY);

}  // namespace AgentAnchors

}  // namespace tinkertent
