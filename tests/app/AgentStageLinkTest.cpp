// The stage's link to the agent host, over a host of the test's own on a manual clock.
#include <gtest/gtest.h>

#include "app/AgentStageLink.h"
#include "flea/FleaDisplayNames.h"
#include "host/HostRig.h"
#include "support/GuiApp.h"

namespace tinkertent {
namespace {

using testsupport::HostRig;
using Probe = TinkertentAgentHostProbe;

// The host's timers and queued calls need an application object, which this program's main
// does not make.
class AgentStageLinkTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::ensureGuiApp(); }
};

AgentIntent intent(AgentAction action) {
    return AgentIntent::make({.action = action,
                              .target_flea_id = std::nullopt,
                              .target_position = std::nullopt,
                              .dialogue_hook = std::nullopt});
}

TEST_F(AgentStageLinkTest, HoveringSpotlightsWithoutCountingAsInteraction) {
    HostRig rig;
    AgentStageLink link(*rig);
    const Date before = Probe::spotlight(*rig).lastUserInteractionAt();
    rig.clock.advance(10);
    link.hoverFlea("Nova");
    EXPECT_EQ(rig->attendedFleaID(), std::optional<std::string>("Nova"));
    EXPECT_EQ(Probe::spotlight(*rig).lastUserInteractionAt(), before);
    link.hoverFlea(std::nullopt);
    EXPECT_FALSE(rig->attendedFleaID());
    link.noteUserInteraction();
    EXPECT_EQ(Probe::spotlight(*rig).lastUserInteractionAt(), rig.clock.now());
    link.setEnergyFraction(1.4);
    EXPECT_EQ(Probe::energy(*rig), 1);
}

TEST_F(AgentStageLinkTest, TheOverlaysReadLinesFlickersActionsAndMoods) {
    HostRig rig;
    rig->start();
    AgentStageLink link(*rig);
    const Date now = rig.clock.now();

    EXPECT_EQ(link.mood("Pip"), (AgentMood{}));
    EXPECT_FALSE(link.mood("nobody"));
    EXPECT_FALSE(link.currentAction("Pip"));
    Probe::stageStateStore(*rig).apply({.flea_id = "Pip", .intent = intent(AgentAction::attempt_bit), .scored_at = now},
                                       now);
    EXPECT_EQ(link.currentAction("Pip"), AgentAction::attempt_bit);

    // A refused tap flickers; the flicker is read through the link.
    Probe::stageStateStore(*rig).apply({.flea_id = "Dot", .intent = intent(AgentAction::refuse), .scored_at = now},
                                       now);
    for (int i = 0; i < 8 && !link.refusalFlicker("Dot", now); ++i) {
        link.noteUserInteraction();
        link.requestPlayerAction("Dot", "tap", false);
    }
    EXPECT_TRUE(link.refusalFlicker("Dot", now + 1));
    EXPECT_FALSE(link.refusalFlicker("Dot", now + 2));

    Probe::spokenLines(*rig).record({.fleaID = "Rex", .action = AgentAction::applaud, .line = "x", .at = now});
    EXPECT_FALSE(link.currentLine("Rex", now)) << "only thought-bubble lines show";
    rig.advance(30);  // ticks speak
    bool spoke = false;
    for (const auto& resident : Residents::rotationOrder) {
        const std::string name(resident.name);
        if (const auto line = link.currentLine(name, rig.clock.now())) {
            spoke = true;
            EXPECT_EQ(line, std::optional<std::string>(std::string(*rig->currentLineForFlea(name))));
        }
    }
    EXPECT_TRUE(spoke);

    const auto summary = link.consoleSummary();
    EXPECT_EQ(summary.registeredFleas, 8u);
    EXPECT_FALSE(summary.lastActions.empty());
    EXPECT_EQ(summary.attendedFlea, rig->attendedFleaID());
}

TEST_F(AgentStageLinkTest, TheConsoleSummaryNamesACustomFleaByItsName) {
    HostRig rig;
    const auto ziggy = rig.addFlea({.name = "Ziggy"});
    rig->start();
    FleaDisplayNames names(rig.fleas);
    AgentStageLink link(*rig, &names);
    link.hoverFlea(ziggy.id.toString());
    rig.advance(30);  // ticks decide
    const auto summary = link.consoleSummary();
    EXPECT_EQ(summary.attendedFlea, std::optional<std::string>("Ziggy"));
    const std::string line = agentConsoleLine(summary);
    EXPECT_EQ(line.find(ziggy.id.toString()), std::string::npos) << line;
    EXPECT_NE(line.find("Ziggy: "), std::string::npos) << line;
}

}  // namespace
}  // namespace tinkertent
