#include "AgentAnchors.h"

#include <cmath>

#include "TinkertentStage.h"

namespace tinkertent::AgentAnchors {

std::optional<AgentAnchor> anchor(const TinkertentStage& stage, std::string_view fleaID) {
    const double y = stage.groundY - 60;
    if (fleaID == "Nova") return AgentAnchor{stage.tightrope.x + stage.tightrope.width * 0.5, y};
    if (fleaID == "Zing") return AgentAnchor{stage.trapeze.x + stage.trapeze.width * 0.5, y};
    if (fleaID == "Rex") return AgentAnchor{stage.cannon.x + stage.cannon.width * 0.5, y};
    if (fleaID == "Pip") return AgentAnchor{stage.strongman.x, y};
    if (fleaID == "Dot") return AgentAnchor{stage.unicycle.x, y};
    if (fleaID == "Fizz") return AgentAnchor{stage.juggling.x, y};
    if (fleaID == "Blaze") return AgentAnchor{stage.firebreather.x + stage.firebreather.width * 0.5, y};
    if (fleaID == "Bugg") return AgentAnchor{stage.motorcycle.x + stage.motorcycle.width * 0.5, y};
    return std::nullopt;
}

std::optional<std::string_view> nearestResident(const TinkertentStage& stage, const StageWindowFrame& frame,
                                                double pointerX, double pointerY) {
    if (!(pointerY >= frame.minY && pointerY <= frame.maxY)) return std::nullopt;
    const double localX = pointerX - frame.minX;
    std::optional<std::string_view> best;
    double bestDistance = 0;
    for (const std::string_view name : residents) {
        const double distance = std::fabs(anchor(stage, name)->x - localX);
        if (!best || distance < bestDistance) {
            best = name;
            bestDistance = distance;
        }
    }
    if (best && bestDistance < nearestResidentRange) return best;
    return std::nullopt;
}

}  // namespace tinkertent::AgentAnchors
