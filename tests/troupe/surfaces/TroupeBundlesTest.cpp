// The troupe bundle (export, merge and replace imports, hostile and newer files) and the diagnostics
// bundle (no token, no home folder, no words people wrote, mode 0600).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QCoreApplication>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>

#include "SurfacesTestSupport.h"
#include "platform/foundation/JsonWriter.h"
#include "platform/foundation/OffThreadWork.h"
#include "support/MainThreadLoop.h"
#include "support/Wait.h"
#include "troupe/model/TroupeMessagePayloads.h"
#include "troupe/surfaces/TroupeBundleTransfer.h"
#include "troupe/surfaces/TroupeDiagnostics.h"
#include "troupe/surfaces/TroupeExport.h"

namespace tinkertent {
namespace {

using testsupport::Installation;
using testsupport::TempDir;
namespace X = TroupeExport;

const Uuid kFlea = *Uuid::parse("F1EAF1EA-0000-4000-8000-000000000001");

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
void writeFile(const std::filesystem::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
int modeOf(const std::filesystem::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return static_cast<int>(st.st_mode & 0777);
}

class TroupeBundlesTest : public ::testing::Test {
protected:
    void fill(Installation& at) {
        const Date now = SystemClock::shared().now();
        ASSERT_TRUE(at.store().appendKind(TroupePayload::milestoneEarned("first_flea"), now - 60).ok());
        ASSERT_TRUE(at.store()
                        .appendKind(TroupePayload::fleaMessageFromUser(
                                        TroupeFleaMessageFromUser(kFlea, "my secret diary words", std::nullopt)),
                                    now - 30)
                        .ok());
        at.store().markSessionStart("Desk", now);
    }
    // A bundle with these event objects (as JSON text).
    std::filesystem::path bundleWith(const std::string& events, const char* name = "hostile.fleatroupe") {
        const auto file = dir.path() / name;
        writeFile(file, R"({"format":"fleatroupe","formatVersion":1,"events":)" + events + "}");
        return file;
    }
    std::string eventJson(const TroupeEvent& e) { return writeJson(e.toJson()).value(); }

    TempDir dir;
    testsupport::MainThreadLoop mainThread;  // what the transfer's worker hands back comes to this loop
};

TEST_F(TroupeBundlesTest, AnExportImportsIntoAnotherStoreByMergeAndAgainChangesNothing) {
    Installation a(dir.path() / "a");
    Installation b(dir.path() / "b");
    fill(a);
    const auto file = dir.path() / "troupe.fleatroupe";
    writeFile(dir.path() / "troupe.fleatroupe.tmp", "the user's own file");  // never the writer's
    ASSERT_TRUE(X::write(a.store(), file, std::nullopt).ok());
    EXPECT_EQ(modeOf(file), 0600);
    EXPECT_EQ(readFile(dir.path() / "troupe.fleatroupe.tmp"), "the user's own file");

    const std::string text = readFile(file);
    const auto doc = nlohmann::json::parse(text);
    EXPECT_EQ(doc["format"], "fleatroupe");
    EXPECT_TRUE(doc["manifest"]["troupeId"].is_null());
    EXPECT_EQ(doc["manifest"]["eventCount"], 3);
    EXPECT_TRUE(doc["events"][0]["ts"].is_string());
    EXPECT_TRUE(doc["snapshot"]["lastEventTs"].is_number());
    EXPECT_LT(text.find("\"events\""), text.find("\"format\""));
    EXPECT_LT(text.find("\"schemaVersion\""), text.find("\"snapshot\""));
    EXPECT_EQ(X::payload(a.store(), std::nullopt)["events"], doc["events"]);

    auto merged = X::importFromURL(file, b.store(), X::ImportMode::merge);
    ASSERT_TRUE(merged.ok());
    EXPECT_EQ(*merged, 3);
    EXPECT_EQ(b.store().snapshot().milestonesEarned, a.store().snapshot().milestonesEarned);
    EXPECT_EQ(*X::importFromURL(file, a.store(), X::ImportMode::merge), 0);
}

TEST_F(TroupeBundlesTest, TheWindowsExportIsStampedByTheStoresClockAndNeedsNeitherTransferNorStoreToFinish) {
    // 2030-01-02 03:04:05 UTC on the store's clock, whatever the system's says.
    ManualClock clock(Date::fromUnix(1893553445));
    const auto file = dir.path() / "troupe.fleatroupe";
    {
        Installation a(dir.path() / "a", clock);
        for (int i = 0; i < 2000; ++i) {
            ASSERT_TRUE(a.store().appendKind(TroupePayload::milestoneEarned("m" + std::to_string(i))).ok());
        }
        TroupeBundleTransfer transfer({.store = &a.store()});
        ASSERT_TRUE(transfer.exportTo(file, std::nullopt));
        ASSERT_TRUE(testsupport::waitUntil([&] { return !transfer.busy(); }));
        ASSERT_TRUE(transfer.lastOutcome()->ok) << transfer.lastOutcome()->message;
        const auto doc = nlohmann::json::parse(readFile(file));
        EXPECT_TRUE(doc["manifest"]["exportedAt"].get<std::string>().starts_with("2030-01-02T03:04:05"))
            << doc["manifest"]["exportedAt"];

        // Asked again, and the window closes and the program goes on without the store at once: the
        // worker writes from what it was given and tells nobody.
        std::filesystem::remove(file);
        ASSERT_TRUE(transfer.exportTo(file, std::nullopt));
    }
    ASSERT_TRUE(testsupport::waitUntil([] { return OffThreadWork::runningCount() == 0; }));
    const auto doc = nlohmann::json::parse(readFile(file));
    EXPECT_EQ(doc["manifest"]["eventCount"], 2000);
}

TEST_F(TroupeBundlesTest, AJobsProgressComesInOrderAndItsWorkerNeverReadsTheTransfer) {
    Installation a(dir.path() / "a");
    for (int i = 0; i < 3000; ++i) {
        ASSERT_TRUE(a.store().appendKind(TroupePayload::milestoneEarned("m" + std::to_string(i))).ok());
    }
    const auto file = dir.path() / "many.fleatroupe";
    ASSERT_TRUE(X::write(a.store(), file, std::nullopt).ok());

    Installation b(dir.path() / "b");
    struct Case {
        const char* name;
        std::function<bool(TroupeBundleTransfer&)> start;
    };
    const Case cases[] = {
        {"merge", [&](TroupeBundleTransfer& t) { return t.importFrom(file, X::ImportMode::merge); }},
        {"export", [&](TroupeBundleTransfer& t) { return t.exportTo(dir.path() / "out.fleatroupe", std::nullopt); }},
        {"replace", [&](TroupeBundleTransfer& t) { return t.importFrom(file, X::ImportMode::replace); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            TroupeBundleTransfer transfer({.store = &b.store()});
            std::vector<double> shown;
            QObject::connect(&transfer, &TroupeBundleTransfer::progressed,
                             [&] { shown.push_back(transfer.progress()); });
            ASSERT_TRUE(c.start(transfer));
            ASSERT_TRUE(testsupport::waitUntil([&] { return !transfer.busy(); }));
            ASSERT_TRUE(transfer.lastOutcome()->ok) << transfer.lastOutcome()->message;
            EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << ::testing::PrintToString(shown);
            EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](double p) { return p > 0 && p < 1; }))
                << ::testing::PrintToString(shown);
        }
        // The same job, and its transfer goes once the worker is under way: the worker goes on with
        // what it was given and reads nothing of the transfer (the sanitizers would see it).
        auto gone = std::make_unique<TroupeBundleTransfer>(TroupeBundleTransfer::Services{.store = &b.store()});
        bool underWay = false;
        QObject::connect(gone.get(), &TroupeBundleTransfer::progressed, [&] { underWay = gone->progress() > 0; });
        ASSERT_TRUE(c.start(*gone));
        ASSERT_TRUE(testsupport::waitUntil([&] { return underWay; }));
        gone.reset();
        ASSERT_TRUE(testsupport::waitUntil([] { return OffThreadWork::runningCount() == 0; }));
    }
    EXPECT_EQ(b.store().snapshot().milestonesEarned.size(), 3000u);
}

TEST_F(TroupeBundlesTest, HostileFilesAreRefusedBeforeTheLogIsTouched) {
    Installation at(dir.path() / "a");
    fill(at);
    ASSERT_TRUE(at.store().flush().ok());
    const std::string logBefore = readFile(at.store().logFile());
    const TroupeSnapshot snapshotBefore = at.store().snapshot();

    const auto deep = dir.path() / "deep.fleatroupe";
    writeFile(deep,
              R"({"format":"fleatroupe","events":[],"x":)" + std::string(100000, '[') + std::string(100000, ']') + "}");
    // A pipe with no writer: opening it must not wait for one.
    const auto pipe = dir.path() / "pipe.fleatroupe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const auto notJson = dir.path() / "not.json";
    writeFile(notJson, "{\"format\": ");
    // Whole-file checks that come only at the end, after every event was read.
    const auto trailing = bundleWith("[" +
                                         eventJson(TroupeEvent::make({.id = Uuid::random(),
                                                                      .payload = TroupePayload::milestoneEarned("x"),
                                                                      .ts = SystemClock::shared().now(),
                                                                      .deviceId = kFlea})) +
                                         "]} and more",
                                     "trailing.fleatroupe");
    const auto badText = bundleWith("[], \"snapshot\": {\"name\": \"\xC0\xAF\"}", "bad-utf8.fleatroupe");

    struct Case {
        std::filesystem::path file;
        X::ImportError::Kind kind;
        std::string message;
    };
    const Case cases[] = {
        {dir.path() / "missing.fleatroupe", X::ImportError::Kind::fileNotFound,
         (dir.path() / "missing.fleatroupe").string()},
        {trailing, X::ImportError::Kind::readFailure, ""},
        {badText, X::ImportError::Kind::readFailure, ""},
        {deep, X::ImportError::Kind::readFailure, "the file nests more than 64 levels deep"},
        {pipe, X::ImportError::Kind::readFailure, "not a regular file"},
        {notJson, X::ImportError::Kind::readFailure, ""},
        {bundleWith("{}", "object-events"), X::ImportError::Kind::malformed, "events must be an array"},
        {bundleWith("[{}, 3]", "number-event"), X::ImportError::Kind::malformed, "events must be an array"},
    };
    for (const auto& c : cases) {
        for (auto mode : {X::ImportMode::merge, X::ImportMode::replace}) {
            auto r = X::importFromURL(c.file, at.store(), mode);
            ASSERT_FALSE(r.ok()) << c.file;
            EXPECT_EQ(r.error().kind, c.kind) << c.file;
            if (!c.message.empty()) {
                EXPECT_EQ(r.error().message, c.message);
            }
        }
    }
    writeFile(dir.path() / "array.json", "[]");
    EXPECT_EQ(X::importFromURL(dir.path() / "array.json", at.store(), X::ImportMode::merge).error(),
              (X::ImportError{X::ImportError::Kind::malformed, "not a JSON object"}));
    writeFile(dir.path() / "other.json", R"({"format":"fleatroupe2","events":[]})");
    EXPECT_EQ(X::importFromURL(dir.path() / "other.json", at.store(), X::ImportMode::replace).error().kind,
              X::ImportError::Kind::notATroupeFile);

    ASSERT_TRUE(at.store().flush().ok());
    EXPECT_EQ(readFile(at.store().logFile()), logBefore);
    EXPECT_EQ(at.store().snapshot(), snapshotBefore);
}

TEST_F(TroupeBundlesTest, EveryEventPassesTheStoresTestsInBothModesAndReplaceKeepsTheOldLogAside) {
    Installation at(dir.path() / "a");
    fill(at);
    const Date now = SystemClock::shared().now();
    const Uuid elsewhere = *Uuid::parse("BBBBBBBB-2222-4222-8222-BBBBBBBBBBBB");
    auto event = [&](TroupePayload p, Date ts, Uuid device, std::int64_t version = 1) {
        return TroupeEvent::make(
            {.id = Uuid::random(), .payload = std::move(p), .ts = ts, .deviceId = device, .schemaVersion = version});
    };
    const TroupeEvent good = event(TroupePayload::milestoneEarned("imported"), now - 10, elsewhere);
    const TroupeEvent future = event(TroupePayload::milestoneEarned("future"), now + 49 * 3600, elsewhere);
    const TroupeEvent ancient = event(TroupePayload::milestoneEarned("ancient"), now - 6 * 365 * 86400.0, elsewhere);
    const TroupeEvent older = event(TroupePayload::milestoneEarned("older"), now - 5, elsewhere, 0);
    TroupeEvent lying = event(TroupePayload::milestoneEarned("lying"), now - 5, at.store().deviceId());
    lying.kind = TroupeEventKind::fleaDeleted;  // this device's envelope disagreeing with its payload
    std::string unknownKind = eventJson(good);
    unknownKind.replace(unknownKind.find("milestone_earned"), 16, "made_up_kind");
    const std::string events = "[" + eventJson(good) + "," + eventJson(future) + "," + eventJson(ancient) + "," +
                               eventJson(older) + "," + eventJson(lying) + "," + unknownKind + "," +
                               R"({"id":"not an event"})" + "]";
    const auto file = bundleWith(events);

    auto merged = X::importFromURL(file, at.store(), X::ImportMode::merge);
    ASSERT_TRUE(merged.ok());
    EXPECT_EQ(*merged, 2);
    EXPECT_EQ(at.store().snapshot().milestonesEarned, (std::set<std::string>{"first_flea", "imported", "older"}));

    ASSERT_TRUE(at.store().flush().ok());
    const std::string oldLog = readFile(at.store().logFile());
    auto replaced = X::importFromURL(file, at.store(), X::ImportMode::replace);
    ASSERT_TRUE(replaced.ok());
    EXPECT_EQ(*replaced, 2);
    EXPECT_EQ(at.store().snapshot().milestonesEarned, (std::set<std::string>{"imported", "older"}));
    ASSERT_TRUE(at.store().flush().ok());
    EXPECT_EQ(at.store().allLoggedEvents().size(), 2u);

    // The old log lies beside the new one, byte for byte, readable by its owner only.
    std::vector<std::filesystem::path> kept;
    for (const auto& e : std::filesystem::directory_iterator(at.store().directory())) {
        if (e.path().filename().string().starts_with(X::keptLogPrefix)) kept.push_back(e.path());
    }
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(readFile(kept[0]), oldLog);
    EXPECT_EQ(modeOf(kept[0]), 0600);

    // Replacing with nothing empties the troupe (and keeps the one-event log aside too).
    EXPECT_EQ(*X::importFromURL(bundleWith("[]", "empty"), at.store(), X::ImportMode::replace), 0);
    EXPECT_EQ(at.store().snapshot().eventCount, 0);
}

TEST_F(TroupeBundlesTest, TheOutcomeNamesTheEventsDatedTooFarAheadOfThisComputersClock) {
    // This computer's clock is a month behind the one the bundle was made by.
    const Date made = SystemClock::shared().now();
    ManualClock clock(made - 30 * 86400.0);
    const Uuid elsewhere = *Uuid::parse("BBBBBBBB-2222-4222-8222-BBBBBBBBBBBB");
    auto milestone = [&](const char* name, Date ts) {
        return TroupeEvent::make(
            {.id = Uuid::random(), .payload = TroupePayload::milestoneEarned(name), .ts = ts, .deviceId = elsewhere});
    };
    const TroupeEvent before = milestone("before", clock.now() - 60);
    const TroupeEvent soon = milestone("soon", clock.now() + 47 * 3600.0);  // within the two days
    const TroupeEvent ahead1 = milestone("ahead-1", made - 60);
    const TroupeEvent ahead2 = milestone("ahead-2", made);
    const TroupeEvent ancient = milestone("ancient", clock.now() - 6 * 365 * 86400.0);
    const auto bundle = [&](const std::vector<TroupeEvent>& events, const char* name) {
        std::string text = "[";
        for (const auto& e : events) text += (text.size() > 1 ? "," : "") + eventJson(e);
        return bundleWith(text + "]", name);
    };
    struct Case {
        const char* name;
        std::vector<TroupeEvent> events;
        X::ImportMode mode;
        std::string outcome;
    };
    const Case cases[] = {
        {"merge.fleatroupe",
         {before, soon, ahead1, ahead2, ancient},
         X::ImportMode::merge,
         "Imported 1 event from merge.fleatroupe into this computer's troupe (2 events it held already or could "
         "not take, and 2 dated more than 48 hours ahead of this computer's clock, were left out)."},
        {"one.fleatroupe",
         {ahead1},
         X::ImportMode::merge,
         "Imported 0 events from one.fleatroupe into this computer's troupe (1 event dated more than 48 hours ahead "
         "of this computer's clock was left out)."},
        {"replace.fleatroupe",
         {before, soon, ahead1, ahead2, ancient},
         X::ImportMode::replace,
         "Replaced this computer's troupe with 2 events of replace.fleatroupe (2 events dated more than 48 hours "
         "ahead of this computer's clock were left out); the previous log is kept beside it in the troupe folder."},
    };
    Installation at(dir.path() / "a", clock);
    ASSERT_TRUE(at.store().append(before).ok());  // held already
    TroupeBundleTransfer transfer({.store = &at.store()});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(transfer.importFrom(bundle(c.events, c.name), c.mode));
        ASSERT_TRUE(testsupport::waitUntil([&] { return !transfer.busy(); }));
        ASSERT_TRUE(transfer.lastOutcome().has_value());
        EXPECT_TRUE(transfer.lastOutcome()->ok);
        EXPECT_EQ(transfer.lastOutcome()->message, c.outcome);
    }
    EXPECT_EQ(at.store().snapshot().milestonesEarned, (std::set<std::string>{"before", "soon"}));
}

TEST_F(TroupeBundlesTest, ABundleFromANewerVersionIsRefusedWholeBeforeAnythingChanges) {
    Installation at(dir.path() / "a");
    fill(at);
    ASSERT_TRUE(at.store().flush().ok());
    const std::string logBefore = readFile(at.store().logFile());
    const TroupeSnapshot snapshotBefore = at.store().snapshot();

    const Date now = SystemClock::shared().now();
    auto milestone = [&](const char* name, std::int64_t version) {
        return eventJson(TroupeEvent::make({.id = Uuid::random(),
                                            .payload = TroupePayload::milestoneEarned(name),
                                            .ts = now - 10,
                                            .deviceId = kFlea,
                                            .schemaVersion = version}));
    };
    const std::string three = "[" + milestone("a", 1) + "," + milestone("b", 1) + "," + milestone("c", 1) + "]";
    std::string unknownKind = milestone("d", 3);
    unknownKind.replace(unknownKind.find("milestone_earned"), 16, "kind_of_tomorrow");
    struct Case {
        const char* name;
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"format-2", R"({"format":"fleatroupe","formatVersion":2,"events":)" + three + "}",
         "its bundle format is version 2, and this version reads up to 1"},
        {"format-99-last", R"({"events":)" + three + R"(,"format":"fleatroupe","formatVersion":99})",
         "its bundle format is version 99, and this version reads up to 1"},
        {"format-1.5", R"({"format":"fleatroupe","formatVersion":1.5e0,"events":)" + three + "}",
         "its bundle format is version 1.5, and this version reads up to 1"},
        {"schema-2", R"({"format":"fleatroupe","formatVersion":1,"schemaVersion":2,"events":)" + three + "}",
         "its event schema is version 2, and this version reads up to 1"},
        {"newer-event",
         R"({"format":"fleatroupe","formatVersion":1,"events":[)" + milestone("a", 1) + "," + milestone("b", 2) + "]}",
         "it holds events of schema version 2, and this version reads up to 1"},
        {"unknown-newer-event", R"({"format":"fleatroupe","events":[)" + milestone("a", 1) + "," + unknownKind + "]}",
         "it holds events of schema version 3, and this version reads up to 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir.path() / c.name;
        writeFile(file, c.text);
        for (auto mode : {X::ImportMode::merge, X::ImportMode::replace}) {
            auto r = X::importFromURL(file, at.store(), mode);
            ASSERT_FALSE(r.ok());
            EXPECT_EQ(r.error(), (X::ImportError{X::ImportError::Kind::newerVersion, c.message}));
        }
    }
    EXPECT_EQ(TroupeBundleTransfer::refusal({X::ImportError::Kind::newerVersion, cases[0].message}),
              "Nothing was imported: the file comes from a newer version of Tinkertent (its bundle format is version "
              "2, and this version reads up to 1). Update Tinkertent to import it.");

    // The window's own path: the replace is refused before the log is kept aside or emptied.
    TroupeBundleTransfer transfer({.store = &at.store()});
    ASSERT_TRUE(transfer.importFrom(dir.path() / "format-99-last", X::ImportMode::replace));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !transfer.busy(); }));
    ASSERT_TRUE(transfer.lastOutcome().has_value());
    EXPECT_FALSE(transfer.lastOutcome()->ok);
    EXPECT_TRUE(transfer.lastOutcome()->message.starts_with("Nothing was imported: the file comes from a newer"))
        << transfer.lastOutcome()->message;

    ASSERT_TRUE(at.store().flush().ok());
    EXPECT_EQ(readFile(at.store().logFile()), logBefore);
    EXPECT_EQ(at.store().snapshot(), snapshotBefore);
    for (const auto& e : std::filesystem::directory_iterator(at.store().directory())) {
        EXPECT_FALSE(e.path().filename().string().starts_with(X::keptLogPrefix)) << e.path();
    }
}

TEST_F(TroupeBundlesTest, ABundleOverSixtyFourMiBImportsAndTheCapsFollowTheEvents) {
    // Seventy messages of a mebibyte each, as a long export holds them.
    const Date now = SystemClock::shared().now();
    const auto file = dir.path() / "long.fleatroupe";
    {
        std::ofstream out(file, std::ios::binary);
        out << R"({"events":[)";
        for (int i = 0; i < 70; ++i) {
            out << (i > 0 ? ",\n" : "")
                << eventJson(TroupeEvent::make({.id = Uuid::random(),
                                                .payload = TroupePayload::fleaMessageFromUser(TroupeFleaMessageFromUser(
                                                    kFlea, std::string(1 << 20, 'w'), std::nullopt)),
                                                .ts = now - 100 + i,
                                                .deviceId = kFlea}));
        }
        out << R"(],"format":"fleatroupe"})";
    }
    ASSERT_GT(std::filesystem::file_size(file), 64u << 20);

    Installation at(dir.path() / "a");
    auto replaced = X::importFromURL(file, at.store(), X::ImportMode::replace);
    ASSERT_TRUE(replaced.ok()) << replaced.error().message;
    EXPECT_EQ(*replaced, 70);
    EXPECT_EQ(at.store().snapshot().totalUserMessageCount(), 70);

    // What is capped is how many events there are and how long each one is.
    const auto tooLong = X::read(file, {.maxEventBytes = 1 << 20});
    ASSERT_FALSE(tooLong.ok());
    EXPECT_EQ(tooLong.error(),
              (X::ImportError{X::ImportError::Kind::readFailure, "an event in the file is larger than 1 MiB"}));
    const auto tooMany = X::read(bundleWith("[{}, {}, {}]"), {.maxEvents = 2});
    ASSERT_FALSE(tooMany.ok());
    EXPECT_EQ(tooMany.error(),
              (X::ImportError{X::ImportError::Kind::readFailure, "the file holds more than 2 events"}));
    EXPECT_TRUE(X::read(bundleWith("[{}, {}]"), {.maxEvents = 2}).ok());
}

TEST_F(TroupeBundlesTest, AReplaceWritesEachIdOnceKeepingTheEventTheFoldApplies) {
    Installation at(dir.path() / "a");
    const Date now = SystemClock::shared().now();
    const Uuid twice = Uuid::random();
    const Uuid elsewhere = *Uuid::parse("BBBBBBBB-2222-4222-8222-BBBBBBBBBBBB");
    auto milestone = [&](const std::string& name, Date ts) {
        return TroupeEvent::make(
            {.id = twice, .payload = TroupePayload::milestoneEarned(name), .ts = ts, .deviceId = elsewhere});
    };
    const TroupeEvent later = milestone("later", now - 10);
    const TroupeEvent earlier = milestone("earlier", now - 20);
    const TroupeEvent other = TroupeEvent::make({.id = Uuid::random(),
                                                 .payload = TroupePayload::milestoneEarned("other"),
                                                 .ts = now - 15,
                                                 .deviceId = elsewhere});
    const auto file = bundleWith("[" + eventJson(later) + "," + eventJson(other) + "," + eventJson(later) + "," +
                                 eventJson(earlier) + "]");

    auto replaced = X::importFromURL(file, at.store(), X::ImportMode::replace);
    ASSERT_TRUE(replaced.ok());
    EXPECT_EQ(*replaced, 2);
    EXPECT_EQ(at.store().snapshot().eventCount, 2);
    EXPECT_EQ(at.store().snapshot().milestonesEarned, (std::set<std::string>{"earlier", "other"}));
    ASSERT_TRUE(at.store().flush().ok());
    const auto logged = at.store().allLoggedEvents();
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0].payload.get<TroupeMilestoneEarned>()->milestoneId, "earlier");
    EXPECT_EQ(X::payload(at.store(), std::nullopt)["manifest"]["eventCount"], 2);

    Installation merged(dir.path() / "b");
    EXPECT_EQ(*X::importFromURL(file, merged.store(), X::ImportMode::merge), 2);
}

TEST_F(TroupeBundlesTest, TheDiagnosticsBundleHoldsNoTokenNoHomeFolderAndNoWrittenWords) {
    const auto home = dir.path() / "home" / "ann";
    Installation at(home / ".local" / "share");
    fill(at);
    const Uuid troupe = *Uuid::parse("CCCCCCCC-3333-4333-8333-CCCCCCCCCCCC");
    const auto file = dir.path() / "diagnostics.json";
    ASSERT_TRUE(TroupeDiagnostics::write(file, at.store(), nullptr, troupe, 200, home).ok());
    EXPECT_EQ(modeOf(file), 0600);
    const std::string text = readFile(file);
    EXPECT_EQ(text.find(home.string()), std::string::npos);
    EXPECT_EQ(text.find("my secret diary words"), std::string::npos);

    const auto doc = nlohmann::json::parse(text);
    EXPECT_EQ(doc.size(), 3u);
    EXPECT_EQ(doc["manifest"]["directory"], "~/.local/share/data/Troupe");
    EXPECT_EQ(doc["manifest"]["troupeId"], "cccccccc-3333-4333-8333-cccccccccccc");
    EXPECT_EQ(doc["manifest"]["deviceId"], at.store().deviceId().toLowerString());
    EXPECT_EQ(doc["manifest"]["redactions"][0], "troupe_token");
    ASSERT_EQ(doc["lastEvents"].size(), 3u);
    EXPECT_EQ(doc["lastEvents"][1]["payload"]["body"]["body"], 21);  // its length in characters
    EXPECT_LT(text.find("\"lastEvents\""), text.find("\"manifest\""));

    EXPECT_EQ(TroupeDiagnostics::buildPayload(at.store(), nullptr, std::nullopt, 2, home)["lastEvents"].size(), 2u);
    EXPECT_TRUE(TroupeDiagnostics::buildPayload(at.store(), nullptr, std::nullopt, -5, home)["lastEvents"].empty());
    EXPECT_FALSE(
        TroupeDiagnostics::buildPayload(at.store(), nullptr, std::nullopt, 200, home)["manifest"].contains("troupeId"));

    EXPECT_EQ(TroupeDiagnostics::stateDescription("error(\"transient: FATAL password for ann\")", true,
                                                  "transient: FATAL password for ann"),
              "error(\"transient\")");
    EXPECT_EQ(TroupeDiagnostics::stateDescription("x", true, "relation \"troupe_events\" does not exist"),
              "error(\"permanent\")");
    EXPECT_EQ(TroupeDiagnostics::stateDescription("idle", false, ""), "idle");

    EXPECT_FALSE(TroupeDiagnostics::write(dir.path() / "no" / "such" / "folder.json", at.store()).ok());
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "no"));
}

TEST_F(TroupeBundlesTest, TheRostersFleasABundleLeavesOutAreThoseTheLogDoesNotHoldAliveNamedInASentence) {
    const auto flea = [](const char* name) { return CustomFlea{.id = Uuid::random(), .name = name}; };
    const CustomFlea kept = flea("Kept"), never = flea("Never"), deleted = flea("Deleted");
    TroupeSnapshot troupe;
    troupe.fleas[kept.id] = TroupeFlea{.id = kept.id};
    troupe.fleas[deleted.id] = TroupeFlea{.id = deleted.id, .tombstoned = true};
    EXPECT_EQ(X::fleasOutsideLog({never, kept, deleted}, troupe), (std::vector<std::string>{"Never", "Deleted"}));

    // Each name isolated, so that one written right to left turns nothing around it.
    const auto n = [](const char* name) { return "“\u2068" + std::string(name) + "\u2069”"; };
    struct Case {
        std::vector<std::string> names;
        std::string sentence;
    };
    const Case cases[] = {
        {{"Pip"}, n("Pip")},
        {{"Pip", "Zed"}, n("Pip") + " and " + n("Zed")},
        {{"A", "B", "C", "D", "E", "F"},
         n("A") + ", " + n("B") + ", " + n("C") + ", " + n("D") + ", " + n("E") + " and " + n("F")},
        {{"A", "B", "C", "D", "E", "F", "G"},
         n("A") + ", " + n("B") + ", " + n("C") + ", " + n("D") + ", " + n("E") + " and 2 more"},
        {{"", "Line\nbreak\u202Eevil"}, "a flea without a name and " + n("Line breakevil")},
    };
    for (const Case& c : cases) EXPECT_EQ(TroupeBundleTransfer::fleaNames(c.names), c.sentence);
}

}  // namespace
}  // namespace tinkertent
