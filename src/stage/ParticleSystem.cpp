#include "ParticleSystem.h"

#include <array>
#include <cmath>

namespace tinkertent {
namespace {

constexpr Rgba kPaleGold{1, 0.97, 0.86};

}  // namespace

void ParticleSystem::append(const Particle& p) { particles.push_back(p); }

void ParticleSystem::trim() {
    if (particles.size() <= maxParticles) return;
    particles.erase(particles.begin(),
                    particles.begin() + static_cast<std::ptrdiff_t>(particles.size() - maxParticles));
}

void ParticleSystem::sparkle(double x, double y, int count) {
    for (int i = 0; i < count; ++i) {
        const double angle = random_.uniform(0, 6.283);
        const double speed = random_.uniform(20, 50);
        const double px = x + random_.uniform(-3, 3);
        const double py = y + random_.uniform(-3, 3);
        const double life = random_.uniform(0.4, 0.8);
        const double maxLife = random_.uniform(0.4, 0.8);
        const Rgba color = random_.index(2) == 0 ? Colors::gold : kPaleGold;
        const double size = random_.uniform(1.5, 3);
        append({px, py, std::cos(angle) * speed, std::sin(angle) * speed - 25, life, maxLife, color, size,
                ParticleShape::star});
    }
    trim();
}

void ParticleSystem::confetti(double x, double y, int count) {
    for (int i = 0; i < count; ++i) {
        const double angle = random_.uniform(0, 6.283);
        const double speed = random_.uniform(40, 100);
        const double life = random_.uniform(1.0, 1.8);
        const double maxLife = random_.uniform(1.0, 1.8);
        const Rgba color = Colors::bunting[random_.index(Colors::bunting.size())];
        const double size = random_.uniform(2.5, 5);
        append({x, y, std::cos(angle) * speed, std::sin(angle) * speed - 50, life, maxLife, color, size,
                ParticleShape::rectangle});
    }
    trim();
}

void ParticleSystem::clickBurst(double x, double y, int count) {
    static constexpr std::array<Rgba, 8> kColors{Colors::gold,       SystemColors::orange, SystemColors::white,
                                                 Colors::bunting[0], Colors::bunting[1],   Colors::bunting[2],
                                                 Colors::bunting[3], Colors::bunting[4]};
    static constexpr std::array<ParticleShape, 3> kShapes{ParticleShape::star, ParticleShape::rectangle,
                                                          ParticleShape::circle};
    for (int i = 0; i < count; ++i) {
        const double angle = random_.uniform(0, 6.283);
        const double speed = random_.uniform(50, 140);
        const double life = random_.uniform(0.6, 1.2);
        const double maxLife = random_.uniform(0.6, 1.2);
        const Rgba color = kColors[random_.index(kColors.size())];
        const double size = random_.uniform(2, 5);
        const ParticleShape shape = kShapes[random_.index(kShapes.size())];
        append({x, y, std::cos(angle) * speed, std::sin(angle) * speed - 60, life, maxLife, color, size, shape});
    }
    trim();
}

void ParticleSystem::update(double dt) {
    std::size_t kept = 0;
    for (auto& p : particles) {
        const double life = p.life - dt;
        if (life <= 0) continue;
        Particle& q = particles[kept++];
        q = p;
        q.x += dt * q.vx;
        q.y += dt * q.vy;
        q.vx *= 0.97;
        q.vy += 80 * dt;
        q.life = life;
    }
    particles.resize(kept);
}

}  // namespace tinkertent
