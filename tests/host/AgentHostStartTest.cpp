// The host's construction, start, timers and custom-flea pick-up.

#include <gtest/gtest.h>

#include <algorithm>

#include "HostRig.h"

namespace tinkertent {
namespace {

using testsupport::HostRig;
using Host = TinkertentAgentHost;
using Probe = TinkertentAgentHostProbe;

std::vector<std::string> registeredIDs(const Host& host) {
    std::vector<std::string> ids;
    for (const auto& entry : host.agentScheduler().diagnostics()) ids.push_back(entry.flea_id);
    return ids;
}

TEST(AgentHostStart, AFreshHostHasNothingRunningAndEmptyRings) {
    HostRig rig;
    EXPECT_FALSE(Probe::started(*rig));
    EXPECT_FALSE(Probe::ticking(*rig));
    EXPECT_EQ(rig.timers->count(), 0u);
    EXPECT_EQ(Probe::energy(*rig), 0.5);
    EXPECT_FALSE(rig->attendedFleaID());
    EXPECT_TRUE(rig->spokenLines().lines().empty());
    EXPECT_TRUE(rig->dialogueDebug().empty());
    EXPECT_TRUE(rig->agentScheduler().diagnostics().empty());
    EXPECT_EQ(Probe::spotlight(*rig).lastUserInteractionAt(), rig.clock.now());
}

TEST(AgentHostStart, StartRegistersTheResidentsUnderTheirActsAndIsIdempotent) {
    HostRig rig;
    const auto custom = rig.addFlea({.name = "Moxie", .hatKind = "crown", .discoveredAct = "juggling"});
    rig->start();
    std::vector<std::string> expected{"Blaze", "Bugg", "Dot", "Fizz", custom.id.toString(),
                                      "Nova",  "Pip",  "Rex", "Zing"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(registeredIDs(*rig), expected);
    for (const auto& resident : Residents::rotationOrder) {
        const auto state = rig->stageStateStore().state(std::string(resident.name));
        ASSERT_TRUE(state);
        EXPECT_EQ(state->assigned_act, resident.act);
    }
    // The tick, the pick-up, the diary and the first diary line.
    EXPECT_EQ(rig.timers->count(), 4u);
    EXPECT_TRUE(Probe::ticking(*rig));

    // A second start adds no timers and registers nobody again (a re-registration would reset
    // the flea's recent intents).
    rig.advance(5);
    const auto before = rig->agentScheduler().diagnostics();
    rig->start();
    EXPECT_EQ(rig.timers->count(), 4u);
    EXPECT_EQ(rig->agentScheduler().diagnostics(), before);
}

TEST(AgentHostStart, StopEndsTheTicksButNotThePickUpOrTheDiary) {
    HostRig rig;
    rig->start();
    rig.advance(2);
    Probe::stop(*rig);
    const auto steps = rig->agentScheduler().tickCounter();
    rig.advance(40);
    EXPECT_EQ(rig->agentScheduler().tickCounter(), steps);
    EXPECT_EQ(testsupport::diaryLineCount(*rig), 1);  // the line 30 s after start still came

    const auto late = rig.addFlea({.name = "Late", .discoveredAct = "cannon"});
    rig.advance(3);
    EXPECT_TRUE(rig->stageStateStore().state(late.id.toString()));

    rig->start();  // brings the tick back
    rig.advance(1);
    EXPECT_GT(rig->agentScheduler().tickCounter(), steps);
}

TEST(AgentHostStart, ThePickUpRegistersAgainOnlyWhatTheAgentLoopSees) {
    HostRig rig;
    const auto flea = rig.addFlea({.name = "Ace",
                                   .hatKind = "bowler",
                                   .discoveredAct = "Trapeze",
                                   .customTraits = {"brave", "shy"},
                                   .voicePitchSemitones = 1.0});
    rig->start();
    const std::string id = flea.id.toString();
    // Registered with the stage under its act key.
    EXPECT_EQ(rig->stageStateStore().state(id)->assigned_act, "trapeze");

    // A re-registration starts the flea's slot afresh; an unchanged roster leaves it alone.
    rig.advance(20);
    ASSERT_FALSE(rig->agentScheduler().slot(id)->recent_intents.empty() &&
                 rig->agentScheduler().slot("Pip")->recent_intents.empty());
    const auto slotBefore = rig->agentScheduler().slot(id)->recent_intents;
    TinkertentAgentHostProbe::pickUp(*rig);
    EXPECT_EQ(rig->agentScheduler().slot(id)->recent_intents, slotBefore);
    auto renamed = rig.fleas.fleas();
    renamed[0].name = "Ace II";
    rig.fleas.setFleas(renamed);
    TinkertentAgentHostProbe::pickUp(*rig);
    EXPECT_TRUE(rig->agentScheduler().slot(id)->recent_intents.empty());
    EXPECT_EQ(rig->agentScheduler().slot(id)->voice_card.name, "Ace II");

    // Removed: unregistered from both; added back: registered afresh.
    rig.fleas.setFleas({});
    rig.advance(3);
    EXPECT_EQ(rig->agentScheduler().slot(id), nullptr);
    EXPECT_FALSE(rig->stageStateStore().state(id));
    rig.fleas.setFleas(renamed);
    rig.advance(3);
    EXPECT_NE(rig->agentScheduler().slot(id), nullptr);
    EXPECT_TRUE(rig->stageStateStore().state(id));
}

}  // namespace
}  // namespace tinkertent
