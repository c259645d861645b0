#pragma once
// The motorcycle stunt rider: loops from a take-off ramp at x + 0.08 × width to a landing ramp at
// x + 0.92 × width, one loop per unit of phase, at 0.35 + 0.75 × energy (energy kept in [0, 1])
// plus 0.45 × jumpBoost; input raises the jump and revs the engine.

#include "ParticleSystem.h"
#include "RandomSource.h"

namespace tinkertent {

struct MotorcycleAct {
    static constexpr double fleaScale = 0.78;

    MotorcycleAct(double x, double y, double width) : x(x), y(y), width(width) {}

    void onInput(double strength);
    void onClickNearby(double strength);
    void update(double dt, double energy, RandomSource& random);
    // One sparkle over the bike at a high jump, a quarter of the time.
    void emitSparkles(ParticleSystem& particles, RandomSource& random) const;

    double rampLeft() const { return x + 0.08 * width; }
    double rampRight() const { return x + 0.92 * width; }
    double rampWidth() const;
    double progress() const;  // the fractional part of phase
    double bikeX() const;
    double bikeY() const;
    double tilt() const;  // radians

    double x;
    double y;
    double width;
    double phase = 0;
    double jumpBoost = 0;
    double rev = 0;  // 0 to 1
};

}  // namespace tinkertent
