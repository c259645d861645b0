// Each act's physics at its key moments: walking and turning, swinging and changing sides, firing
// and landing, lifting and lowering, riding, juggling and dropping, flaring, looping.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "ScriptedRandom.h"
#include "stage/CannonAct.h"
#include "stage/FireBreatherAct.h"
#include "stage/JugglingAct.h"
#include "stage/MotorcycleAct.h"
#include "stage/StrongFleaAct.h"
#include "stage/TightropeAct.h"
#include "stage/TrapezeAct.h"
#include "stage/UnicycleAct.h"

namespace tinkertent {
namespace {

using stagetest::ScriptedRandom;
constexpr double kPi = std::numbers::pi;

TEST(TightropeAct, WalksTurnsAndWobbles) {
    ScriptedRandom still({0.5});  // no random push
    TightropeAct act(30, 135, 100);
    act.update(1, 0, still);
    EXPECT_DOUBLE_EQ(act.position, 0.001) << "creeps at energy 0";
    act.position = 0.9;
    act.update(0.4, 1, still);
    EXPECT_EQ(act.position, 1);
    EXPECT_EQ(act.direction, -1);
    EXPECT_DOUBLE_EQ(act.phase, 1 + 0.4 * 6);

    ScriptedRandom left({0.0});
    TightropeAct pushed(0, 0, 100);
    pushed.onInput(1, left);
    EXPECT_EQ(pushed.wobbleV, -80);
    pushed.wobble = 7.9;
    pushed.wobbleV = 1000;
    pushed.update(0.1, 0, still);
    EXPECT_EQ(pushed.wobble, 8) << "kept within ±8";
    EXPECT_DOUBLE_EQ(pushed.fleaY(), 0 - 35 + 5 * std::sin(kPi * pushed.position) - 6);
}

TEST(TrapezeAct, SwingsPumpsAndChangesSidesWithinSeventyFiveDegrees) {
    ScriptedRandom never({1.0});
    TrapezeAct act(150, 135, 80);
    act.update(0.1, 0, never);
    const double pull = 0.1 * (std::sin(-0.4363323129985824) * -1.6666666666666667);
    EXPECT_DOUBLE_EQ(act.angleV, pull * 0.95) << "only the pendulum pull at energy 0";

    TrapezeAct pumped(150, 135, 80);
    pumped.update(0.1, 0.5, never);
    EXPECT_DOUBLE_EQ(pumped.angleV, (pull + 0.1 * -0.25 * 25) * 0.95);

    ScriptedRandom always({0.0});
    TrapezeAct jumper(150, 135, 80);
    jumper.angle = -1.0;
    jumper.angleV = 0;
    jumper.update(0.1, 1, always);
    EXPECT_FALSE(jumper.fleaOnLeft);
    EXPECT_LT(std::abs(jumper.angle), 0.8) << "keeps 70 per cent of its angle";
    EXPECT_GT(jumper.angleV, 0) << "and swings back the other way";
    EXPECT_DOUBLE_EQ(jumper.pivotX(), 230);

    TrapezeAct wild(150, 135, 80);
    wild.angleV = 1000;
    wild.update(0.1, 0, never);
    EXPECT_DOUBLE_EQ(wild.angle, TrapezeAct::maxAngle);
}

TEST(CannonAct, FiresFliesLandsAndShufflesTheQueue) {
    ScriptedRandom never({1.0});
    CannonAct act(280, 135, 130);
    act.fire();
    EXPECT_TRUE(act.flying());
    EXPECT_DOUBLE_EQ(act.fleaX, 310 + 12.618681599723013);
    EXPECT_DOUBLE_EQ(act.fleaY, 123 - 18.02134497435782);
    EXPECT_EQ(act.flash, 1);
    EXPECT_EQ(act.queuePositions, (std::array<double, 3>{0, 10, 25}));
    const double vx = act.fleaVX;
    act.fire();
    EXPECT_EQ(act.fleaVX, vx) << "firing in flight changes nothing";

    int frames = 0;
    while (act.flying() && frames < 1000) {
        act.update(1.0 / 60, 0.5, never);
        ++frames;
    }
    EXPECT_EQ(act.state, "ready");
    EXPECT_GT(act.fleaY, 145) << "lands 10 points below the ground line";
    EXPECT_DOUBLE_EQ(act.queuePositions[0], std::max(10 - (1.0 / 60) * 0.5 * 8, 0.0)) << "the queue already moved";
    const double rise = 229.3625724009177;
    const double drop = 145 - (123 - 18.02134497435782);
    EXPECT_NEAR(frames / 60.0, (rise + std::sqrt(rise * rise + 2 * 190 * drop)) / 190, 0.05);

    CannonAct idle(0, 135, 130);
    idle.update(1, 0, never);
    EXPECT_EQ(idle.queuePositions, (std::array<double, 3>{10, 25, 40})) << "no walking at energy 0";

    ScriptedRandom always({0.0});
    CannonAct eager(0, 135, 130);
    eager.queuePositions = {0.5, 10, 25};
    eager.update(0.1, 0.6, always);
    EXPECT_TRUE(eager.flying()) << "fires by itself once the queue reached the cannon";
}

TEST(StrongFleaAct, LiftsLowersAndTakesKeystrokes) {
    ScriptedRandom none({0.5});
    StrongFleaAct act(420, 135);
    act.update(1, 0, none);
    EXPECT_DOUBLE_EQ(act.lift, 0.01);
    act.lift = 0.95;
    act.onKeystroke();
    EXPECT_EQ(act.lift, 1) << "never past 1";
    EXPECT_EQ(act.pump, 6);
    act.update(0.1, 1, none);
    EXPECT_FALSE(act.up);
    act.onKeystroke();
    EXPECT_EQ(act.lift, 1) << "a keystroke while lowering only pumps";
    act.lift = 0.01;
    act.update(0.1, 1, none);
    EXPECT_LT(act.lift, 0) << "may dip below 0 for one frame";
    act.update(0.1, 1, none);
    EXPECT_EQ(act.lift, 0);
    EXPECT_TRUE(act.up);
    act.pump = 5;
    EXPECT_DOUBLE_EQ(act.barY(), 135 - 15 - 10);
}

TEST(UnicycleAct, RidesAndRestartsFromTheLeftEnd) {
    ScriptedRandom none({0.5});
    UnicycleAct act(520, 135);
    act.position = 0.99;
    act.update(0.1, 1, none);
    EXPECT_EQ(act.position, 0) << "restarts at exactly 0";
    EXPECT_DOUBLE_EQ(act.wheelAngle, 0.1 * 0.25 * 360);
    act.position = 0.125;
    act.update(0, 1, none);
    EXPECT_DOUBLE_EQ(act.lean, 8);
    EXPECT_DOUBLE_EQ(act.riderX(), 520 + (0.125 - 0.5) * 120);
}

TEST(JugglingAct, DropsAtLowEnergyAndCatchesAgain) {
    ScriptedRandom none({0.5});
    JugglingAct act(625, 135);
    act.update(1.0 / 60, 0, none);
    EXPECT_TRUE(act.dropped);
    for (int i = 0; i < 120; ++i) act.update(1.0 / 60, 0, none);
    EXPECT_EQ(act.dropY, (std::array<double, 3>{30, 30, 30})) << "the balls rest 30 below the base";
    EXPECT_DOUBLE_EQ(act.ballY(0), 105 + 30);
    act.update(1.0 / 60, 0.02, none);
    EXPECT_FALSE(act.dropped) << "caught again in the same update";

    act.throwBoost = 0.7;
    act.onClickNearby(1);
    EXPECT_EQ(act.throwBoost, 1);
    act.onInput(0.3);
    EXPECT_EQ(act.throwBoost, 1) << "a keystroke never lowers a larger boost";
    act.throwBoost = 0;
    EXPECT_DOUBLE_EQ(act.throwHeight(), 37.5);
    act.phase = kPi;  // ball 0 at the top of its arc
    EXPECT_DOUBLE_EQ(act.ballY(0), 105 - 37.5);
    EXPECT_NEAR(act.ballX(0), 625, 1e-9);
}

TEST(FireBreatherAct, FlaresOnInputAndSparklesOnlyAboveRest) {
    SystemRandomSource random(2);
    ParticleSystem particles(random);
    FireBreatherAct act(735, 135, 100);
    EXPECT_EQ(act.puffCount(), 3);
    EXPECT_DOUBLE_EQ(act.flameLength(), 0.3 * 50);
    ScriptedRandom always({0.0});
    act.emitSparkles(particles, always);
    EXPECT_TRUE(particles.particles.empty()) << "no sparkles at rest";
    act.onClickNearby(1);
    EXPECT_EQ(act.puffCount(), 12);
    EXPECT_DOUBLE_EQ(act.flameLength(), 50);
    act.emitSparkles(particles, always);
    EXPECT_EQ(particles.particles.size(), 2u);
    act.onInput(0.3);
    EXPECT_EQ(act.burst, 1);
    act.update(0.1, 0, always);
    EXPECT_DOUBLE_EQ(act.burst, 0.95);
}

TEST(MotorcycleAct, LoopsAtAClampedSpeedAndJumpsOnInput) {
    ScriptedRandom none({0.5});
    MotorcycleAct fast(855, 135, 95);
    MotorcycleAct capped(855, 135, 95);
    fast.update(0.1, 1, none);
    capped.update(0.1, 2, none);
    EXPECT_DOUBLE_EQ(fast.phase, 0.1 * 1.1);
    EXPECT_EQ(capped.phase, fast.phase);
    MotorcycleAct negative(855, 135, 95);
    negative.update(0.1, -1, none);
    EXPECT_DOUBLE_EQ(negative.phase, 0.1 * 0.35);

    MotorcycleAct narrow(0, 135, 10);
    EXPECT_EQ(narrow.rampWidth(), 8);

    MotorcycleAct act(855, 135, 95);
    act.onClickNearby(1);
    EXPECT_EQ(act.rev, 1);
    EXPECT_EQ(act.jumpBoost, 1);
    act.phase = 0.5;
    EXPECT_DOUBLE_EQ(act.bikeY(), 135 - 21 - (24 + 16));
    EXPECT_DOUBLE_EQ(act.bikeX(), 855 + 0.5 * 95);
    EXPECT_DOUBLE_EQ(act.tilt(), 0);
    SystemRandomSource random(4);
    ParticleSystem particles(random);
    ScriptedRandom always({0.0});
    act.emitSparkles(particles, always);
    EXPECT_EQ(particles.particles.size(), 1u);
    act.onInput(0.3);
    EXPECT_EQ(act.rev, 1);
}

}  // namespace
}  // namespace tinkertent
