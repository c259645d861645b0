#include "FireBreatherAct.h"

#include <algorithm>
#include <cmath>

namespace tinkertent {

void FireBreatherAct::onInput(double strength) { burst = std::max(burst, 0.5 * strength); }

void FireBreatherAct::onClickNearby(double) { burst = 1; }

void FireBreatherAct::update(double dt, double, RandomSource&) {
    phase += dt * 3;
    burst *= 0.95;
}

double FireBreatherAct::intensity() const { return std::min(burst + 0.3, 1.0); }

int FireBreatherAct::puffCount() const { return static_cast<int>(12 * intensity()); }

double FireBreatherAct::tipY() const { return y - 25 + 4 * std::sin(6 * phase); }

void FireBreatherAct::emitSparkles(ParticleSystem& particles, RandomSource& random) const {
    const double i = intensity();
    if (i > 0.3 && random.nextUnit() < 0.5 * i) particles.sparkle(tipX(), tipY(), 2);
}

}  // namespace tinkertent
