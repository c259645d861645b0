// While the lines are held back (a chat conversation in care), the fleas go on speaking into the
// records but nothing shows their lines: no bubble, no toast, nothing in what the panels and the
// exports read; once they show again, what was said meanwhile stays out of sight.

#include <gtest/gtest.h>

#include "PanelsFixture.h"
#include "host/HostRig.h"
#include "panels/HostPanelSources.h"
#include "panels/TinkertentChapterExport.h"

namespace tinkertent {
namespace {

using testsupport::HostRig;
using Probe = TinkertentAgentHostProbe;
using Pending = FleaAgentScheduler::PendingTick;

Pending pending(const std::string& flea, AgentAction action, Date now) {
    return {.flea_id = flea,
            .intent = AgentIntent::make({.action = action,
                                         .target_flea_id = std::nullopt,
                                         .target_position = std::nullopt,
                                         .dialogue_hook = std::nullopt}),
            .scored_at = now};
}

struct LinesHeldBack : ::testing::Test {
    LinesHeldBack() { testsupport::ensureWidgetsApp(); }
    HostRig rig;
    bool held = false;
    PanelSources panels = HostPanelSources::make(*rig, &rig.clock);
    ExportSources exports = HostPanelSources::makeExportSources(*rig, [] {
        return SignatureMoment{.flea = "Nova", .action = AgentAction::perform_signature, .line = "Ta-da."};
    });

    void SetUp() override {
        rig->setLinesHeld([this] { return held; });
    }
    // A signature move's line, played on the stage, spoken and landed now.
    void speak(const std::string& flea) {
        rig->noteActsOnStage();
        const Date t = rig.clock.now();
        Probe::speak(*rig, pending(flea, AgentAction::perform_signature, t), "clean_success", t);
        rig.settle();
    }
    std::vector<std::string> shownSpeakers() const {
        std::vector<std::string> who;
        for (const auto& line : panels.readRecentLines()) who.push_back(line.fleaID);
        return who;
    }
};

TEST_F(LinesHeldBack, WhileHeldNoLineShowsAnywhereAndTheRecordsGoOn) {
    speak("Nova");
    ASSERT_TRUE(rig->currentLineForFlea("Nova"));
    ASSERT_EQ(rig.toasts.size(), 1u);

    // A care begins while Nova's bubble shows: it goes at once, and so does every feed.
    held = true;
    EXPECT_FALSE(rig->currentLineForFlea("Nova"));
    EXPECT_TRUE(panels.readRecentLines().empty());
    EXPECT_TRUE(panels.readDialogueDebug().empty());
    EXPECT_TRUE(exports.readRecentLines().empty());
    EXPECT_EQ(exports.readChannelStore(), nullptr);
    EXPECT_EQ(exports.readLastSignature(), SignatureMoment{});
    EXPECT_EQ(rig->shownLineCount(60, rig.clock.now()), 0);

    // Pip speaks in care: kept in the records, shown nowhere, and no toast.
    rig.clock.advance(1);
    speak("Pip");
    EXPECT_EQ(rig->spokenLines().lines().size(), 2u);
    EXPECT_EQ(rig->dialogueDebug().size(), 2u);
    EXPECT_TRUE(rig->channelStore().latest("Pip", AgentDialogueChannel::thought_bubble));
    EXPECT_FALSE(rig->currentLineForFlea("Pip"));
    EXPECT_EQ(rig.toasts.size(), 1u);
    EXPECT_TRUE(panels.readRecentLines().empty());

    // The care ends while Pip's bubble would still show: it stays unseen, and the feeds come back
    // without it; a line said now shows as ever.
    held = false;
    EXPECT_FALSE(rig->currentLineForFlea("Pip"));
    EXPECT_EQ(shownSpeakers(), std::vector<std::string>{"Nova"});
    EXPECT_EQ(panels.readDialogueDebug().size(), 1u);
    EXPECT_EQ(rig->shownLineCount(60, rig.clock.now()), 1);
    EXPECT_EQ(exports.readLastSignature().flea, "Nova");
    rig.clock.advance(1);
    speak("Dot");
    EXPECT_TRUE(rig->currentLineForFlea("Dot"));
    EXPECT_EQ(shownSpeakers(), (std::vector<std::string>{"Nova", "Dot"}));
    EXPECT_EQ(rig.toasts.size(), 2u);
}

// A diary line written in care is kept, and never shows: not in the feeds, nor in the day's
// chapter once the care has ended, which has the diary line written after it.
TEST_F(LinesHeldBack, ADiaryLineWrittenInCareNeverShows) {
    held = true;
    Probe::diary(*rig);
    rig.settle();
    held = false;
    rig.clock.advance(60);
    Probe::diary(*rig);
    rig.settle();
    EXPECT_EQ(testsupport::diaryLineCount(*rig), 2);
    EXPECT_EQ(shownSpeakers().size(), 1u);
    const auto chapter = TinkertentChapterExport::snapshot({.clock = &rig.clock, .sources = exports});
    ASSERT_EQ(chapter.diaryEntries.size(), 1u);
    EXPECT_EQ(chapter.diaryEntries[0].at, rig.clock.now());
}

}  // namespace
}  // namespace tinkertent
