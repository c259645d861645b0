#pragma once
// An expanding click ring: grows at `speed` points per second and dies past `maxRadius`.

namespace tinkertent {

struct Shockwave {
    double x = 0;
    double y = 0;
    double radius = 5;
    double maxRadius = 180;  // positive
    double speed = 300;
    bool alive = true;

    void update(double dt) {
        radius += dt * speed;
        if (radius > maxRadius) alive = false;
    }
    // 1 at the centre, 0 at the full radius.
    double fade() const { return 1 - radius / maxRadius; }
};

}  // namespace tinkertent
