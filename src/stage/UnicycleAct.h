#pragma once
// The unicyclist: rides a 120-point track centred on x at max(0.25 × energy, 0.01) of it a second
// and starts again from the left end after passing the right one.

#include "RandomSource.h"

namespace tinkertent {

struct UnicycleAct {
    static constexpr double fleaScale = 0.85;

    UnicycleAct(double x, double y) : x(x), y(y) {}

    void update(double dt, double energy, RandomSource& random);

    double riderX() const { return x + (position - 0.5) * 120; }

    double x;
    double y;
    double position = 0.5;
    double lean = 0;
    double wheelAngle = 0;  // degrees
    double phase = 0;
};

}  // namespace tinkertent
