#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <grp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string_view>
#include <vector>

#include "chat/FleaConversationRouter.h"
#include "chat/FleaConversationSafety.h"
#include "chat/crisis/CrisisCare.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/OffThreadWork.h"
#include "support/AwaitTask.h"
#include "support/CapturedOutput.h"
#include "support/ChildProcess.h"
#include "support/NamedPipe.h"
#include "support/SyncFaults.h"
#include "support/TempDir.h"
#include "support/TempPreferences.h"
#include "support/Wait.h"

namespace tinkertent {
namespace {

using namespace std::chrono_literals;
using testsupport::TempDir;

// Waits until the care's file says `kept` and the writes that brought it have come back to the
// main thread: a write still awaited as the test ends never finishes.
bool keptOnDisk(const std::filesystem::path& file, const nlohmann::json& kept) {
    const bool written = testsupport::waitUntil([&] {
        return OffThreadWork::runningCount() == 0 &&
               nlohmann::json::parse(TempDir::readFile(file), nullptr, false) == kept;
    });
    QCoreApplication::processEvents();  // what the last write posted before it counted as ended
    return written;
}

// What an earlier run kept is read with care: a time ahead of now (the clock was set back since)
// is rewritten as now, so the care lasts half an hour from here and no longer, at this launch and
// the next; a value that is no plausible time, or no flea, is dropped, whether in the care's file
// or under the preference an earlier version kept it in.
TEST(CrisisCare, AKeptTimeAheadOfNowIsRewrittenAsNow) {
    testsupport::TempPreferences prefs;
    ManualClock clock(Date::fromReference(800'000'000));
    const Uuid pip = Uuid::random();
    const auto file = prefs.dir() / CrisisCare::fileName;
    TempDir::writeFile(file, nlohmann::json{{pip.toString(), 900'000'000}}.dump());
    for (int launch = 0; launch < 2; ++launch) {
        CrisisCare care(*prefs, clock);
        EXPECT_EQ(care.secondsLeft(pip), launch == 0 ? std::optional(CrisisCare::quietSeconds) : std::nullopt);
        EXPECT_TRUE(
            keptOnDisk(file, launch == 0 ? nlohmann::json{{pip.toString(), 800'000'000}} : nlohmann::json::object()))
            << TempDir::readFile(file);
        clock.advance(CrisisCare::quietSeconds);  // the next launch, half an hour on
    }
}

TEST(CrisisCare, AKeptValueThatIsNoTimeIsDropped) {
    testsupport::TempPreferences prefs;
    ManualClock clock(Date::fromReference(800'000'000));
    const std::string fresh = Uuid::random().toString();
    const std::string earlier = Uuid::random().toString();
    const auto file = prefs.dir() / CrisisCare::fileName;
    nlohmann::json written = {{fresh, 799'999'000}, {"not a flea", 800'000'000}};
    for (const nlohmann::json& notATime : {nlohmann::json(1e308), nlohmann::json(-1), nlohmann::json("inf"),
                                           nlohmann::json(nullptr), nlohmann::json({{"$date", "inf"}})}) {
        written[Uuid::random().toString()] = notATime;
    }
    TempDir::writeFile(file, written.dump());
    prefs->set(CrisisCare::preferenceKey,
               PrefValue(PrefMap{{earlier, PrefValue(clock.now() - 60.0)},
                                 {Uuid::random().toString(), PrefValue(Date::fromReference(INFINITY))},
                                 {Uuid::random().toString(), PrefValue(Date::fromReference(1e308))},
                                 {Uuid::random().toString(), PrefValue(Date::fromReference(NAN))},
                                 {Uuid::random().toString(), PrefValue("I have the pills")}}));
    CrisisCare care(*prefs, clock);
    EXPECT_EQ(care.secondsLeft(*Uuid::parse(fresh)), CrisisCare::quietSeconds - 1000);
    EXPECT_EQ(care.secondsLeft(*Uuid::parse(earlier)), CrisisCare::quietSeconds - 60);
    const nlohmann::json kept = {{fresh, 799'999'000}, {earlier, 799'999'940}};
    EXPECT_TRUE(keptOnDisk(file, kept)) << TempDir::readFile(file);
    EXPECT_FALSE(prefs->contains(CrisisCare::preferenceKey));  // taken over
}

// A care file that cannot be read holds no care, and the console names it on one line; a
// healthy file, or none, says nothing.
TEST(CrisisCare, ACareFileThatCannotBeReadIsNamedOnTheConsole) {
    const std::string pip = Uuid::random().toString();
    const struct {
        const char* what;
        std::string bytes;
        const char* said;  // none: nothing
    } files[] = {
        {"cut short", "{\"" + pip + "\": 799999", "is damaged"},
        {"no object", "[\"" + pip + "\", 799999000]", "is damaged"},
        {"empty", "", "is damaged"},
        {"healthy", nlohmann::json{{pip, 799'999'000}}.dump(), nullptr},
    };
    ManualClock clock(Date::fromReference(800'000'000));
    for (const auto& kept : files) {
        testsupport::TempPreferences prefs;
        const auto file = prefs.dir() / CrisisCare::fileName;
        TempDir::writeFile(file, kept.bytes);
        std::string said;
        {
            testsupport::CapturedOutput output;
            CrisisCare care(*prefs, clock);
            EXPECT_EQ(care.secondsLeft(*Uuid::parse(pip)).has_value(), kept.said == nullptr) << kept.what;
            said = output.err() + output.out();
        }
        if (kept.said == nullptr) {
            EXPECT_EQ(said, "") << kept.what;
            continue;
        }
        EXPECT_EQ(said, std::string("⚠️ The chat's care file ") + kept.said +
                            ", so no conversation is taken to be in care: " + file.string() + "\n")
            << kept.what;
    }
}

// Only a regular file of a care file's size is read, and the start never waits on the care file:
// a named pipe (also behind a link), a directory or a file past the limit (though it holds a
// care) holds no care, is named with what it is and set aside, and the next write makes a proper
// care file in its place. A link is set aside itself, its target untouched.
TEST(CrisisCare, ACareFileThatIsNoRegularFileOrTooLargeIsSetAsideWithoutWaiting) {
    const Uuid pip = Uuid::random();
    const std::string kept = nlohmann::json{{pip.toString(), 799'999'000}}.dump();
    const struct {
        const char* what;
        const char* reason;
        std::filesystem::file_type aside;  // what is found aside
    } cases[] = {
        {"a named pipe", "it is a named pipe", std::filesystem::file_type::fifo},
        {"a link to a named pipe", "it is a named pipe", std::filesystem::file_type::symlink},
        {"a directory", "it is a directory", std::filesystem::file_type::directory},
        {"a file past the limit", "it is larger than 1 MiB", std::filesystem::file_type::regular},
    };
    ManualClock clock(Date::fromReference(800'000'000));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempPreferences prefs;
        const auto file = prefs.dir() / CrisisCare::fileName;
        std::optional<testsupport::NamedPipe> pipe;
        const std::string_view what = c.what;
        if (what == "a named pipe") pipe.emplace(file);
        if (what == "a link to a named pipe") {
            pipe.emplace(prefs.dir() / "pipe");
            std::filesystem::create_symlink(prefs.dir() / "pipe", file);
        }
        if (what == "a directory") std::filesystem::create_directory(file);
        if (what == "a file past the limit")
            TempDir::writeFile(file, kept + std::string(CrisisCare::maxFileBytes, ' '));
        ASSERT_TRUE(!pipe || pipe->ok());

        std::optional<CrisisCare> care;
        std::string said;
        {
            testsupport::CapturedOutput output;
            const auto start = [&] { care.emplace(*prefs, clock); };
            if (pipe) EXPECT_TRUE(pipe->endsWithoutWaiting(start)) << "the start waited on the pipe";
            else start();
            said = output.err() + output.out();
        }
        EXPECT_FALSE(care->secondsLeft(pip));
        std::vector<std::filesystem::path> aside;
        for (const auto& entry : std::filesystem::directory_iterator(prefs.dir().path())) {
            if (entry.path().filename().string().starts_with(std::string(CrisisCare::fileName) + ".damaged-"))
                aside.push_back(entry.path());
        }
        ASSERT_EQ(aside.size(), 1u) << said;
        EXPECT_EQ(std::filesystem::symlink_status(aside[0]).type(), c.aside);
        EXPECT_EQ(said, std::string("⚠️ The chat's care file cannot be read (") + c.reason +
                            "), so no conversation is taken to be in care: " + file.string() + "; kept aside as " +
                            aside[0].filename().string() + "\n");
        if (what == "a link to a named pipe") {
            EXPECT_EQ(std::filesystem::status(prefs.dir() / "pipe").type(), std::filesystem::file_type::fifo);
        }

        EXPECT_TRUE(care->take(pip, "I want to die", {}).inCare);
        EXPECT_TRUE(testsupport::awaitTask(care->keep()));
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file)));
        EXPECT_TRUE(CrisisCare(*prefs, clock).secondsLeft(pip));
        care.reset();
        EXPECT_TRUE(testsupport::waitUntil([] { return OffThreadWork::runningCount() == 0; }));
    }
}

// What an earlier version kept under the preference stays there until the file holds it: a
// failed write keeps it, and the next message writes the file again, after which it goes.
TEST(CrisisCare, AnEarlierVersionsCareLeavesItsPreferenceOnlyOnceTheFileHoldsIt) {
    testsupport::TempPreferences prefs;
    ManualClock clock(Date::fromReference(800'000'000));
    const Uuid pip = Uuid::random();
    const auto file = prefs.dir() / CrisisCare::fileName;
    prefs->set(CrisisCare::preferenceKey, PrefValue(PrefMap{{pip.toString(), PrefValue(clock.now() - 60.0)}}));
    testsupport::SyncFaults::set(CrisisCare::fileName, 0ms, ENOSPC);  // every write fails
    const struct Cleared {
        ~Cleared() { testsupport::SyncFaults::clear(); }  // for the tests after this one, whatever happens
    } cleared;
    const auto settled = [] {
        const bool ended = testsupport::waitUntil([] { return OffThreadWork::runningCount() == 0; });
        QCoreApplication::processEvents();  // what the last write posted
        return ended;
    };
    {
        CrisisCare care(*prefs, clock);
        ASSERT_TRUE(settled());
        EXPECT_GT(testsupport::SyncFaults::met(), 0);  // the write met the fault
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_TRUE(prefs->contains(CrisisCare::preferenceKey));
    }
    // The next start is in care all the same; once the way is clear, its next message keeps it.
    CrisisCare care(*prefs, clock);
    EXPECT_TRUE(care.secondsLeft(pip));
    ASSERT_TRUE(settled());
    EXPECT_TRUE(prefs->contains(CrisisCare::preferenceKey));
    testsupport::SyncFaults::clear();
    EXPECT_FALSE(care.take(Uuid::random(), "How was the show?", {}).inCare);
    EXPECT_TRUE(keptOnDisk(file, {{pip.toString(), 799'999'940}})) << TempDir::readFile(file);
    EXPECT_FALSE(prefs->contains(CrisisCare::preferenceKey));
    EXPECT_TRUE(CrisisCare(*prefs, clock).secondsLeft(pip));
}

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
