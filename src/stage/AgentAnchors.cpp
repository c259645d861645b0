#include "AgentAnchors.h"

#include <cmath>

#include "CircusAct.h"
#include "TinkertentStage.h"

namespace tinkertent::AgentAnchors {

namespace {

// The x over an act's flea: the middle of the acts that span a width, the x of those that stand at one.
std::optional<double> actX(const TinkertentStage& stage, std::string_view act) {
    const auto middle = [](const auto& a) { return a.x + a.width * 0.5; };
    if (act == ActKey::tightrope) return middle(stage.tightrope());
    if (act == ActKey::trapeze) return middle(stage.trapeze());
    if (act == ActKey::cannon) return middle(stage.cannon());
    if (act == ActKey::strongman) return stage.strongman().x;
    if (act == ActKey::unicycle) return stage.unicycle().x;
    if (act == ActKey::juggling) return stage.juggling().x;
    if (act == ActKey::firebreather) return middle(stage.firebreather());
    if (act == ActKey::motorcycle) return middle(stage.motorcycle());
    return std::nullopt;
}

// The performer's place in an act.
std::optional<AgentAnchor> performerIn(const TinkertentStage& stage, std::string_view act) {
    const auto standing = [](const auto& a, double height) { return AgentAnchor{a.x, a.y - height}; };
    if (act == ActKey::tightrope) return AgentAnchor{stage.tightrope().fleaX(), stage.tightrope().fleaY()};
    if (act == ActKey::trapeze) return AgentAnchor{stage.trapeze().barX(), stage.trapeze().barY()};
    if (act == ActKey::cannon) {
        const CannonAct& cannon = stage.cannon();
        if (cannon.flying()) return AgentAnchor{cannon.fleaX, cannon.fleaY};
        return AgentAnchor{cannon.pivotX(), cannon.pivotY()};
    }
    if (act == ActKey::strongman) return standing(stage.strongman(), 12);
    if (act == ActKey::unicycle) return AgentAnchor{stage.unicycle().riderX(), stage.unicycle().y - 26};
    if (act == ActKey::juggling) return standing(stage.juggling(), 12);
    if (act == ActKey::firebreather) return AgentAnchor{stage.firebreather().x + 20, stage.firebreather().y - 14};
    if (act == ActKey::motorcycle) return AgentAnchor{stage.motorcycle().bikeX(), stage.motorcycle().bikeY() - 8};
    return std::nullopt;
}

}  // namespace

std::optional<AgentAnchor> anchor(const TinkertentStage& stage, std::string_view fleaID) {
    const Resident* resident = Residents::find(fleaID);
    if (resident == nullptr) return std::nullopt;
    const std::optional<double> x = actX(stage, resident->act);
    if (!x) return std::nullopt;
    return AgentAnchor{*x, stage.groundY() - 60};
}

std::optional<AgentAnchor> performer(const TinkertentStage& stage, std::string_view fleaID) {
    // From the third idle phase on, the acts are off the stage.
    if (stage.idlePhase() >= 3) return std::nullopt;
    const Resident* resident = Residents::find(fleaID);
    return resident != nullptr ? performerIn(stage, resident->act) : std::nullopt;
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
