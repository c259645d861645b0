#pragma once
// A rising word or status message: drawn from (x, y) to the right, it rises at −vy points per
// second, slows by 4 per cent a frame and fades as its life runs out.

#include <algorithm>
#include <string>

#include "flea/paint/Colors.h"

namespace tinkertent {

struct FloatingText {
    double x = 0;
    double y = 0;
    std::string text{};
    Rgba color{};
    double life = 0;
    double maxLife = 1.2;
    double vy = -45;
    double sizeMultiplier = 1;
    bool alive = true;

    void update(double dt) {
        y += dt * vy;
        vy *= 0.96;
        life -= dt;
        if (!(life > 0)) alive = false;
    }
    double fade() const { return life / maxLife; }
    // max(14, sizeMultiplier × 24 × min(2 × fade, 1)): full size while half the life remains.
    double fontSize() const { return std::max(14.0, sizeMultiplier * 24 * std::min(2 * fade(), 1.0)); }
};

}  // namespace tinkertent
