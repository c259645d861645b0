#pragma once
// The juggler: three balls on arcs at 1.5 + 4 × energy radians a second; below 0.02 energy the
// balls drop to 30 points under the base and are caught again once energy is back.

#include <array>

#include "ParticleSystem.h"
#include "RandomSource.h"

namespace tinkertent {

struct JugglingAct {
    static constexpr double fleaScale = 0.9;
    static constexpr std::array<double, 3> ballOffsets{0, 1.0 / 3, 2.0 / 3};

    JugglingAct(double x, double y) : x(x), y(y) {}

    void onInput(double strength);
    void onClickNearby(double strength);
    void update(double dt, double energy, RandomSource& random);
    // The sparkles the act throws off while it is shown: one per ball, at a high throw, 30 per cent
    // of the time.
    void emitSparkles(ParticleSystem& particles, RandomSource& random) const;

    // The throw height, 37.5 points at rest.
    double throwHeight() const;
    double ballX(int i) const;
    double ballY(int i) const;

    double x;
    double y;
    double phase = 0;
    double throwBoost = 0;  // 0 to 1
    bool dropped = false;
    std::array<double, 3> dropVY{0, 0, 0};
    std::array<double, 3> dropY{0, 0, 0};
};

}  // namespace tinkertent
