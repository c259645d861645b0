#include "JugglingAct.h"

#include <algorithm>
#include <cmath>

namespace tinkertent {

void JugglingAct::onInput(double strength) { throwBoost = std::max(throwBoost, 0.5 * strength); }

void JugglingAct::onClickNearby(double) { throwBoost = std::min(throwBoost + 0.6, 1.0); }

void JugglingAct::update(double dt, double energy, RandomSource&) {
    phase += dt * (energy * 4 + 1.5);
    throwBoost *= 0.96;
    if (energy < 0.02 && !dropped) {
        dropped = true;
        dropVY = {-20, -20, -20};
        dropY = {0, 0, 0};
    } else if (energy >= 0.02 && dropped) {
        dropped = false;
    }
    if (dropped) {
        for (std::size_t i = 0; i < 3; ++i) {
            dropVY[i] += dt * 180;
            dropY[i] += dt * dropVY[i];
            dropY[i] = std::min(dropY[i], 30.0);
        }
    }
}

double JugglingAct::throwHeight() const { return std::min(throwBoost + 0.5, 1.0) * 35 + 20; }

double JugglingAct::ballX(int i) const {
    const double a = std::fmod(phase + kTwoPi * ballOffsets[static_cast<std::size_t>(i)], kTwoPi);
    return x + 18 * std::sin(a);
}

double JugglingAct::ballY(int i) const {
    const double baseY = y - 30;
    if (dropped) return baseY + dropY[static_cast<std::size_t>(i)];
    const double a = std::fmod(phase + kTwoPi * ballOffsets[static_cast<std::size_t>(i)], kTwoPi);
    const double lift = std::sin(a / 2);
    return baseY - throwHeight() * lift * lift;
}

void JugglingAct::emitSparkles(ParticleSystem& particles, RandomSource& random) const {
    for (int i = 0; i < 3; ++i) {
        if (!dropped && throwBoost > 0.3 && random.nextUnit() < 0.3) particles.sparkle(ballX(i), ballY(i), 1);
    }
}

}  // namespace tinkertent
