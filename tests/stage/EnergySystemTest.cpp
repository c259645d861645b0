// The winding reservoir: what clicks, keys and mouse travel add, the drain and the smoothing, the
// per-frame mailbox, and the experience it hands out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stage/EnergySystem.h"

namespace tinkertent {
namespace {

struct Reservoir {
    std::vector<std::string> lines;
    std::vector<std::int64_t> awards;
    EnergySystem energy{[this](const std::string& l) { lines.push_back(l); }};
    Reservoir() {
        energy.setExperienceAward([this](std::int64_t amount) { awards.push_back(amount); });
    }
};

TEST(EnergySystem, ClicksAndKeysAddUpToTheCapAndAwardExperienceOncePerEvent) {
    Reservoir r;
    r.energy.value = 90;
    r.energy.addClick();
    EXPECT_EQ(r.energy.value, 100);
    EXPECT_TRUE(r.energy.clicked);
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(r.lines[0], "🔔 Click added! Energy now: 100.0");

    Reservoir k;
    for (int i = 0; i < 4; ++i) k.energy.addKeypress();
    EXPECT_EQ(k.energy.value, 24);
    EXPECT_EQ(k.energy.newKeys, 4);
    EXPECT_TRUE(k.lines.empty()) << "a keypress prints nothing";
    k.energy.addClick();
    EXPECT_EQ(k.lines.back(), "🔔 Click added! Energy now: 42.0");
    EXPECT_EQ(k.awards, (std::vector<std::int64_t>{1, 1, 1, 1, 2}));

    k.energy.clearEvents();
    EXPECT_FALSE(k.energy.clicked);
    EXPECT_EQ(k.energy.newKeys, 0);
}

TEST(EnergySystem, WithoutAnAwardHookNothingIsAwarded) {
    EnergySystem energy{[](const std::string&) {}};
    energy.addClick();  // must not fail without a hook
    energy.addKeypress();
    EXPECT_EQ(energy.value, 24);
}

TEST(EnergySystem, MouseTravelAboveThreePointsWinds) {
    struct Case {
        double travel;
        double expectedValue;
    };
    for (const Case c : {Case{3, 0}, Case{3.5, 0.1 * 3.5 * 0.08 * 30}, Case{10, 0.1 * 10 * 0.08 * 30}}) {
        EnergySystem energy{[](const std::string&) {}};
        energy.decay = 0;
        energy.poll(0.1, {c.travel, 0});
        EXPECT_DOUBLE_EQ(energy.mouseSpeed, c.travel);
        EXPECT_DOUBLE_EQ(energy.value, c.expectedValue) << c.travel;
    }
}

TEST(EnergySystem, DrainsLinearlyWhileTheSmoothedFractionLags) {
    EnergySystem energy{[](const std::string&) {}};
    energy.addClick();
    EXPECT_EQ(energy.normalized(), 0) << "normalized reads the smoothed value";
    energy.poll(1.0 / 60, {0, 0});
    // value 18 − 25/60, smooth moved 8/60 of the way.
    const double value = 18 - 25.0 / 60;
    EXPECT_DOUBLE_EQ(energy.value, value);
    EXPECT_NEAR(energy.normalized(), 8.0 / 60 * value / 100, 1e-12);
    EXPECT_NEAR(energy.normalized(), 0.0234, 1e-3);

    energy.value = 100;
    for (int i = 0; i < 240; ++i) energy.poll(1.0 / 60, {0, 0});
    EXPECT_NEAR(energy.value, 0, 1e-9) << "four seconds drain the full reservoir";

    energy.value = 50;
    energy.smooth = 20;
    energy.poll(0, {0, 0});
    EXPECT_EQ(energy.value, 50);
    EXPECT_EQ(energy.smooth, 20) << "a zero step leaves the smoothing alone";
    energy.poll(0.125, {0, 0});
    EXPECT_EQ(energy.smooth, energy.value) << "an eighth of a second jumps to the value";
}

TEST(EnergySystem, KeyStateCountsOnlyNewlyHeldKeys) {
    Reservoir r;
    r.energy.updateKeyState({1, 2});
    r.energy.updateKeyState({1, 2});
    EXPECT_EQ(r.energy.newKeys, 2);
    r.energy.updateKeyState({1, 2, 3});
    EXPECT_EQ(r.energy.newKeys, 3);
    r.energy.updateKeyState({});
    EXPECT_EQ(r.energy.newKeys, 3) << "releasing adds nothing";
}

}  // namespace
}  // namespace tinkertent
