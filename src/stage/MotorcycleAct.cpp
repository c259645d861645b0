#include "MotorcycleAct.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tinkertent {

void MotorcycleAct::onInput(double strength) {
    rev = std::min(rev + 0.35 * strength, 1.0);
    jumpBoost = std::max(jumpBoost, 0.35 * strength);
}

void MotorcycleAct::onClickNearby(double strength) {
    rev = 1;
    jumpBoost = std::max(jumpBoost, strength);
}

void MotorcycleAct::update(double dt, double energy, RandomSource&) {
    const double speed = 0.35 + 0.75 * std::clamp(energy, 0.0, 1.0);
    phase += dt * (speed + 0.45 * jumpBoost);
    jumpBoost *= 0.94;
    rev *= 0.92;
}

double MotorcycleAct::rampWidth() const { return std::max(0.28 * width, 8.0); }

double MotorcycleAct::progress() const { return phase - std::floor(phase); }

double MotorcycleAct::bikeX() const { return rampLeft() + (rampRight() - rampLeft()) * progress(); }

double MotorcycleAct::bikeY() const {
    const double jump = std::max(std::sin(std::numbers::pi * progress()), 0.0);
    return y - 21 - jump * (jumpBoost * 24 + 16);
}

double MotorcycleAct::tilt() const { return (0.5 - progress()) * 0.55; }

void MotorcycleAct::emitSparkles(ParticleSystem& particles, RandomSource& random) const {
    if (jumpBoost > 0.65 && random.nextUnit() < 0.25) particles.sparkle(bikeX(), bikeY() - 22, 1);
}

}  // namespace tinkertent
