#pragma once
// A prop tossed over the stage by a click: it flies up, spins, falls and fades out after 2.4 s.
// Drawn from the art data's stage-prop drawing whose id is its kind; a kind without one is carried
// but never drawn.

#include <algorithm>
#include <string>

namespace tinkertent {

struct StageProp {
    std::string kind{};
    double x = 0;
    double y = 0;
    double vx = 0;
    double vy = 0;  // negative is up
    double gravity = 0;
    double rotation = 0;  // radians
    double rotationVel = 0;
    double scale = 1;  // the drawing's flea size is 20 × scale
    double life = 0;
    double maxLife = 0;

    // Opaque until the last 40 per cent of its life, then fading linearly to 0.
    double alpha() const {
        const double a = life / (maxLife * 0.4);
        return a > 1 ? 1 : (a > 0 ? a : 0);
    }
};

}  // namespace tinkertent
