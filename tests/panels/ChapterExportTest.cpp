// The chapter on the Desktop: written from the sources, replaced by a later export of the same
// day, nothing on failure, the hotkey's and the quit handler's console lines, and the quit's
// chapter written at once where the system gives it no thread.

#include <gtest/gtest.h>

#include "agent/DialogueChannelStore.h"
#include "panels/PanelsFixture.h"
#include "panels/TinkertentChapterExport.h"
#include "panels/TinkertentExports.h"
#include "platform/desktop/ActionRegistry.h"
#include "platform/foundation/OffThreadWork.h"
#include "support/AwaitTask.h"
#include "support/ChildProcess.h"
#include "support/ProcessLimit.h"

namespace tinkertent {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::awaitTask;
using testsupport::jan6;
using testsupport::TempDir;

ChapterDocument::Formats plainExportFormats() {
    return ChapterDocument::Formats{.fullDate = [](Date d) { return dayKey(d); },
                                    .shortTime = [](Date d) { return formatDate(d, "HH:mm"); }};
}

class ChapterExportTest : public ::testing::Test {
protected:
    void giveLines(int n) {
        std::vector<RecentLine> lines;
        for (int i = 0; i < n; ++i) {
            lines.push_back(
                {.fleaID = "Pip", .action = AgentAction::sit, .line = "line " + std::to_string(i), .at = jan6(20, i)});
        }
        rig.sources.recentLines = [lines] { return lines; };
    }

    std::vector<std::string> desktopEntries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(rig.desktop())) names.push_back(e.path().filename().string());
        return names;
    }

    testsupport::ExportRig rig;
};

TEST_F(ChapterExportTest, WritesTodaysChapterFromTheSourcesIntoADesktopMadeWhenMissing) {
    DialogueChannelStore store;
    store.record("Fizz", AgentDialogueLine{.text = "Sparks all day."}, AgentDialogueChannel::diary_line, jan6(12, 0));
    giveLines(3);
    rig.sources.attendedFleaID = [] { return std::optional<std::string>("Fizz"); };
    rig.sources.channelStore = [&store] { return &store; };
    ASSERT_FALSE(fs::exists(rig.desktop()));

    const auto file = awaitTask(TinkertentChapterExport::writeToDesktop(rig.context(), plainExportFormats()));

    ASSERT_TRUE(file);
    EXPECT_EQ(*file, rig.desktop() / "Tinkertent-2025-01-06.md");
    const std::string md = TempDir::readFile(*file);
    EXPECT_NE(md.find("_**Fizz** is currently spotlit._\n"), std::string::npos) << md;
    EXPECT_NE(md.find("**Fizz** · 12:00\n\n> Sparks all day.\n"), std::string::npos) << md;
    EXPECT_NE(md.find("**3** lines in the recent feed.\n"), std::string::npos) << md;
    EXPECT_NE(md.find("- _sit_  ·  \"line 2\"  ·  20:02\n"), std::string::npos) << md;
    EXPECT_EQ(rig.revealed, std::vector<fs::path>{*file});
}

TEST_F(ChapterExportTest, ASecondExportOfTheDayReplacesTheFirstAndLeavesNoTemporaryFile) {
    giveLines(1);
    ASSERT_TRUE(awaitTask(TinkertentChapterExport::writeToDesktop(rig.context(), plainExportFormats())));
    giveLines(2);
    rig.clock.advance(60);
    const auto file = awaitTask(TinkertentChapterExport::writeToDesktop(rig.context(), plainExportFormats()));

    ASSERT_TRUE(file);
    EXPECT_NE(TempDir::readFile(*file).find("**2** lines in the recent feed."), std::string::npos);
    EXPECT_EQ(desktopEntries(), std::vector<std::string>{"Tinkertent-2025-01-06.md"});
}

TEST_F(ChapterExportTest, NoDesktopOrAFailedWriteGivesNothingAndRevealsNothing) {
    auto noDesktop = rig.context();
    noDesktop.desktopDir.clear();
    EXPECT_FALSE(awaitTask(TinkertentChapterExport::writeToDesktop(noDesktop, plainExportFormats())));

    // The Desktop's name is taken by a plain file: no folder can be made there.
    auto blocked = rig.context();
    blocked.desktopDir = rig.dir / "not-a-folder";
    TempDir::writeFile(blocked.desktopDir, "x");
    EXPECT_FALSE(awaitTask(TinkertentChapterExport::writeToDesktop(blocked, plainExportFormats())));

    // The file's name is taken by a folder: the write fails and the folder stays.
    fs::create_directories(rig.desktop() / "Tinkertent-2025-01-06.md");
    EXPECT_FALSE(awaitTask(TinkertentChapterExport::writeToDesktop(rig.context(), plainExportFormats())));
    EXPECT_TRUE(fs::is_directory(rig.desktop() / "Tinkertent-2025-01-06.md"));
    EXPECT_EQ(desktopEntries().size(), 1u);  // no temporary left behind

    EXPECT_TRUE(rig.revealed.empty());
}

TEST_F(ChapterExportTest, QuitSavesTheChapterOnlyAfterThreeLines) {
    giveLines(2);
    EXPECT_FALSE(awaitTask(TinkertentExports::chapterOnQuit(rig.context(), rig.say)));
    EXPECT_FALSE(fs::exists(rig.desktop()));
    EXPECT_TRUE(rig.said.empty());

    giveLines(3);
    const auto file = awaitTask(TinkertentExports::chapterOnQuit(rig.context(), rig.say));
    ASSERT_TRUE(file);
    // The task finishes with the file on disk, so the shell may quit right after it.
    EXPECT_NE(TempDir::readFile(*file).find("**3** lines in the recent feed."), std::string::npos);
    EXPECT_EQ(rig.said, std::vector<std::string>{"📜 Auto-saved chapter on quit → " + file->string()});
}

TEST_F(ChapterExportTest, QuitSavesTheChapterAtOnceWhereTheSystemGivesItNoThread) {
    const auto child =
        testsupport::runSelf("ChapterExportChild.*", {"TT_CHAPTER_EXPORT_CHILD=1"}, rig.dir / "child.txt", 120s);
    EXPECT_TRUE(testsupport::passedItsOneTest(child));
}

class ChapterExportChild : public ChapterExportTest {};

// Every new thread refused, and the program's one thread busy with work that goes on.
TEST_F(ChapterExportChild, UnderAProcessLimitWithItsThreadBusy) {
    if (std::getenv("TT_CHAPTER_EXPORT_CHILD") == nullptr) GTEST_SKIP() << "runs only as the child of another test";
    giveLines(3);
    auto busy = std::make_shared<std::atomic<bool>>(true);
    OffThreadWork::runUnowned("a long scan", [busy] {
        while (*busy) std::this_thread::sleep_for(1ms);
    });
    testsupport::ProcessLimit::handOver(rig.dir.path());
    testsupport::ProcessLimit limit;
    ASSERT_TRUE(limit.lower()) << "the limit does not bind here";

    const auto file = awaitTask(TinkertentExports::chapterOnQuit(rig.context(), rig.say));
    *busy = false;
    ASSERT_TRUE(file);
    EXPECT_NE(TempDir::readFile(*file).find("**3** lines in the recent feed."), std::string::npos);
    EXPECT_EQ(rig.said, std::vector<std::string>{"📜 Auto-saved chapter on quit → " + file->string()});
}

TEST_F(ChapterExportTest, HotkeyPrintsTheOutcome) {
    awaitTask([&]() -> Task<bool> {
        co_await TinkertentExports::exportChapterFromHotkey(rig.context(), rig.say);
        co_return true;
    }());
    auto noDesktop = rig.context();
    noDesktop.desktopDir.clear();
    awaitTask([&]() -> Task<bool> {
        co_await TinkertentExports::exportChapterFromHotkey(noDesktop, rig.say);
        co_return true;
    }());
    EXPECT_EQ(rig.said, (std::vector<std::string>{
                            "📜 Exported chapter to " + (rig.desktop() / "Tinkertent-2025-01-06.md").string(),
                            "⚠️ Chapter export failed (couldn't write to Desktop)"}));
}

TEST_F(ChapterExportTest, RegistersTheHotkeyActions) {
    const ExportSources sources;
    TinkertentExports::registerActions(sources);
    EXPECT_TRUE(ActionRegistry::shared().has("chapterExport"));
    EXPECT_TRUE(ActionRegistry::shared().has("shareCard"));
    TinkertentExports::unregisterActions();
    EXPECT_FALSE(ActionRegistry::shared().has("chapterExport"));
    EXPECT_FALSE(ActionRegistry::shared().has("shareCard"));
}

}  // namespace
}  // namespace tinkertent
