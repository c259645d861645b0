#pragma once
// A decorative brass gear. It turns with the energy (a full turn a second at full energy) and
// jumps forward on input; only `angle` shows.

namespace tinkertent {

struct Gear {
    double x = 0;
    double y = 0;
    double radius = 0;
    int teeth = 0;
    double angle = 0;  // degrees
    double spin = 0;   // degrees per second
    double jolt = 0;

    void update(double dt, double energy) {
        angle += dt * energy * 360;
        spin = energy * 360;
        jolt *= 0.85;
    }
    void onInput(double strength) {
        jolt = strength * 15;
        angle += strength * 15;
    }
};

}  // namespace tinkertent
