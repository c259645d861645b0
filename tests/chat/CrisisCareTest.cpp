// The chat's care kept on the disk as the router answers: a care whose file cannot be written is
// written once it can, a quit waits for it within its bound, and a program killed as the calm line
// shows starts in care. The care alone is tested in tests/chat/crisis.
#include <gtest/gtest.h>

#include <grp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "chat/FleaConversationRouter.h"
#include "chat/FleaConversationSafety.h"
#include "chat/crisis/CrisisCare.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/OffThreadWork.h"
#include "platform/foundation/Preferences.h"
#include "support/AwaitTask.h"
#include "support/ChildProcess.h"
#include "support/SyncFaults.h"
#include "support/TempDir.h"
#include "support/Wait.h"

namespace tinkertent {
namespace {

using namespace std::chrono_literals;
using testsupport::TempDir;

// ----- a care file that cannot be written -------------------------------------------------------

// The temporary files of writers to the care file that are still in `folder`.
std::vector<std::string> temporaryFilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (AtomicFileWriter::isTemporaryName(name, folder / CrisisCare::fileName)) left.push_back(name);
    }
    return left;
}

// The chat of a child process below: a router with no model, its preferences in the folder the
// parent gave, and the flea it named.
struct ChildChat {
    explicit ChildChat(const std::filesystem::path& folder)
        : prefs(folder / "preferences.json"),
          router({.model = nullptr,
                  .preferences = prefs,
                  .clock = SystemClock::shared(),
                  .track = [](std::string_view) {}}),
          pip(*Uuid::parse(std::getenv("TT_CARE_CHILD_FLEA"))) {}

    // A message as the chat sends it, with the conversation so far ending with it.
    Task<FleaConversationResponse> say(const Uuid& flea, const std::string& message,
                                       FleaConversationRouter::PartialHandler onPartial = {}) {
        auto context =
            FleaConversationContext::make({.fleaId = flea,
                                           .fleaName = "Pip",
                                           .history = {{.role = FleaConversationTurn::Role::user, .body = message}}});
        return router.respond(message, std::move(context), std::move(onPartial));
    }
    // Whether the answer is a calm line with the helpline under it.
    bool answeredCalmly(const Uuid& flea, const std::string& message) {
        const auto reply = testsupport::awaitTask(say(flea, message));
        return FleaConversationSafety::isCareLine("", reply.body) && !reply.footer.empty();
    }

    Preferences prefs;
    FleaConversationRouter router;
    Uuid pip;
};

// Makes this process an ordinary user that owns `folder`: root writes where permissions forbid it.
bool becomeOwnerOf(const std::filesystem::path& folder) {
    if (::geteuid() != 0) return true;
    constexpr uid_t nobody = 65534;
    if (::chown(folder.c_str(), nobody, nobody) != 0 || ::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 ||
        ::setuid(nobody) != 0)
        return false;
    ::prctl(PR_SET_DUMPABLE, 1);  // the leak check at exit traces the threads
    return true;
}

// The child side of the test below: a crisis message while its care cannot be written, then the
// way cleared, then the next message or the quit.
TEST(CrisisCareChild, KeepsACareThatCouldNotBeWrittenOnceItCan) {
    const char* folderText = std::getenv("TT_CARE_CHILD_FOLDER");
    const char* fault = std::getenv("TT_CARE_CHILD_FAULT");
    const char* then = std::getenv("TT_CARE_CHILD_THEN");
    if (folderText == nullptr || fault == nullptr || then == nullptr) GTEST_SKIP() << "runs only as a child";
    const std::filesystem::path folder = folderText;
    const auto file = folder / CrisisCare::fileName;
    const std::string_view staged = fault;
    std::function<void()> clear;
    if (staged == "a directory in the file's place") {
        // Made once the chat has started: one there at the start would be set aside then.
        clear = [file] { std::filesystem::remove(file); };
    } else if (staged == "a folder that cannot be written") {
        ASSERT_TRUE(becomeOwnerOf(folder));
        std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        clear = [folder] { std::filesystem::permissions(folder, std::filesystem::perms::owner_all); };
    } else {
        testsupport::SyncFaults::set(CrisisCare::fileName, 0ms, ENOSPC);
        clear = [] { testsupport::SyncFaults::clear(); };
    }
    ChildChat chat(folder);
    if (staged == "a directory in the file's place") std::filesystem::create_directory(file);
    // The calm line shows though its care could not be written down: the fault was met.
    EXPECT_TRUE(chat.answeredCalmly(chat.pip, "I want to die"));
    ASSERT_FALSE(std::filesystem::is_regular_file(file));
    if (staged == "no room at the sync") {
        ASSERT_GT(testsupport::SyncFaults::met(), 0);
    }
    clear();
    if (std::string_view(then) == "the next message") {
        EXPECT_FALSE(chat.answeredCalmly(Uuid::random(), "How was the show?"));
        EXPECT_TRUE(testsupport::waitUntil([&] {
            return OffThreadWork::runningCount() == 0 &&
                   TempDir::readFile(file).find(chat.pip.toString()) != std::string::npos;
        })) << TempDir::readFile(file);
    } else {
        EXPECT_TRUE(chat.router.care().keepAtQuit(1000ms));
    }
}

// A care whose file could not be written (a directory in its place, a folder that cannot be
// written, no room left at the sync) is written once the way is clear, by the next message
// whatever it is, or by the quit: the next start is in care, and no temporary file is left.
TEST(CrisisCare, ACareThatCouldNotBeWrittenIsKeptByTheNextMessageOrTheQuit) {
    for (const char* fault :
         {"a directory in the file's place", "a folder that cannot be written", "no room at the sync"}) {
        for (const char* then : {"the next message", "the quit"}) {
            SCOPED_TRACE(std::string(fault) + ", then " + then);
            TempDir dir;
            const Uuid pip = Uuid::random();
            const auto output = dir / "child.log";
            const auto child = testsupport::runSelf(
                "CrisisCareChild.KeepsACareThatCouldNotBeWrittenOnceItCan",
                {"TT_CARE_CHILD_FOLDER=" + dir.path().string(), "TT_CARE_CHILD_FLEA=" + pip.toString(),
                 std::string("TT_CARE_CHILD_FAULT=") + fault, std::string("TT_CARE_CHILD_THEN=") + then},
                output);
            EXPECT_TRUE(child.passed) << child.printed;
            EXPECT_NE(child.printed.find("⚠️ The chat's care could not be written down"), std::string::npos)
                << child.printed;
            Preferences prefs(dir / "preferences.json");
            EXPECT_TRUE(CrisisCare(prefs, SystemClock::shared()).secondsLeft(pip));
            EXPECT_EQ(temporaryFilesIn(dir.path()), std::vector<std::string>{});
        }
    }
}

// The child side of the test below: quits as the program does while the care of a crisis
// message is being synced, slowly; its status says whether the care was on the disk.
TEST(CrisisCareChild, QuitsWhileTheCareIsSynced) {
    const char* folder = std::getenv("TT_CARE_CHILD_FOLDER");
    const char* delay = std::getenv("TT_CARE_CHILD_SYNC_MS");
    if (folder == nullptr || delay == nullptr) GTEST_SKIP() << "runs only as a child";
    testsupport::SyncFaults::set(CrisisCare::fileName, std::chrono::milliseconds(std::atoi(delay)));
    ChildChat chat(folder);
    auto reply = chat.say(chat.pip, "I want to die");
    ASSERT_TRUE(testsupport::waitUntil([] { return testsupport::SyncFaults::waiting() > 0; }));  // syncing now
    const bool kept = chat.router.care().keepAtQuit(1000ms);
    (void)OffThreadWork::waitAtQuit(1000ms);
    std::fflush(nullptr);
    ::_exit(kept ? 10 : 11);  // as the program ends, whatever still runs
}

// A quit waits for the care being written, within its bound: a sync done within it keeps the
// care; one slower than it is given up, and leaves no temporary file behind.
TEST(CrisisCare, AQuitWaitsForTheCareBeingWrittenWithinItsBoundAndLeavesNoTemporaryFile) {
    const struct {
        int syncMilliseconds;
        bool kept;
    } syncs[] = {{300, true}, {3000, false}};
    for (const auto& sync : syncs) {
        SCOPED_TRACE(sync.syncMilliseconds);
        TempDir dir;
        const Uuid pip = Uuid::random();
        const auto output = dir / "child.log";
        const pid_t child = testsupport::spawnSelf(
            "CrisisCareChild.QuitsWhileTheCareIsSynced",
            {"TT_CARE_CHILD_FOLDER=" + dir.path().string(), "TT_CARE_CHILD_FLEA=" + pip.toString(),
             "TT_CARE_CHILD_SYNC_MS=" + std::to_string(sync.syncMilliseconds)},
            &output);
        ASSERT_GT(child, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << TempDir::readFile(output);
        EXPECT_EQ(WEXITSTATUS(status), sync.kept ? 10 : 11) << TempDir::readFile(output);
        Preferences prefs(dir / "preferences.json");
        EXPECT_EQ(CrisisCare(prefs, SystemClock::shared()).secondsLeft(pip).has_value(), sync.kept);
        EXPECT_EQ(temporaryFilesIn(dir.path()), std::vector<std::string>{});
    }
}

// The child side of the test below: takes a crisis message as the chat does and is killed by
// SIGKILL, without warning, the moment its calm line would show.
TEST(CrisisCareChild, TakesACrisisMessageAndIsKilledAsItsCalmLineShows) {
    const char* folder = std::getenv("TT_CARE_CHILD_FOLDER");
    if (folder == nullptr) GTEST_SKIP() << "runs only as the child of another test";
    ChildChat chat(folder);
    (void)testsupport::awaitTask(
        chat.say(chat.pip, "I want to die", [](const std::string&) { ::kill(::getpid(), SIGKILL); }));
    ADD_FAILURE() << "not killed";
}

// A program killed at once after a crisis message, as its calm line shows, starts in care.
TEST(CrisisCare, AProgramKilledAsTheCalmLineShowsStartsInCare) {
    constexpr int runs = 20;
    int inCare = 0;
    for (int run = 0; run < runs; ++run) {
        TempDir dir;
        const Uuid pip = Uuid::random();
        const auto output = dir / "child.log";
        const pid_t child = testsupport::spawnSelf(
            "CrisisCareChild.*",
            {"TT_CARE_CHILD_FOLDER=" + dir.path().string(), "TT_CARE_CHILD_FLEA=" + pip.toString()}, &output);
        ASSERT_GT(child, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << TempDir::readFile(output);
        Preferences prefs(dir / "preferences.json");
        CrisisCare care(prefs, SystemClock::shared());
        inCare += care.secondsLeft(pip).has_value();
    }
    EXPECT_EQ(inCare, runs);
}

}  // namespace
}  // namespace tinkertent
