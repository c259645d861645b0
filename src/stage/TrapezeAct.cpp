#include "TrapezeAct.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tinkertent {

void TrapezeAct::update(double dt, double energy, RandomSource& random) {
    fleaPhase += dt * 2;
    swingForce = energy * 0.5;
    angleV += dt * (std::sin(angle) * -1.6666666666666667);
    if (energy > 0.2) angleV += dt * (fleaOnLeft ? -swingForce : swingForce) * 25;
    angleV *= 0.95;
    angle = std::clamp(angle + dt * angleV, -maxAngle, maxAngle);
    // The random draw is made only when the first two tests pass.
    if (std::abs(angle) > std::numbers::pi / 4 && energy > 0.4 && random.nextUnit() < dt * energy * 0.25) {
        fleaOnLeft = !fleaOnLeft;
        angle *= 0.7;
        angleV *= -0.6;
    }
}

double TrapezeAct::barX() const { return pivotX() + 35 * std::sin(angle); }
double TrapezeAct::barY() const { return topY() + 35 * std::cos(angle); }

}  // namespace tinkertent
