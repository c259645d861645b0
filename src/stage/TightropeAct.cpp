#include "TightropeAct.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tinkertent {

void TightropeAct::onInput(double strength, RandomSource& random) { wobbleV += strength * random.sign() * 80; }

void TightropeAct::update(double dt, double energy, RandomSource& random) {
    const double speed = std::max(energy * 0.5, 0.001);
    position += dt * speed * direction;
    if (position >= 1) {
        position = 1;
        direction = -1;
    } else if (position <= 0) {
        position = 0;
        direction = 1;
    }
    phase += dt * (energy * 5 + 1);
    wobbleV += dt * random.uniform(-200, 200);
    wobbleV += dt * (wobble * -50);
    wobbleV *= 0.9;
    wobble = std::clamp(wobble + dt * wobbleV, -8.0, 8.0);
}

double TightropeAct::fleaX() const { return x + width * position; }
double TightropeAct::fleaY() const { return ropeY() + 5 * std::sin(std::numbers::pi * position) - 6; }

}  // namespace tinkertent
