#include "CannonAct.h"

#include <algorithm>

namespace tinkertent {

void CannonAct::fire() {
    if (state != "ready") return;
    fleaX = x + 30 + launchDX;
    fleaY = y - 12 - launchDY;
    fleaVX = launchVX;
    fleaVY = launchVY;
    state = "fly";
    flash = 1;
    for (auto& q : queuePositions) q = std::max(q - 15, 0.0);
}

void CannonAct::update(double dt, double energy, RandomSource& random) {
    phase += dt * 3;
    flash = std::max(0.0, flash - dt * 5);
    if (state == "fly") {
        fleaX += dt * fleaVX;
        fleaY += dt * fleaVY;
        fleaVY += dt * 190;
        if (fleaY > y + 10) {
            state = "ready";
            for (std::size_t i = 0; i < queuePositions.size(); ++i)
                queuePositions[i] = 10 + 15 * static_cast<double>(i);
        }
    }
    if (state == "ready" && energy > 0.1) {
        for (auto& q : queuePositions) {
            if (q > 0) q = std::max(q - dt * energy * 8, 0.0);
        }
        if (energy > 0.5 && queuePositions[0] < 1 && random.nextUnit() < dt * energy) fire();
    }
}

}  // namespace tinkertent
