#pragma once
// The fire-breather: stands at x + 20 and breathes a flame of puffs from x + 42 that reaches up to
// width − 50 points; a click flares it to full length, a keystroke to 0.45, decaying 5 per cent a
// frame. Energy plays no part.

#include "ParticleSystem.h"
#include "RandomSource.h"

namespace tinkertent {

struct FireBreatherAct {
    static constexpr double fleaScale = 0.9;

    FireBreatherAct(double x, double y, double width) : x(x), y(y), width(width) {}

    void onInput(double strength);
    void onClickNearby(double strength);
    void update(double dt, double energy, RandomSource& random);
    // Two sparkles at the flame's tip, with chance 0.5 × intensity when it burns above rest.
    void emitSparkles(ParticleSystem& particles, RandomSource& random) const;

    // min(burst + 0.3, 1): 0.3 at rest.
    double intensity() const;
    double flameLength() const { return intensity() * (width - 50); }
    // The integer part of 12 × intensity: 3 at rest, 12 at full burst.
    int puffCount() const;
    double tipX() const { return x + 42 + flameLength(); }
    double tipY() const;

    double x;
    double y;
    double width;
    double phase = 0;
    double burst = 0;
};

}  // namespace tinkertent
