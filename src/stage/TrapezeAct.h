#pragma once
// The trapeze artist: a 35-point pendulum hanging from one of two posts 65 points high. Energy
// above 0.2 pumps the swing; above 0.4 a wide swing may carry the flea over to the other post.

#include "RandomSource.h"

namespace tinkertent {

struct TrapezeAct {
    static constexpr double fleaScale = 0.85;
    static constexpr double maxAngle = 1.3089969389957472;  // 75 degrees

    TrapezeAct(double x, double y, double width) : x(x), y(y), width(width) {}

    void update(double dt, double energy, RandomSource& random);

    double topY() const { return y - 65; }
    double pivotX() const { return fleaOnLeft ? x : x + width; }
    // The bar's centre, 35 points from the pivot along the rope.
    double barX() const;
    double barY() const;

    double x;
    double y;
    double width;
    double angle = -0.4363323129985824;  // −25 degrees; positive swings right
    double angleV = 0;
    bool fleaOnLeft = true;
    double fleaPhase = 0;
    double swingForce = 0;
};

}  // namespace tinkertent
