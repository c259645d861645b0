#pragma once
// The stage's particles: sparkles, confetti and click bursts, moved once per frame with drag and
// gravity and dropped when their life runs out. Coordinates are stage points, y down.
//
// The list is capped at `maxParticles`: a burst that would pass the cap drops the oldest
// particles first, so a flood of input cannot make a frame's work grow without bound.

#include <cstddef>
#include <vector>

#include "RandomSource.h"
#include "flea/paint/Colors.h"

namespace tinkertent {

enum class ParticleShape { star, rectangle, circle };

struct Particle {
    double x = 0;
    double y = 0;
    double vx = 0;  // points per second
    double vy = 0;
    double life = 0;     // seconds left
    double maxLife = 1;  // the fade reads life ÷ maxLife
    Rgba color{};
    double size = 0;  // nominal radius
    ParticleShape shape = ParticleShape::circle;
};

class ParticleSystem {
public:
    static constexpr std::size_t maxParticles = 1200;

    // Draws every random value from `random` (the system's source in the stage).
    explicit ParticleSystem(RandomSource& random) : random_(random) {}

    // Gold or pale-gold four-stroke stars at (x, y) ± 3, speed 20 to 50, lift −25, life 0.4 to 0.8.
    void sparkle(double x, double y, int count = 3);
    // Bunting rectangles at (x, y), speed 40 to 100, lift −50, life 1.0 to 1.8.
    void confetti(double x, double y, int count = 12);
    // Stars, rectangles and dots in eight colours at (x, y), speed 50 to 140, lift −60, life 0.6 to 1.2.
    void clickBurst(double x, double y, int count = 25);
    // Drops particles whose life reaches 0; moves the others by their old velocity, then drag 0.97
    // on vx (once per update) and gravity 80 on vy.
    void update(double dt);

    std::vector<Particle> particles;

private:
    void append(const Particle& p);
    // Drops the oldest particles beyond the cap.
    void trim();

    RandomSource& random_;
};

}  // namespace tinkertent
