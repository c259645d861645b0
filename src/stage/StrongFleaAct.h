#pragma once
// The strongman: lifts a barbell at max(energy, 0.01) a second and lowers it at 0.4 times that;
// each keystroke jolts the bar and, while lifting, pushes it 0.08 higher.

#include "RandomSource.h"

namespace tinkertent {

struct StrongFleaAct {
    static constexpr double fleaScale = 1;

    StrongFleaAct(double x, double y) : x(x), y(y) {}

    void onKeystroke();
    void update(double dt, double energy, RandomSource& random);

    double barY() const { return y - 15 - (22 * lift + 5 + pump); }

    double x;
    double y;
    double lift = 0;  // 0 at rest, 1 overhead
    bool up = true;
    double phase = 0;
    double pump = 0;
};

}  // namespace tinkertent
