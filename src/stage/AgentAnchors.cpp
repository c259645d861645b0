#include "AgentAnchors.h"

#include <cmath>

#include "CircusAct.h"
#include "TinkertentStage.h"

namespace tinkertent::AgentAnchors {

namespace {

// The x over an act's flea: the middle of the acts that span a width, the x of those that stand at one.
std::optional<double> actX(const TinkertentStage& stage, std::string_view act) {
    const auto middle = [](const auto& a) { return a.x + a.width * 0.5; };
    if (act == ActKey::tightrope) return middle(stage.tightrope);
    if (act == ActKey::trapeze) return middle(stage.trapeze);
    if (act == ActKey::cannon) return middle(stage.cannon);
    if (act == ActKey::strongman) return stage.strongman.x;
    if (act == ActKey::unicycle) return stage.unicycle.x;
    if (act == ActKey::juggling) return stage.juggling.x;
    if (act == ActKey::firebreather) return middle(stage.firebreather);
    if (act == ActKey::motorcycle) return middle(stage.motorcycle);
    return std::nullopt;
}

}  // namespace

std::optional<AgentAnchor> anchor(const TinkertentStage& stage, std::string_view fleaID) {
    const Resident* resident = Residents::find(fleaID);
    if (resident == nullptr) return std::nullopt;
    const std::optional<double> x = actX(stage, resident->act);
    if (!x) return std::nullopt;
    return AgentAnchor{*x, stage.groundY - 60};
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
