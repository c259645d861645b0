#include "UnicycleAct.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tinkertent {

void UnicycleAct::update(double dt, double energy, RandomSource&) {
    phase += dt * 2;
    const double step = dt * std::max(energy * 0.25, 0.01);
    position += step;
    if (position > 1) position = 0;
    lean = 8 * std::sin(4 * std::numbers::pi * position);
    wheelAngle += step * 360;
}

}  // namespace tinkertent
