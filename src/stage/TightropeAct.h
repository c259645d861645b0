#pragma once
// The tightrope walker: walks a rope between two poles at max(0.5 × energy, 0.001) of the rope a
// second, turns at each end, and balances a pole that clicks set wobbling.

#include "RandomSource.h"

namespace tinkertent {

struct TightropeAct {
    static constexpr double fleaScale = 0.9;

    TightropeAct(double x, double y, double width) : x(x), y(y), width(width) {}

    // wobbleV += strength × (random sign) × 80.
    void onInput(double strength, RandomSource& random);
    void update(double dt, double energy, RandomSource& random);

    // The rope's height 35 points above the ground, sagging 5 in the middle.
    double ropeY() const { return y - 35; }
    double fleaX() const;
    double fleaY() const;

    double x;
    double y;
    double width;
    double position = 0;  // 0 at the left pole, 1 at the right one
    double direction = 1;
    double phase = 0;
    double wobble = 0;  // in [−8, 8]
    double wobbleV = 0;
};

}  // namespace tinkertent
