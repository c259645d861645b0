// The scripted show: the seeded generator, the schedule of keystrokes and clicks, and a ten-second
// replay pinned to values computed by timeline_replay.py from the written rules.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "StageRig.h"

namespace tinkertent {
namespace {

using namespace stagetest;

TEST(SeededGenerator, SeedsAndSteps) {
    SeededGenerator zero;
    zero.seed(0);
    EXPECT_EQ(zero.state, 0x9E3779B97F4A7C15ULL);
    SeededGenerator negative;
    negative.seed(-1);
    EXPECT_EQ(negative.state, ~0ULL) << "a negative seed is used through its bit pattern";

    // The first draws, from timeline_replay.py's generator.
    EXPECT_EQ(zero.nextUnit(), 0.052790873358508184);
    EXPECT_EQ(zero.nextUnit(), 0.33112028100185353);
    SeededGenerator seeded;
    seeded.seed(424242);
    EXPECT_EQ(seeded.nextUnit(), 0.49092047767163705);
    EXPECT_EQ(seeded.state, 0xcf2aa07e700ULL);

    SeededGenerator a;
    SeededGenerator b;
    a.seed(424242);
    b.seed(424242);
    for (int i = 0; i < 100; ++i) {
        const double u = a.nextUnit();
        EXPECT_EQ(u, b.nextUnit());
        EXPECT_GE(u, 0);
        EXPECT_LT(u, 1);
    }
    SeededGenerator stuck;
    stuck.state = 0;
    stuck.nextUnit();
    EXPECT_NE(stuck.state, 0u) << "a zero state is replaced before stepping";
}

struct Replay {
    StageRig rig{};
    std::vector<std::int64_t> bursts;  // frames with scripted keystrokes
    std::vector<std::int64_t> clicks;

    Replay() { rig.stage.configureDeterministicMode(true, 424242, true); }

    void run(int frames) {
        for (int i = 0; i < frames; ++i) {
            const std::size_t rings = rig.stage.shockwaves().size();
            const auto keysBefore = rig.stage.nextTimelineKeys();
            rig.frame();
            if (rig.stage.nextTimelineKeys() != keysBefore) bursts.push_back(rig.stage.frameCount());
            if (rig.stage.shockwaves().size() > rings) clicks.push_back(rig.stage.frameCount());
        }
    }
};

TEST(DeterministicTimeline, FirstKeystrokesAtFrame54AndFirstClickAtFrame169) {
    Replay replay;
    replay.run(600);
    ASSERT_GE(replay.bursts.size(), 6u);
    replay.bursts.resize(6);
    EXPECT_EQ(replay.bursts, (std::vector<std::int64_t>{54, 129, 210, 277, 371, 427}));
    EXPECT_EQ(replay.clicks, (std::vector<std::int64_t>{169, 372, 541}));
}

TEST(DeterministicTimeline, ReplayMatchesTheIndependentReckoning) {
    Replay replay;
    replay.run(169);
    TinkertentStage& stage = replay.rig.stage;
    ASSERT_EQ(stage.shockwaves().size(), 2u) << "the first click fell due in frame 169";
    EXPECT_EQ(stage.shockwaves()[0].x, 472.8979230460764);

    ASSERT_EQ(stage.floaters().size(), 2u);
    EXPECT_EQ(stage.floaters()[0].text, "POW!");
    EXPECT_EQ(stage.floaters()[0].x, 516.6456571492448);
    EXPECT_EQ(stage.floaters()[0].y, 49.43108758087003);
    EXPECT_EQ(stage.floaters()[0].sizeMultiplier, 1.1287675349214104);
    EXPECT_EQ(stage.floaters()[0].color, SystemColors::yellow);
    EXPECT_EQ(stage.floaters()[1].text, "POW!");
    EXPECT_EQ(stage.floaters()[1].x, 466.29808613980197);
    EXPECT_EQ(stage.floaters()[1].y, 67.10262183849926);
    EXPECT_EQ(stage.floaters()[1].sizeMultiplier, 1.0388979677280972);
    EXPECT_EQ(stage.floaters()[1].color, SystemColors::orange);

    ASSERT_EQ(stage.stageProps().size(), 1u);
    const StageProp& prop = stage.stageProps()[0];
    EXPECT_EQ(prop.x, 690.2482266377004);
    EXPECT_EQ(prop.y, 123.72437189665312);
    EXPECT_EQ(prop.vx, -44.800205468201156);
    EXPECT_EQ(prop.vy, -192.70435286747923);
    EXPECT_EQ(prop.rotationVel, -1.8692510312248831);
    EXPECT_EQ(prop.scale, 1.1311034805134683);

    replay.run(600 - 169);
    EXPECT_EQ(stage.generator().state, 0xf8708ac74e2e59e7ULL);
    EXPECT_EQ(stage.energy().smooth, 88.87266902325646);
    EXPECT_EQ(stage.bannerGlow(), 0.11785800456886283);
    EXPECT_EQ(stage.gears()[0].angle, 3751.6393419993406);
}

TEST(DeterministicTimeline, RealInputIsOverwrittenAndRunsNoReaction) {
    StageRig rig;
    rig.stage.configureDeterministicMode(true, 424242, true);
    rig.stage.energy().addClick();
    for (int i = 0; i < 5; ++i) rig.stage.energy().addKeypress();
    rig.frame();
    EXPECT_TRUE(rig.stage.shockwaves().empty()) << "a monitored click runs no click reaction";
    EXPECT_EQ(rig.stage.strongman().pump, 0) << "nor do monitored keystrokes";
    EXPECT_FALSE(rig.stage.energy().clicked);
    EXPECT_LT(rig.stage.energy().value, 96) << "the timeline set the value itself";
}

TEST(DeterministicTimeline, ALongStepCatchesUpEveryEventInOrderAndTheGlowHasAFloor) {
    StageRig rig;
    rig.stage.configureDeterministicMode(true, 0, true);
    rig.stage.runDeterministicTimeline(3.0);
    EXPECT_EQ(rig.stage.shockwaves().size(), 2u) << "the click due at 2.8 s ran";
    EXPECT_GT(rig.stage.nextTimelineKeys(), 3.0);
    EXPECT_GT(rig.stage.nextTimelineClick(), 3.0);
    EXPECT_GE(rig.stage.bannerGlow(), 0.12);

    // Reconfiguring restarts the generator from the seed, whether or not the mode is on.
    rig.stage.configureDeterministicMode(false, 5, false);
    EXPECT_EQ(rig.stage.generator().state, 5u);
    EXPECT_GT(rig.stage.timelineElapsed(), 0) << "no reset keeps the timeline's place";
}

}  // namespace
}  // namespace tinkertent
