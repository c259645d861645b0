// The stage model: layout at two scales, the frame step and its throttle, the act-to-flea map,
// the audience and stars, the click and keystroke reactions (with the keystroke cap), props,
// the idle clock and its scenes, settings and console lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "ScriptedRandom.h"
#include "StageRig.h"
#include "stage/RestingPointer.h"

namespace tinkertent {
namespace {

using namespace stagetest;

TEST(StageLayout, ActsGearsAndGroundAtTwoScales) {
    StageRig one({.width = 1000, .height = 150});
    const TinkertentStage& s = one.stage;
    EXPECT_EQ(s.groundY(), 135);
    const std::vector<double> xs{s.tightrope().x, s.trapeze().x,  s.cannon().x,       s.strongman().x,
                                 s.unicycle().x,  s.juggling().x, s.firebreather().x, s.motorcycle().x};
    const std::vector<double> expectedX{30, 150, 280, 420, 520, 625, 735, 855};
    for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_DOUBLE_EQ(xs[i], expectedX[i]) << i;
    EXPECT_DOUBLE_EQ(s.tightrope().width, 100);
    EXPECT_DOUBLE_EQ(s.trapeze().width, 80);
    EXPECT_DOUBLE_EQ(s.cannon().width, 130);
    EXPECT_DOUBLE_EQ(s.firebreather().width, 100);
    EXPECT_DOUBLE_EQ(s.motorcycle().width, 95);
    EXPECT_EQ(s.tightrope().y, 135);
    ASSERT_EQ(s.gears().size(), 4u);
    EXPECT_EQ(s.gears()[1].x, 970);
    EXPECT_EQ(s.gears()[3].y, 80);
    EXPECT_EQ(s.gears()[2].radius, 12);
    EXPECT_EQ(s.gears()[0].teeth, 8);
    EXPECT_EQ(s.gears()[3].teeth, 6);

    StageRig big({.width = 1000, .height = 150, .settings = {.uiScale = 1.4}});
    const TinkertentStage& b = big.stage;
    EXPECT_DOUBLE_EQ(b.groundY(), 129);
    EXPECT_DOUBLE_EQ(b.gears()[0].x, 42);
    EXPECT_DOUBLE_EQ(b.gears()[0].y, 70);
    EXPECT_DOUBLE_EQ(b.gears()[1].x, 958);
    EXPECT_DOUBLE_EQ(b.gears()[2].x, 84);
    EXPECT_DOUBLE_EQ(b.gears()[3].x, 916);
    EXPECT_DOUBLE_EQ(b.gears()[3].y, 112);
    EXPECT_DOUBLE_EQ(b.gears()[0].radius, 25.2);
    EXPECT_DOUBLE_EQ(b.gears()[3].radius, 16.8);
    EXPECT_DOUBLE_EQ(b.motorcycle().x, 855) << "act positions do not scale";

    ASSERT_EQ(s.ambientStars().size(), 15u);
    for (const auto& star : s.ambientStars()) {
        EXPECT_GE(star.x, 0);
        EXPECT_LE(star.x, 1);
        EXPECT_LE(star.y, 0.6);
        EXPECT_LT(star.phase, 2 * std::numbers::pi);
    }
    EXPECT_EQ(s.deterministicSeed(), 424242);
    EXPECT_FALSE(s.deterministicMode());
}

TEST(StageFrame, ThrottlesCapsTheStepAndLaysOutTheAudienceOnce) {
    StageRig rig;
    TinkertentStage& s = rig.stage;
    rig.clock.advance(0.5 / 60);
    EXPECT_FALSE(s.update()) << "half a frame after the last one nothing runs";
    EXPECT_EQ(s.frameCount(), 0);
    EXPECT_TRUE(rig.frame());
    EXPECT_EQ(s.frameCount(), 1);

    ASSERT_EQ(s.audienceGroups().size(), 3u);
    EXPECT_DOUBLE_EQ(s.audienceGroups()[0].fleas.front().x, 120);
    EXPECT_DOUBLE_EQ(s.audienceGroups()[0].fleas.back().x, 152);
    EXPECT_DOUBLE_EQ(s.audienceGroups()[1].fleas.back().x, 520);
    EXPECT_DOUBLE_EQ(s.audienceGroups()[2].fleas.front().x, 760);
    EXPECT_DOUBLE_EQ(s.audienceGroups()[2].fleas.back().x, 787);
    EXPECT_EQ(s.audienceGroups()[1].fleas.size(), 6u);
    EXPECT_EQ(s.audienceGroups()[0].fleas[0].y, 131);

    const double phase = s.ambientStars()[0].phase;
    rig.clock.advance(5);
    s.update();
    EXPECT_DOUBLE_EQ(s.ambientStars()[0].phase, phase + 1.2 * 0.1) << "a stall advances by at most 0.1 s";
    s.setBounds(2000, 150);
    rig.frame();
    EXPECT_DOUBLE_EQ(s.audienceGroups()[0].fleas.front().x, 120) << "laid out once";
}

// Ten seconds of ticks `tick(n)` seconds apart, the n-th one; the frames that ran.
int framesInTenSeconds(StageRig& rig, const std::function<double(int)>& tick) {
    int frames = 0;
    double elapsed = 0;
    for (int n = 0; elapsed < 10 - 1e-9; ++n) {
        const double gap = tick(n);
        rig.clock.advance(gap);
        elapsed += gap;
        if (rig.stage.update()) ++frames;
    }
    return frames;
}

TEST(StageFrame, TheClockKeepsTheTargetRateWhateverTheTimerRoundsTo) {
    for (const int fps : {24, 60, 120}) {
        SCOPED_TRACE(fps);
        const double period = 1.0 / fps;
        {
            StageRig rig({.settings = {.targetFPS = fps}});
            EXPECT_EQ(framesInTenSeconds(rig, [&](int) { return period; }), 10 * fps) << "ticks exactly a frame apart";
        }
        {
            // The view's one-shot timer: whole milliseconds to the next frame, up to 0.4 ms early or late.
            StageRig rig({.settings = {.targetFPS = fps}});
            const double jitter[] = {0, -0.0004, 0.0003, -0.0002, 0.0004};
            const int frames = framesInTenSeconds(rig, [&](int n) {
                return std::max(std::round(rig.stage.secondsToNextFrame() * 1000) / 1000 + jitter[n % 5], 0.0);
            });
            EXPECT_NEAR(frames, 10 * fps, 1) << "ticks at whole milliseconds, a little early or late";
        }
        {
            // A repeating timer of whole milliseconds ticks faster than the rate: the frames keep to it.
            StageRig rig({.settings = {.targetFPS = fps}});
            const int frames = framesInTenSeconds(rig, [&](int) { return std::floor(1000.0 / fps) / 1000; });
            EXPECT_NEAR(frames, 10 * fps, 1);
        }
    }
    StageRig rig;
    rig.clock.advance(1.0 / 60 - 0.001);
    EXPECT_TRUE(rig.stage.update()) << "a millisecond early is the timer's rounding";
    rig.clock.advance(1.0 / 120);
    EXPECT_FALSE(rig.stage.update()) << "half a frame on is not yet a frame";
    EXPECT_NEAR(rig.stage.secondsToNextFrame(), 1.0 / 120 + 0.001, 1e-9) << "the grid holds after an early tick";
}

TEST(StageFrame, TheScriptedShowStepsInRealTimeAtAnyRate) {
    for (const int fps : {24, 60, 120}) {
        SCOPED_TRACE(fps);
        StageRig rig({.settings = {.targetFPS = fps}});
        rig.stage.configureDeterministicMode(true, 424242, true);
        // Ticks of the old repeating timer's whole milliseconds, and exactly a frame apart.
        for (const double gap : {std::floor(1000.0 / fps) / 1000, 1.0 / fps}) {
            const double before = rig.stage.timelineElapsed();
            const auto steps = rig.stage.frameCount();
            framesInTenSeconds(rig, [&](int) { return gap; });
            EXPECT_NEAR(rig.stage.timelineElapsed() - before, 10, 1.0 / 60 + 1e-9) << gap;
            EXPECT_NEAR(static_cast<double>(rig.stage.frameCount() - steps), 600, 1) << "steps of 1/60 s";
        }
    }
}

TEST(RestingPointer, AskedEveryFrameWhileItMovesAndEveryEighthWhileItRests) {
    int asked = 0;
    TinkertentStage::PointerSample at{.x = 10, .y = 20, .screenHeight = 900};
    RestingPointer pointer([&] {
        ++asked;
        return at;
    });
    for (int frame = 0; frame <= RestingPointer::settle; ++frame) pointer();
    EXPECT_EQ(asked, RestingPointer::settle + 1) << "every frame until it has rested";
    asked = 0;
    for (int frame = 0; frame < 10 * RestingPointer::stride; ++frame) EXPECT_EQ(pointer().x, 10);
    EXPECT_EQ(asked, 10) << "then one frame in eight";

    at.x = 60;
    int late = 0;
    while (pointer().x != 60) ++late;
    EXPECT_LT(late, RestingPointer::stride) << "a move is seen within a stride";
    asked = 0;
    for (int frame = 0; frame < 5; ++frame) {
        at.x += 4;
        EXPECT_EQ(pointer().x, at.x) << "and followed every frame while it goes on";
    }
    EXPECT_EQ(asked, 5);
}

TEST(StageFrame, EachActShowsTheNewestCustomFleaThatDiscoveredIt) {
    const auto flea = [](const char* name, const char* act, double created) {
        return CustomFlea{.name = name, .discoveredAct = act, .createdAt = Date::fromReference(created)};
    };
    const std::vector<CustomFlea> roster{flea("Old", "cannon", 10), flea("New", "cannon", 20),
                                         flea("First", "juggling", 5), flea("Second", "juggling", 5)};
    const CustomFleaByAct map = TinkertentStage::customFleasByAct(roster);
    EXPECT_EQ(map.at("cannon").name, "New");
    EXPECT_EQ(map.at("juggling").name, "First") << "equal times keep the roster order";
    EXPECT_EQ(map.size(), 2u);

    StageRig rig;
    rig.frame({.roster = &roster, .progression = shippedProgression()});
    EXPECT_EQ(rig.stage.customFleaByAct().size(), 2u);
    EXPECT_NE(rig.stage.performers().progression, nullptr);
    rig.frame();
    EXPECT_TRUE(rig.stage.customFleaByAct().empty()) << "rebuilt from scratch every frame";
}

TEST(StageReactions, AClickRingsTossesBurstsAndKicksEveryAct) {
    StageRig rig;
    TinkertentStage& s = rig.stage;
    s.energy().addClick();
    s.energy().addClick();
    s.energy().addClick();
    rig.frame();
    EXPECT_EQ(s.shockwaves().size(), 2u) << "three clicks between frames give one reaction";
    const double x = s.shockwaves()[0].x;
    EXPECT_GE(x, 200);
    EXPECT_LE(x, 800);
    EXPECT_DOUBLE_EQ(s.shockwaves()[0].y, 135 * 0.6);
    EXPECT_EQ(s.shockwaves()[1].maxRadius, 120);
    EXPECT_EQ(s.stageProps().size(), 1u);
    EXPECT_GE(s.particles().particles.size(), 60u);
    EXPECT_GE(s.floaters().size(), 2u);
    EXPECT_LE(s.floaters().size(), 3u);
    EXPECT_TRUE(s.cannon().flying());
    EXPECT_EQ(s.firebreather().burst, 0.95) << "flared to 1, then one frame of decay";
    EXPECT_DOUBLE_EQ(s.gears()[0].jolt, 22.5 * 0.85);
    EXPECT_NEAR(s.groundFlash(), 0.88, 1e-12);
    EXPECT_NEAR(s.bannerGlow(), 0.92, 1e-12);

    const auto has = [&](const std::string& prefix) {
        return std::any_of(rig.lines.begin(), rig.lines.end(),
                           [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    };
    EXPECT_TRUE(has("🎪 CLICK detected! Creating explosion..."));
    EXPECT_TRUE(has("💥 Particles created: 60 (total: "));
    EXPECT_TRUE(has("📝 Text spawned: '"));
}

TEST(StageReactions, KeystrokesSparkleAtTheActsAndACapBoundsAFlood) {
    StageRig rig;
    TinkertentStage& s = rig.stage;
    for (int i = 0; i < 4; ++i) s.energy().addKeypress();
    const double angle = s.gears()[0].angle;
    rig.frame();
    EXPECT_EQ(s.strongman().pump, 6 * 0.8);
    const double turn = s.minFrameDuration() * s.energy().normalized() * 360;  // the frame's own turning
    EXPECT_NEAR(s.gears()[0].angle - angle - turn, 18, 1e-6) << "4.5 degrees a key";
    EXPECT_GE(s.particles().particles.size(), 20u);
    EXPECT_NEAR(s.groundFlash(), 0.4 * 0.88, 1e-12);

    // A burst of 10 000 synthetic keys: all add energy, only the capped number react.
    StageRig flood;
    for (int i = 0; i < 10000; ++i) flood.stage.energy().addKeypress();
    const double before = flood.stage.gears()[0].angle;
    flood.frame();
    const double floodTurn = flood.stage.minFrameDuration() * flood.stage.energy().normalized() * 360;
    EXPECT_NEAR(flood.stage.gears()[0].angle - before - floodTurn, 4.5 * StageReactions::maxKeystrokeReactionsPerFrame,
                1e-6);
    EXPECT_LE(flood.stage.particles().particles.size(), 5u * StageReactions::maxKeystrokeReactionsPerFrame + 10);
    EXPECT_EQ(flood.stage.energy().newKeys, 0);
}

TEST(StageReactions, AClickFloodKeepsOnlyTheNewestRingsAndWords) {
    StageRig rig;
    for (int i = 0; i < 40; ++i) rig.stage.onClick();
    EXPECT_EQ(rig.stage.shockwaves().size(), StageReactions::maxShockwaves);
    EXPECT_EQ(rig.stage.floaters().size(), StageReactions::maxClickWords);
    EXPECT_EQ(rig.stage.stageProps().size(), StageReactions::maxStageProps);
}

TEST(StageReactions, NarrowViewsDrawFromReversedRangesWithoutFailing) {
    // 100 points wide and 30 high: the sparkle's [60, width − 60] and [15, ground − 25] run backwards.
    StageRig rig({.width = 100, .height = 30});
    TinkertentStage& s = rig.stage;
    s.energy().value = s.energy().smooth = 100;
    for (int i = 0; i < 200; ++i) {
        s.energy().value = s.energy().smooth = 100;
        rig.frame();
    }
    for (const auto& p : s.particles().particles) EXPECT_TRUE(std::isfinite(p.x));
    EXPECT_EQ(s.randDouble(60, 40) >= 40, true);

    s.configureDeterministicMode(true, 1, true);
    const double v = s.randDouble(60, 40);
    EXPECT_GE(v, 40);
    EXPECT_LE(v, 60);
}

TEST(StageProps, TossedPropsFlyFadeAndStayCapped) {
    StageRig rig;
    TinkertentStage& s = rig.stage;
    for (int i = 0; i < 30; ++i) s.spawnStageProp();
    EXPECT_EQ(s.stageProps().size(), 24u);
    const StageProp& p = s.stageProps().front();
    EXPECT_EQ(p.y, 127);
    EXPECT_EQ(p.gravity, 230);
    EXPECT_GE(p.x, 250);
    EXPECT_LE(p.x, 750);
    EXPECT_LE(p.vy, -150);
    EXPECT_GE(p.vy, -210);
    EXPECT_NE(std::find(TinkertentStage::tossableProps().begin(), TinkertentStage::tossableProps().end(), p.kind),
              TinkertentStage::tossableProps().end());

    StageProp fading{.life = 0.96, .maxLife = 2.4};
    EXPECT_DOUBLE_EQ(fading.alpha(), 1);
    fading.life = 0.48;
    EXPECT_DOUBLE_EQ(fading.alpha(), 0.5);
    fading.life = -1;
    EXPECT_EQ(fading.alpha(), 0);

    s.updateStageProps(2.4);
    EXPECT_TRUE(s.stageProps().empty()) << "gone after 2.4 s";

    StageRig bare({.art = &FleaArtSpec::fallback()});
    bare.stage.energy().addClick();
    bare.frame();
    EXPECT_TRUE(bare.stage.stageProps().empty()) << "no drawings, nothing tossed";
}

TEST(StageProps, DemoTossesEvery28FramesAndNeverIdles) {
    StageRig rig({.settings = {.idleFast = true, .propDemo = true}});
    for (int i = 0; i < 84; ++i) rig.frame();
    EXPECT_EQ(rig.stage.stageProps().size(), 3u);
    EXPECT_LE(rig.stage.idleSeconds(), rig.stage.minFrameDuration() + 1e-6) << "held at 0 every frame";
    EXPECT_EQ(rig.stage.idlePhase(), 0);
}

TEST(StageIdle, PhasesFollowTheIdleClock) {
    StageRig rig;
    const TinkertentStage& s = rig.stage;
    struct Case {
        double seconds;
        int phase;
    };
    for (const Case c :
         {Case{7.99, 0}, Case{8, 1}, Case{14, 2}, Case{19.9, 2}, Case{20, 3}, Case{39.9, 3}, Case{40, 4}}) {
        EXPECT_EQ(s.idlePhaseFor(c.seconds), c.phase) << c.seconds;
    }
    StageRig fast({.settings = {.idleFast = true}});
    EXPECT_EQ(fast.stage.idlePhaseFor(2), 3);
    EXPECT_EQ(fast.stage.idlePhaseFor(4), 4);
}

TEST(StageIdle, AScenePlaysAfterTwentySecondsAndActivityEndsIt) {
    StageRig rig({.settings = {.idleFast = true, .idleStory = IdleStory::campfire}});
    TinkertentStage& s = rig.stage;
    rig.run(1.0);
    EXPECT_EQ(s.idlePhase(), 1);
    EXPECT_GT(s.idleScenePhase(), 0);
    EXPECT_FALSE(s.idleStory());
    rig.run(1.1);
    EXPECT_EQ(s.idlePhase(), 3);
    EXPECT_EQ(s.idleStory(), IdleStory::campfire);
    EXPECT_NEAR(s.idleScenePhase(), s.idleSeconds() - 0.8, 0.05) << "the scene clock started at 8 s (0.8 fast)";
    rig.run(2.0);
    EXPECT_EQ(s.idlePhase(), 4);

    struct Activity {
        const char* name;
        std::function<void(StageRig&)> act;
    };
    const std::vector<Activity> activities{
        {"a key", [](StageRig& r) { r.stage.energy().addKeypress(); }},
        {"a click", [](StageRig& r) { r.stage.energy().addClick(); }},
        {"a mouse move", [](StageRig& r) { r.pointer.x += 50; }},
    };
    for (const auto& activity : activities) {
        StageRig idle({.settings = {.idleFast = true}});
        idle.run(2.5);
        ASSERT_EQ(idle.stage.idlePhase(), 3);
        ASSERT_TRUE(idle.stage.idleStory().has_value()) << "a random story when none is set";
        activity.act(idle);
        idle.frame();
        EXPECT_EQ(idle.stage.idlePhase(), 0) << activity.name;
        EXPECT_FALSE(idle.stage.idleStory()) << activity.name;
        EXPECT_EQ(idle.stage.idleScenePhase(), 0) << activity.name;
    }
}

// Input while the stage is off screen, at these seconds after it was hidden.
struct AwayInput {
    double at;
    bool click;
};

TEST(StageOffScreen, ShownAgainItLooksAsARunningStageWouldNow) {
    // (Times off the frame grid, so that no input lands on a frame's very instant.)
    struct Case {
        const char* name;
        std::vector<AwayInput> input;
        double away;
    };
    const std::vector<Case> cases{
        {"typing, then a pause", {{0.51, false}, {0.61, false}, {0.71, true}, {0.81, false}, {1.01, false}}, 1.605},
        {"typing until shown", {{0.21, true}, {0.31, false}, {0.41, false}, {0.455, false}, {0.51, true}}, 0.555},
        {"a click long ago", {{0.11, true}}, 30.005},
        {"nothing for half a minute", {}, 30.005},
        {"a burst beyond the cap",
         {{0.11, true}, {0.11, true}, {0.11, true}, {0.11, true}, {0.11, true}, {0.21, true}},
         0.905},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same input reaches a stage on screen all along and one hidden after a second.
        StageRig running;
        StageRig hidden;
        for (StageRig* rig : {&running, &hidden}) {
            rig->stage.addClick();
            rig->run(1.0);
        }
        hidden.stage.pause();
        const double start = hidden.clock.monotonicSeconds();
        const double period = running.stage.minFrameDuration();
        int frame = 0;
        // The running stage's frames up to `at` seconds after the hide, on its grid.
        const auto runUntil = [&](double at) {
            while ((frame + 1) * period <= at) {
                running.clock.set(Date::fromReference(start + ++frame * period));
                ASSERT_TRUE(running.stage.update());
            }
            running.clock.set(Date::fromReference(start + at));
        };
        for (const AwayInput& in : c.input) {
            runUntil(in.at);
            hidden.clock.set(Date::fromReference(start + in.at));
            for (StageRig* rig : {&running, &hidden}) in.click ? rig->stage.addClick() : rig->stage.addKeypress();
        }
        runUntil(c.away);
        hidden.clock.set(Date::fromReference(start + c.away));
        hidden.stage.resume();

        EXPECT_NEAR(hidden.stage.energy().value, running.stage.energy().value, 1e-6) << "drained as it would have";
        EXPECT_NEAR(hidden.stage.energy().smooth, running.stage.energy().smooth, 1e-6);
        EXPECT_NEAR(hidden.stage.idleSeconds(), running.stage.idleSeconds(), period + 1e-6);
        EXPECT_EQ(hidden.stage.idlePhase(), running.stage.idlePhase());
        EXPECT_FALSE(hidden.stage.energy().clicked) << "stale input is dropped";
        EXPECT_EQ(hidden.stage.energy().newKeys, 0);
    }
}

TEST(StageOffScreen, TheFirstFrameBackReplaysNothingAndEffectsOfBeforeHaveRunOut) {
    StageRig rig;
    rig.run(0.5);
    rig.stage.addClick();
    rig.frame();
    ASSERT_FALSE(rig.stage.shockwaves().empty());
    ASSERT_FALSE(rig.stage.particles().particles.empty());
    ASSERT_FALSE(rig.stage.floaters().empty());
    rig.stage.pause();
    rig.clock.advance(1);
    rig.stage.addClick();
    for (int i = 0; i < 5; ++i) rig.stage.addKeypress();
    rig.clock.advance(4);
    rig.lines.clear();
    rig.stage.resume();
    EXPECT_TRUE(rig.stage.shockwaves().empty());
    EXPECT_TRUE(rig.stage.particles().particles.empty());
    EXPECT_TRUE(rig.stage.floaters().empty());
    EXPECT_LT(rig.stage.groundFlash(), 0.01);

    EXPECT_EQ(rig.stage.secondsToNextFrame(), 0) << "a frame falls due at once";
    const double phase = rig.stage.ambientStars()[0].phase;
    EXPECT_TRUE(rig.stage.update()) << "on the same tick";
    EXPECT_EQ(rig.stage.ambientStars()[0].phase, phase) << "stepped from the moment it was shown";
    rig.frame();
    EXPECT_TRUE(rig.stage.shockwaves().empty()) << "the click of four seconds ago plays no reaction";
    EXPECT_EQ(std::count(rig.lines.begin(), rig.lines.end(), "🎪 CLICK detected! Creating explosion..."), 0);
    EXPECT_EQ(rig.stage.strongman().pump, 0) << "nor do the keys";
    EXPECT_NEAR(rig.stage.energy().normalized(), 0, 1e-3) << "the energy of five seconds ago has drained";
}

TEST(StageOffScreen, AfterEightHoursAwayAKeyCoastsTenSecondsFrameByFrameAndTheRestInOnePiece) {
    constexpr double kHidden = 1000;
    constexpr double kAway = 8 * 3600.0;
    for (const int fps : {24, 60, 120}) {
        SCOPED_TRACE(fps);
        const double period = 1.0 / fps;
        const long tenSeconds = std::lround(10 * fps);
        // The stage is hidden for a night: the first key after it coasts the whole time at once, a
        // key each hour coasts an hour at a time.
        for (const double keyEvery : {kAway, 3600.0}) {
            SCOPED_TRACE(keyEvery);
            StageFrameClock clock(fps, kHidden);
            clock.pause();
            double coasted = 0;
            for (double at = keyEvery; at <= kAway; at += keyEvery) {
                const StageFrameClock::Coast coast = clock.coastTo(kHidden + at);
                EXPECT_DOUBLE_EQ(coast.period, period);
                EXPECT_LE(coast.frames, tenSeconds) << "a step for every frame of the absence would freeze the key";
                EXPECT_GE(coast.frames, tenSeconds - 1);
                ASSERT_TRUE(coast.beyond.has_value());
                coasted += static_cast<double>(coast.frames) * period + *coast.beyond;
            }
            EXPECT_NEAR(coasted, kAway, 1e-6) << "the time beyond the frames is not lost";

            // A key a second later coasts that second alone, and the first frame back steps from now.
            EXPECT_EQ(clock.coastTo(kHidden + kAway + 1).frames, fps);
            EXPECT_NEAR(clock.resume(kHidden + kAway + 1), kAway + 1, 1e-6);
            EXPECT_EQ(clock.tick(kHidden + kAway + 1), std::optional<double>(0.0));
        }
    }
}

TEST(StageSettings, SwitchesTakeOnlyTheirExactTexts) {
    const auto settingsFor = [](std::map<std::string, std::string> env) {
        return StageSettings::fromEnvironment([env](std::string_view name) -> std::optional<std::string> {
            const auto it = env.find(std::string(name));
            if (it == env.end()) return std::nullopt;
            return it->second;
        });
    };
    EXPECT_TRUE(settingsFor({{"TINKERTENT_IDLE_FAST", "1"}}).idleFast);
    for (const char* off : {"true", "yes", "0", " 1", ""}) {
        EXPECT_FALSE(settingsFor({{"TINKERTENT_IDLE_FAST", off}}).idleFast) << off;
        EXPECT_FALSE(settingsFor({{"TINKERTENT_PROP_DEMO", off}}).propDemo) << off;
    }
    EXPECT_TRUE(settingsFor({{"TINKERTENT_PROP_DEMO", "1"}}).propDemo);
    EXPECT_EQ(settingsFor({{"TINKERTENT_IDLE_STORY", "campfire"}}).idleStory, IdleStory::campfire);
    EXPECT_FALSE(settingsFor({{"TINKERTENT_IDLE_STORY", "Campfire"}}).idleStory);
    EXPECT_EQ(settingsFor({}), StageSettings{});
}

TEST(StageConsole, EnergyAndAgentLinesEveryTwoSeconds) {
    StageRig rig;
    rig.run(2.1);
    const auto energyLines = std::count_if(rig.lines.begin(), rig.lines.end(),
                                           [](const std::string& l) { return l.rfind("⚡ Energy: ", 0) == 0; });
    EXPECT_EQ(energyLines, 1);
    EXPECT_NE(
        std::find(rig.lines.begin(), rig.lines.end(), "⚡ Energy: 0% | Particles: 0 | Floaters: 0 | Shockwaves: 0"),
        rig.lines.end());
    EXPECT_NE(std::find(rig.lines.begin(), rig.lines.end(), "🪄 Agent: 0 fleas registered, no ticks yet"),
              rig.lines.end());

    EXPECT_EQ(agentConsoleLine({.registeredFleas = 3}), "🪄 Agent: 3 fleas registered, no ticks yet");
    EXPECT_EQ(agentConsoleLine({.registeredFleas = 3,
                                .attendedFlea = "Nova",
                                .lastActions = {{"Dot", "perform_signature"}, {"Nova", "pre_action_ritual"}}}),
              "🪄 Agent · ✨ Nova: Dot: perform_signature  Nova: pre_action_ritual");
}

TEST(StageStatus, AMessageRisesFromTheMiddle) {
    StageRig rig;
    rig.stage.showStatusMessage("Deterministic mode ON", Colors::gold);
    ASSERT_EQ(rig.stage.floaters().size(), 1u);
    const FloatingText& t = rig.stage.floaters()[0];
    EXPECT_EQ(t.x, 500);
    EXPECT_EQ(t.y, 105);
    EXPECT_EQ(t.life, 1.5);
    EXPECT_EQ(t.maxLife, 1.2);
    EXPECT_EQ(t.color, Colors::gold);
    rig.stage.showStatusMessage("plain");
    EXPECT_EQ(rig.stage.floaters()[1].color, SystemColors::yellow);
}

}  // namespace
}  // namespace tinkertent
