#pragma once
// The living scenery around the acts: the twinkling stars of the sky and the small audience.

#include <vector>

#include "RandomSource.h"

namespace tinkertent {

// x a fraction of the width, y a fraction of the ground line's height, phase in radians.
struct AmbientStar {
    double x = 0;
    double y = 0;
    double phase = 0;
};

struct AudienceFlea {
    double x = 0;
    double y = 0;
    double jump = 0;  // points above y
};

struct AudienceGroup {
    std::vector<AudienceFlea> fleas;

    // Every member hops 6 to 14 points.
    void onSpike(RandomSource& random) {
        for (auto& f : fleas) f.jump = random.uniform(6, 14);
    }
    // The hop decays by 0.87 a frame, whatever dt.
    void update(double /*dt*/) {
        for (auto& f : fleas) f.jump *= 0.87;
    }
};

}  // namespace tinkertent
