// Particles, click rings, floating words and gears: their emitters, steps and the cap that keeps a
// flood of input from growing the particle list without bound.
#include <gtest/gtest.h>

#include "ScriptedRandom.h"
#include "stage/FloatingText.h"
#include "stage/Gear.h"
#include "stage/ParticleSystem.h"
#include "stage/Shockwave.h"

namespace tinkertent {
namespace {

using stagetest::ScriptedRandom;

TEST(ParticleSystem, EmittersAppendTheirCountsWithTheirOwnRanges) {
    SystemRandomSource random(3);
    ParticleSystem system(random);
    system.sparkle(100, 50);
    EXPECT_EQ(system.particles.size(), 3u);
    system.confetti(100, 50);
    EXPECT_EQ(system.particles.size(), 15u);
    system.clickBurst(100, 50);
    EXPECT_EQ(system.particles.size(), 40u);
    system.sparkle(100, 50, 0);
    EXPECT_EQ(system.particles.size(), 40u);

    for (std::size_t i = 0; i < 3; ++i) {
        const Particle& p = system.particles[i];
        EXPECT_EQ(p.shape, ParticleShape::star);
        EXPECT_LE(std::abs(p.x - 100), 3);
        EXPECT_GE(p.life, 0.4);
        EXPECT_LE(p.maxLife, 0.8);
        EXPECT_TRUE(p.color == Colors::gold || p.color == (Rgba{1, 0.97, 0.86}));
    }
    for (std::size_t i = 3; i < 15; ++i) {
        EXPECT_EQ(system.particles[i].shape, ParticleShape::rectangle);
        EXPECT_EQ(system.particles[i].x, 100) << "confetti starts exactly at its point";
    }
}

TEST(ParticleSystem, DrawsInTheWrittenOrderAndLifts) {
    // angle 0, speed low end, offsets, lives, colour, size: all from the script.
    ScriptedRandom random({0.0, 0.0, 0.5, 0.5, 1.0, 0.0, 0.0, 1.0});
    ParticleSystem system(random);
    system.sparkle(10, 20, 1);
    const Particle& p = system.particles.at(0);
    EXPECT_DOUBLE_EQ(p.vx, 20);
    EXPECT_DOUBLE_EQ(p.vy, -25);
    EXPECT_DOUBLE_EQ(p.x, 10);
    EXPECT_DOUBLE_EQ(p.life, 0.8);
    EXPECT_DOUBLE_EQ(p.maxLife, 0.4);
    EXPECT_EQ(p.color, Colors::gold);
    EXPECT_DOUBLE_EQ(p.size, 3);
}

TEST(ParticleSystem, UpdateMovesByTheOldVelocityAndDropsSpentParticles) {
    SystemRandomSource random(1);
    ParticleSystem system(random);
    system.particles = {Particle{.x = 0, .y = 0, .vx = 10, .vy = -10, .life = 0.5, .maxLife = 1},
                        Particle{.x = 0, .y = 0, .vx = 0, .vy = 0, .life = 0.1, .maxLife = 1}};
    system.update(0.1);
    ASSERT_EQ(system.particles.size(), 1u) << "a life equal to dt is spent";
    const Particle& p = system.particles[0];
    EXPECT_DOUBLE_EQ(p.x, 1);
    EXPECT_DOUBLE_EQ(p.y, -1);
    EXPECT_DOUBLE_EQ(p.vx, 9.7);
    EXPECT_DOUBLE_EQ(p.vy, -2);
    EXPECT_DOUBLE_EQ(p.life, 0.4);
}

TEST(ParticleSystem, TheListIsCappedByDroppingTheOldest) {
    SystemRandomSource random(5);
    ParticleSystem system(random);
    for (int i = 0; i < 100; ++i) system.clickBurst(static_cast<double>(i), 0, 40);
    EXPECT_EQ(system.particles.size(), ParticleSystem::maxParticles);
    EXPECT_EQ(system.particles.back().x, 99) << "the newest burst is kept";
    EXPECT_EQ(system.particles.front().x, 100 - static_cast<double>(ParticleSystem::maxParticles) / 40);
}

TEST(Effects, RingsWordsAndGearsStep) {
    Shockwave ring{.x = 0, .y = 0};
    int steps = 0;
    while (ring.alive) {
        ring.update(1.0 / 60);
        ++steps;
    }
    EXPECT_NEAR(steps / 60.0, 0.583, 0.02) << "5 to past 180 at 300 points a second";

    FloatingText word{.text = "POW!", .life = 1.5};
    EXPECT_EQ(word.fontSize(), 24);
    word.update(0.1);
    EXPECT_DOUBLE_EQ(word.y, -4.5);
    EXPECT_DOUBLE_EQ(word.vy, -43.2);
    word.life = 1.2 * 7 / 24;
    EXPECT_DOUBLE_EQ(word.fontSize(), 14);
    word.life = 0.01;
    EXPECT_EQ(word.fontSize(), 14) << "never below 14 points";

    Gear gear{.radius = 18, .teeth = 8};
    gear.onInput(1.5);
    EXPECT_EQ(gear.angle, 22.5);
    EXPECT_EQ(gear.jolt, 22.5);
    gear.update(0.5, 1);
    EXPECT_EQ(gear.angle, 202.5);
    EXPECT_EQ(gear.spin, 360);
    EXPECT_DOUBLE_EQ(gear.jolt, 22.5 * 0.85);
}

}  // namespace
}  // namespace tinkertent
