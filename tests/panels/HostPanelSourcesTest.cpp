// The panels read a real agent host on a manual clock: its rings, its scheduler, its spotlight and
// its queries reach the view models as the host holds them.

#include <gtest/gtest.h>

#include "PanelsFixture.h"
#include "host/HostRig.h"
#include "panels/DialogueInspectorModel.h"
#include "panels/HostPanelSources.h"
#include "panels/RecentThoughtsModel.h"
#include "panels/WatchPanelModel.h"

namespace tinkertent {
namespace {

class HostPanelSourcesTest : public ::testing::Test {
protected:
    HostPanelSourcesTest() { testsupport::ensureWidgetsApp(); }

    void say(const std::string& flea, std::optional<AgentAction> action, const std::string& line) {
        TinkertentAgentHostProbe::spokenLines(*rig).record({flea, action, line, rig.clock.now()});
    }

    testsupport::HostRig rig;
    PanelSources sources = HostPanelSources::make(*rig, &rig.clock);
};

TEST_F(HostPanelSourcesTest, TheRecentThoughtsShowTheHostsRingAtTheClocksTime) {
    say("Nova", AgentAction::perform_signature, "Behold the wire!");
    rig.clock.advance(50);
    say("Pip", AgentAction::attempt_bit, "Hup!");
    rig.clock.advance(12);

    const PanelText text = RecentThoughtsModel::build(sources.readRecentLines(), sources.now());
    ASSERT_GE(text.runs.size(), 4u);
    EXPECT_EQ(text.runs[0].text, "Pip  ·  tries something  ·  12s ago\n");
    EXPECT_EQ(text.runs[1].text, "  Hup!\n\n");
    EXPECT_EQ(text.runs[2].text, "Nova  ·  signature  ·  1m ago\n");
    EXPECT_EQ(text.runs[5].text, "Today: 2 lines · 1 ✨ · 1 bit\n");
}

TEST_F(HostPanelSourcesTest, TheSourcesHandOnTheHostsNewestFiftyLines) {
    const std::optional<AgentAction> actions[] = {AgentAction::perform_signature,
                                                  AgentAction::attempt_bit,
                                                  AgentAction::initiate_duet,
                                                  AgentAction::refuse,
                                                  RecentLine::diary,
                                                  AgentAction::applaud};
    for (int i = 0; i < 70; ++i) {
        say(i % 2 ? "Zing" : "Dot", actions[i % 6], "line " + std::to_string(i));
        rig.clock.advance(37);
    }
    const auto lines = sources.readRecentLines();
    ASSERT_EQ(lines.size(), 50u);  // the host keeps the newest fifty
    EXPECT_EQ(lines.back().line, "line 69");
    EXPECT_EQ(lines, rig->spokenLines().lines());
}

TEST_F(HostPanelSourcesTest, TheInspectorTheTilesAndTheSwitchReachTheHost) {
    TinkertentAgentHostProbe::recordDialogueDebug(
        *rig, {"Rex", "refusal", "thought_bubble", "template", false, 7, "llmTimedOut", "No.", rig.clock.now() - 3});
    const auto inspector = DialogueInspectorModel::build(sources.readDialogueDebug(), sources.now());
    EXPECT_EQ(inspector.stats, "1 recent · 0 llm · 0 cache hits · 1 fallback");
    EXPECT_EQ(inspector.list.runs[0].text, "Rex  ·  refusal  ·  thought_bubble  ·  template (7ms)  ·  3s\n");

    rig->start();
    rig.settle();
    rig->attendFlea(std::string("Dot"));
    const auto diagnostics = sources.readDiagnostics();
    EXPECT_GE(diagnostics.size(), 8u);
    const auto tiles = WatchPanelModel::tiles(diagnostics, sources.readAttendedFleaID());
    ASSERT_EQ(tiles.size(), 8u);
    EXPECT_TRUE(tiles[4].spotlit);  // Dot
    EXPECT_EQ(tiles[4].name, "Dot");

    sources.tellAutoSpotlight(false);
    EXPECT_FALSE(TinkertentAgentHostProbe::spotlight(*rig).enabled());

    std::optional<std::vector<BondCount>> bonds;
    sources.askTopBonds("Dot", 3, [&](std::vector<BondCount> b) { bonds = std::move(b); });
    rig.settle();
    ASSERT_TRUE(bonds.has_value());
    EXPECT_TRUE(bonds->empty());
    std::optional<std::size_t> count;
    sources.askDialogueCacheCount([&](std::size_t n) { count = n; });
    EXPECT_EQ(count, std::optional<std::size_t>(0));
}

}  // namespace
}  // namespace tinkertent
