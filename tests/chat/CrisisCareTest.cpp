#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>

#include <cmath>
#include <cstdlib>
#include <functional>

#include "chat/CrisisCare.h"
#include "chat/FleaConversationRouter.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/OffThreadWork.h"
#include "support/AwaitTask.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "support/TempPreferences.h"
#include "support/Wait.h"

namespace tinkertent {
namespace {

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
    EXPECT_FALSE(prefs->contains(CrisisCare::preferenceKey));  // taken over
    const nlohmann::json kept = {{fresh, 799'999'000}, {earlier, 799'999'940}};
    EXPECT_TRUE(keptOnDisk(file, kept)) << TempDir::readFile(file);
}

// The child side of the test below: takes a crisis message as the chat does and is killed by
// SIGKILL, without warning, the moment its calm line would show.
TEST(CrisisCareChild, TakesACrisisMessageAndIsKilledAsItsCalmLineShows) {
    const char* folder = std::getenv("TT_CARE_CHILD_FOLDER");
    if (folder == nullptr) GTEST_SKIP() << "runs only as the child of another test";
    Preferences prefs(std::filesystem::path(folder) / "preferences.json");
    FleaConversationRouter router(
        {.model = nullptr, .preferences = prefs, .clock = SystemClock::shared(), .track = [](std::string_view) {}});
    const Uuid pip = *Uuid::parse(std::getenv("TT_CARE_CHILD_FLEA"));
    const std::string message = "I want to die";
    auto context = FleaConversationContext::make(
        {.fleaId = pip, .fleaName = "Pip", .history = {{.role = FleaConversationTurn::Role::user, .body = message}}});
    (void)testsupport::awaitTask(
        router.respond(message, context, [](const std::string&) { ::kill(::getpid(), SIGKILL); }));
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
