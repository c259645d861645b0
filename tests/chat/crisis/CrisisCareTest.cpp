#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <QCoreApplication>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chat/crisis/CrisisCare.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/OffThreadWork.h"
#include "support/AwaitTask.h"
#include "support/CapturedOutput.h"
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

}  // namespace
}  // namespace tinkertent
