// A troupe bundle's export or import that the program's quit stops leaves nothing half made: no
// temporary file (not even one a worker the quit cannot wait for is still writing), no kept log of
// a replace not made, the troupe log as it was; a bundle already whole stays; the console says
// which. And a watched write stops at each of its steps without a trace.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QObject>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "SurfacesTestSupport.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/OffThreadWork.h"
#include "support/MainThreadLoop.h"
#include "support/Wait.h"
#include "troupe/store/TroupeEventSink.h"
#include "troupe/store/TroupeLogFile.h"
#include "troupe/surfaces/TroupeBundleTransfer.h"
#include "troupe/surfaces/TroupeExport.h"

namespace tinkertent {
namespace {

using namespace std::chrono_literals;
using testsupport::Installation;
using testsupport::Meanwhile;
using testsupport::TempDir;
using testsupport::waitUntil;
namespace fs = std::filesystem;
namespace X = TroupeExport;

const Uuid kQuitter = *Uuid::parse("F1EAF1EA-0000-4000-8000-000000000002");

// The temporary files of atomic writers in a folder (".<name>.<pid>-<letters>.tmp").
std::vector<std::string> temporaryFiles(const fs::path& folder) {
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".") && name.ends_with(".tmp")) found.push_back(name);
    }
    return found;
}

// Whether some process waits for a lock of the file `file` (a "->" line of /proc/locks on its
// inode): the worker has got as far as the lock a test holds.
bool someoneWaitsToLock(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return false;
    const std::string inode = ":" + std::to_string(st.st_ino);
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        if (line.find("->") == std::string::npos) continue;
        std::istringstream fields(line);
        for (std::string field; fields >> field;) {
            if (field.ends_with(inode)) return true;
        }
    }
    return false;
}

bool holdsKeptLog(const fs::path& folder) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.path().filename().string().starts_with(X::keptLogPrefix)) return true;
    }
    return false;
}

bool nothingRuns() { return OffThreadWork::runningCount() == 0; }

class CountingSink final : public TroupeEventSink {
public:
    void receive(const std::vector<TroupeEvent>& events) override { received += events.size(); }
    std::size_t received = 0;
};

class TroupeBundleQuitTest : public ::testing::Test {
protected:
    // A flea and `awards` awards to it, each an event of the log.
    void fill(Installation& at, int awards) {
        const Date made = SystemClock::shared().now() - 120;
        ASSERT_TRUE(at.store()
                        .appendKind(TroupeFleaCreated{.fleaId = kQuitter,
                                                      .name = "Quitter",
                                                      .hatKind = "crown",
                                                      .discoveredAct = "cannon",
                                                      .createdAt = made},
                                    made)
                        .ok());
        for (int i = 0; i < awards; ++i) {
            ASSERT_TRUE(
                at.store().appendKind(TroupePayload::xpEarned(kQuitter, 1, TroupeXPSource::click), made + 1).ok());
        }
        ASSERT_TRUE(at.store().flush().ok());
    }
    // A bundle of `events` events (from 30,000 on, read in more than one piece, so that the bar
    // moves while the worker reads).
    fs::path writeBundle(int events) {
        const auto bundle = dir.path() / ("bundle" + std::to_string(events) + ".json");
        std::ofstream out(bundle);
        out << R"({"format":"fleatroupe","formatVersion":1,"schemaVersion":1,"events":[)";
        testsupport::writeEvents(out, kQuitter, "Quitter", events, ",\n");
        out << "]}\n";
        return bundle;
    }
    TroupeBundleTransfer::Services services(Installation& at) {
        return {.store = &at.store(), .stepSeconds = 0.0005, .report = [this](const std::string& line) {
                    console.push_back(line);
                }};
    }
    std::string said() const {
        std::string all;
        for (const auto& line : console) all += line + "\n";
        return all;
    }

    TempDir dir;
    testsupport::MainThreadLoop mainThread;
    std::vector<std::string> console;
};

}  // namespace

TEST_F(TroupeBundleQuitTest, AnImportTheQuitStopsLeavesTheLogAsItWasAndNothingBesideIt) {
    const auto bundle = writeBundle(30'000);
    ASSERT_GT(fs::file_size(bundle), std::size_t{6} << 20);

    enum class When {
        reading,     // the worker reads the bundle
        offering,    // the main thread offers its events to the store, a few at a time
        workerDone,  // the worker has done its part; the main thread has not heard yet
    };
    struct Case {
        const char* name;
        X::ImportMode mode;
        When when;
        const char* words;
    };
    const Case cases[] = {
        {"merge while reading", X::ImportMode::merge, When::reading, "nothing was imported"},
        {"merge while offering", X::ImportMode::merge, When::offering, "nothing was imported"},
        {"replace while reading", X::ImportMode::replace, When::reading, "nothing was replaced"},
        {"replace with the old log kept", X::ImportMode::replace, When::workerDone, "nothing was replaced"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        console.clear();
        Installation at(dir.path() / ("into" + std::to_string(n++)));
        ASSERT_TRUE(at.store().appendKind(TroupePayload::milestoneEarned("first_flea")).ok());
        ASSERT_TRUE(at.store().flush().ok());
        const std::string logBefore = TempDir::readFile(at.store().logFile());
        const TroupeSnapshot snapshotBefore = at.store().snapshot();
        auto sink = std::make_shared<CountingSink>();
        at.store().addSink(sink);

        TroupeBundleTransfer transfer(services(at));
        // Stopped as the bar first shows the stage reached.
        double stoppedAt = -1;
        QObject::connect(&transfer, &TroupeBundleTransfer::progressed, [&] {
            const double p = transfer.progress();
            const bool reached = c.when == When::reading ? p > 0 && p < 0.5 : c.when == When::offering && p > 0.6;
            if (!reached || stoppedAt >= 0) return;
            stoppedAt = p;
            transfer.stopAtQuit();
        });
        ASSERT_TRUE(transfer.importFrom(bundle, c.mode));
        if (c.when == When::workerDone) {
            ASSERT_TRUE(waitUntil(nothingRuns, 60s, Meanwhile::sleep));
            ASSERT_TRUE(holdsKeptLog(at.store().directory())) << "the stage is set";
            transfer.stopAtQuit();
        } else {
            ASSERT_TRUE(waitUntil([&] { return stoppedAt >= 0; })) << "the stage is set";
        }
        ASSERT_TRUE(waitUntil(nothingRuns));
        testsupport::runEventsFor(50ms);  // what comes late is dropped
        ASSERT_TRUE(at.store().flush().ok());
        // Stopped while offering: no further step offers anything.
        if (c.when == When::offering) {
            EXPECT_EQ(transfer.progress(), stoppedAt);
        }

        EXPECT_EQ(TempDir::readFile(at.store().logFile()), logBefore);
        EXPECT_EQ(at.store().snapshot(), snapshotBefore);
        EXPECT_EQ(sink->received, 0u) << "sync would have sent what the log never got";
        EXPECT_FALSE(holdsKeptLog(at.store().directory()));
        EXPECT_EQ(temporaryFiles(at.store().directory()), std::vector<std::string>{});
        EXPECT_FALSE(transfer.lastOutcome().has_value());
        ASSERT_EQ(console.size(), 1u) << said();
        EXPECT_NE(console[0].find(c.words), std::string::npos) << said();
        EXPECT_NE(console[0].find(bundle.string()), std::string::npos) << said();
        EXPECT_NE(console[0].find(at.store().logFile().string() + ") is as it was"), std::string::npos) << said();
    }
}

TEST_F(TroupeBundleQuitTest, AQuitGivesUpAMergeNotYetWholeInTheLogAndKeepsOneThatIs) {
    // Where in its writing the log stands when the quit comes matters not here: the log's own
    // tests stop a group between its pieces.
    const auto bundle = writeBundle(2'000);
    struct Case {
        const char* name;
        bool whole;  // the group is on disk before the quit
        const char* words;
    };
    const Case cases[] = {
        {"given up", false, "nothing was imported"},
        {"whole on disk already", true, "was finished before the quit: its 2000 events are in"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        console.clear();
        Installation at(dir.path() / ("merge" + std::to_string(n++)));
        ASSERT_TRUE(at.store().appendKind(TroupePayload::milestoneEarned("first_flea")).ok());
        ASSERT_TRUE(at.store().flush().ok());
        const fs::path log = at.store().logFile();
        const std::string logBefore = TempDir::readFile(log);
        const TroupeSnapshot snapshotBefore = at.store().snapshot();
        auto sink = std::make_shared<CountingSink>();
        at.store().addSink(sink);

        // The log's lock, held here, keeps the group from the disk until the case wants it there.
        std::optional<UniqueFd> held(::open(log.c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_EQ(::flock(held->get(), LOCK_EX), 0);
        TroupeBundleTransfer transfer(services(at));
        ASSERT_TRUE(transfer.importFrom(bundle, X::ImportMode::merge));
        // Handed to the store: its group waits for the log.
        ASSERT_TRUE(waitUntil([&] { return at.store().pendingWriteCount() == 2'000; }, 60s)) << "the stage is set";
        if (c.whole) {
            held.reset();
            // Whole once the lock is free again (a reader's shared lock waits for the writer); the
            // news of it waits for the main thread, which sleeps meanwhile.
            ASSERT_TRUE(
                waitUntil([&] { return TroupeLogFile::readLines(log).size() == 2'001; }, 60s, Meanwhile::sleep));
        }
        // The quit, as the program makes it.
        transfer.stopAtQuit();
        at.store().stopAtQuit();
        held.reset();
        ASSERT_TRUE(at.store().flush().ok());

        EXPECT_FALSE(fs::exists(log.string() + ".unfinished"));
        if (c.whole) {
            EXPECT_EQ(TroupeLogFile::readLines(log).size(), 2'001u);
            EXPECT_EQ(sink->received, 2'000u);
            EXPECT_EQ(at.store().snapshot().eventCount, snapshotBefore.eventCount + 2'000);
        } else {
            EXPECT_EQ(TempDir::readFile(log), logBefore);
            EXPECT_EQ(sink->received, 0u) << "sync would have sent what the log never got";
            EXPECT_EQ(at.store().snapshot(), snapshotBefore);
        }
        ASSERT_TRUE(waitUntil(nothingRuns));
        testsupport::runEventsFor(50ms);  // what comes late is dropped
        EXPECT_FALSE(transfer.lastOutcome().has_value());
        ASSERT_EQ(console.size(), 1u) << said();
        EXPECT_NE(console[0].find(c.words), std::string::npos) << said();
        EXPECT_NE(console[0].find(bundle.string()), std::string::npos) << said();
        EXPECT_NE(console[0].find(log.string()), std::string::npos) << said();
    }
}

TEST_F(TroupeBundleQuitTest, AnExportTheQuitStopsLeavesNoFileEvenFromUnderAWorkerThatCannotStopYet) {
    Installation at(dir.path() / "a");
    fill(at, 3000);
    const auto out = dir.path() / "out" / "bundle.json";
    fs::create_directories(out.parent_path());

    // The worker is held on the log's lock once its temporary file exists, as one stuck on a slow
    // disk would be: the quit takes the file from under it, then it goes its way.
    {
        UniqueFd log(::open(at.store().logFile().c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_EQ(::flock(log.get(), LOCK_EX), 0);
        TroupeBundleTransfer transfer(services(at));
        ASSERT_TRUE(transfer.exportTo(out, std::nullopt));
        // Held: its temporary file made, and it waiting for the lock (the file is made a moment
        // before the writer's watch hears of it, and a quit in that moment finds nothing to remove).
        ASSERT_TRUE(waitUntil(
            [&] { return temporaryFiles(out.parent_path()).size() == 1 && someoneWaitsToLock(at.store().logFile()); },
            60s, Meanwhile::sleep));
        transfer.stopAtQuit();
        EXPECT_EQ(temporaryFiles(out.parent_path()), std::vector<std::string>{}) << "gone at once";
        ASSERT_EQ(console.size(), 1u) << said();
        EXPECT_NE(console[0].find(out.string() + " was not written"), std::string::npos) << said();
        ASSERT_EQ(::flock(log.get(), LOCK_UN), 0);
        ASSERT_TRUE(waitUntil(nothingRuns));
        testsupport::runEventsFor(50ms);
        EXPECT_EQ(temporaryFiles(out.parent_path()), std::vector<std::string>{});
        EXPECT_FALSE(fs::exists(out));
        EXPECT_FALSE(transfer.lastOutcome().has_value());
    }

    // Done on its worker, not yet heard of: the bundle is whole and stays.
    console.clear();
    TroupeBundleTransfer transfer(services(at));
    ASSERT_TRUE(transfer.exportTo(out, std::nullopt));
    ASSERT_TRUE(waitUntil(nothingRuns, 60s, Meanwhile::sleep));
    transfer.stopAtQuit();
    const auto doc = nlohmann::json::parse(TempDir::readFile(out));
    EXPECT_EQ(doc["manifest"]["eventCount"], 3001);
    EXPECT_EQ(temporaryFiles(out.parent_path()), std::vector<std::string>{});
    ASSERT_EQ(console.size(), 1u) << said();
    EXPECT_NE(console[0].find(out.string() + " was written"), std::string::npos) << said();
}

TEST_F(TroupeBundleQuitTest, AQuitDuringAMillionEventExportOrImportLeavesNoTemporaryFileAndTheLogWhole) {
    constexpr int kEvents = 1'000'000;
    // The million-event log is written once the store is open, behind its back: an export streams
    // the file, and folding a million events first would only make the test slower.
    Installation million(dir.path() / "million");
    {
        std::ofstream log(million.store().logFile());
        testsupport::writeEvents(log, kQuitter, "Million", kEvents, "\n");
        log << '\n';
    }
    const auto bundle = dir.path() / "million.json";
    {
        std::ofstream out(bundle);
        out << R"({"format":"fleatroupe","formatVersion":1,"schemaVersion":1,"events":[)";
        testsupport::writeEvents(out, kQuitter, "Million", kEvents, ",\n");
        out << "]}\n";
    }
    Installation small(dir.path() / "small");
    ASSERT_TRUE(small.store().appendKind(TroupePayload::milestoneEarned("first_flea")).ok());
    ASSERT_TRUE(small.store().flush().ok());

    const auto out = dir.path() / "out" / "bundle.json";
    fs::create_directories(out.parent_path());
    struct Case {
        const char* name;
        Installation& at;
        std::function<bool(TroupeBundleTransfer&)> start;
        std::string words;
    };
    const Case cases[] = {
        {"export", million, [&](TroupeBundleTransfer& t) { return t.exportTo(out, std::nullopt); },
         out.string() + " was not written"},
        {"merge", small, [&](TroupeBundleTransfer& t) { return t.importFrom(bundle, X::ImportMode::merge); },
         "nothing was imported"},
        {"replace", small, [&](TroupeBundleTransfer& t) { return t.importFrom(bundle, X::ImportMode::replace); },
         "nothing was replaced"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        console.clear();
        const auto logSize = fs::file_size(c.at.store().logFile());
        const std::string logBefore = logSize < 4096 ? TempDir::readFile(c.at.store().logFile()) : "";
        auto transfer = std::make_unique<TroupeBundleTransfer>(services(c.at));
        ASSERT_TRUE(c.start(*transfer));
        // Well under way: a few per cent of the bar.
        ASSERT_TRUE(waitUntil([&] { return transfer->progress() > 0.02; }));
        const auto nothingHalfMade = [&] {
            EXPECT_EQ(temporaryFiles(out.parent_path()), std::vector<std::string>{});
            EXPECT_EQ(temporaryFiles(c.at.store().directory()), std::vector<std::string>{});
            EXPECT_FALSE(fs::exists(out));
            EXPECT_FALSE(holdsKeptLog(c.at.store().directory()));
            EXPECT_EQ(fs::file_size(c.at.store().logFile()), logSize) << "the log as it was";
            if (logSize < 4096) {
                EXPECT_EQ(TempDir::readFile(c.at.store().logFile()), logBefore);
            }
        };
        // The quit, as the program makes it: the job stops and the log is saved. Were the program
        // to end now, without waiting for the worker, nothing would be half made.
        transfer->stopAtQuit();
        ASSERT_TRUE(c.at.store().flush().ok());
        nothingHalfMade();
        // The work off the main thread is told to stop: the worker has heard already, and ends
        // long before its job would have.
        EXPECT_EQ(OffThreadWork::waitAtQuit(std::chrono::minutes(1)), std::vector<std::string>{});
        testsupport::runEventsFor(50ms);
        EXPECT_LT(transfer->progress(), 0.4) << "the worker went on";
        transfer.reset();
        nothingHalfMade();
        ASSERT_EQ(console.size(), 1u) << said();
        EXPECT_NE(console[0].find(c.words), std::string::npos) << said();
    }
}

TEST_F(TroupeBundleQuitTest, AWatchedWriteStopsAtEachOfItsStepsAndLeavesNothing) {
    Installation at(dir.path() / "a");
    fill(at, 200);
    const X::ExportSource source = X::exportSource(at.store(), std::nullopt);
    const auto file = dir.path() / "bundle.json";

    // Heard of as it is made, before the rename and once renamed.
    std::vector<X::Writing> heard;
    ASSERT_TRUE(X::write(source, file,
                         {.writing =
                              [&](const X::Writing& w) {
                                  heard.push_back(w);
                                  return true;
                              }})
                    .ok());
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].temporary, heard[1].temporary);
    EXPECT_EQ(heard[0].target, file);
    EXPECT_TRUE(heard[2].temporary.empty());
    EXPECT_EQ(heard[2].target, file);
    fs::remove(file);

    enum class Stop { asMade, whileWriting, beforeTheRename, afterTheRename, takenFromUnderIt };
    struct Case {
        const char* name;
        Stop stop;
    };
    const Case cases[] = {{"as it is made", Stop::asMade},
                          {"while it is written", Stop::whileWriting},
                          {"just before the rename", Stop::beforeTheRename},
                          {"its temporary file removed under it before the rename", Stop::takenFromUnderIt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int told = 0;
        bool stopped = false;
        X::Watch watch{
            .stopped = [&] { return stopped; },
            .writing =
                [&](const X::Writing& w) {
                    ++told;
                    if (c.stop == Stop::whileWriting) stopped = true;
                    if (c.stop == Stop::takenFromUnderIt && told == 2) ::unlink(w.temporary.c_str());
                    return !((c.stop == Stop::asMade && told == 1) || (c.stop == Stop::beforeTheRename && told == 2));
                }};
        const auto written = X::write(source, file, watch);
        ASSERT_FALSE(written.ok());
        EXPECT_EQ(written.error().stopped, c.stop != Stop::takenFromUnderIt);
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(temporaryFiles(dir.path()), std::vector<std::string>{});
    }

    // A replace's kept log goes when the watch stops the replace once the copy is made.
    const X::ReplaceTarget target = X::replaceTarget(at.store());
    for (const Stop stop : {Stop::beforeTheRename, Stop::afterTheRename}) {
        int told = 0;
        const auto prepared = X::prepareReplace(X::Bundle{.isTroupeFormat = true, .eventsAreObjects = true}, target,
                                                {.writing = [&](const X::Writing&) {
                                                    ++told;
                                                    return told != (stop == Stop::beforeTheRename ? 2 : 3);
                                                }});
        ASSERT_FALSE(prepared.ok());
        EXPECT_EQ(prepared.error().kind, X::ImportError::Kind::stopped);
        EXPECT_FALSE(holdsKeptLog(at.store().directory()));
        EXPECT_EQ(temporaryFiles(at.store().directory()), std::vector<std::string>{});
    }
}

}  // namespace tinkertent
