#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/foundation/Files.h"
#include "platform/foundation/JsonWriter.h"
#include "support/ChildProcess.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"
#include "support/Wait.h"
#include "troupe/fold/TroupeFold.h"
#include "troupe/store/TroupeLogFile.h"
#include "troupe/store/TroupeStore.h"

using namespace tinkertent;
using testsupport::TempDir;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const Uuid kDevice = *Uuid::parse("5F0C3B4E-1D2A-4C3B-9E8F-7A6B5C4D3E2F");
const Uuid kPeer = *Uuid::parse("0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9");
const Uuid kFlea = *Uuid::parse("6F9619FF-8B86-D011-B42D-00C04FC964FF");
const Date kStoreNow = *parseISO8601("2025-01-31T09:15:00Z");

Uuid idNumber(int n) {
    char text[40];
    std::snprintf(text, sizeof text, "%08X-0000-4000-8000-%012X", n, n);
    return *Uuid::parse(text);
}

TroupeEvent event(int n, TroupePayload payload, Date ts = kStoreNow) {
    return TroupeEvent::make({.id = idNumber(n), .payload = std::move(payload), .ts = ts, .deviceId = kDevice});
}
TroupeEvent created(int n, Date ts = kStoreNow) {
    return event(n,
                 TroupeFleaCreated{.fleaId = kFlea,
                                   .name = "Zing",
                                   .bodyColorIndex = 3,
                                   .hatKind = "fez",
                                   .discoveredAct = "cannon",
                                   .createdAt = kStoreNow},
                 ts);
}
TroupeEvent xp(int n, std::int64_t amount, Date ts = kStoreNow) {
    return event(n, TroupePayload::xpEarned(kFlea, amount, TroupeXPSource::practice), ts);
}

class RecordingSink : public TroupeEventSink {
public:
    void receive(const std::vector<TroupeEvent>& events) override {
        ++calls;
        for (const auto& e : events) received.push_back(e.id);
    }
    int calls = 0;
    std::vector<Uuid> received;
};

class TroupeStoreTest : public ::testing::Test {
protected:
    TroupeStoreTest() : clock_(kStoreNow), prefs_(temp_ / "preferences.json", [](const std::string&) {}) {}

    std::unique_ptr<TroupeStore> open(std::optional<Uuid> device = kDevice) {
        return std::make_unique<TroupeStore>(
            TroupeStore::Services{prefs_, clock_, centre_, [this](const std::string& l) { console_.push_back(l); }},
            TroupeStore::Options{temp_ / "Troupe", device, std::nullopt});
    }
    fs::path logFile() const { return temp_ / "Troupe" / "events.jsonl"; }
    std::string logBytes() const { return TempDir::readFile(logFile()); }

    TempDir temp_;
    ManualClock clock_;
    Preferences prefs_;
    NotificationCenter centre_;
    std::vector<std::string> console_;
};

}  // namespace

TEST_F(TroupeStoreTest, WritesOneCanonicalLinePerEvent) {
    auto store = open();
    ASSERT_TRUE(store->append(xp(7, 5)).ok());
    ASSERT_TRUE(store->flush().ok());
    EXPECT_EQ(logBytes(),
              "{\"deviceId\":\"5F0C3B4E-1D2A-4C3B-9E8F-7A6B5C4D3E2F\",\"id\":\"00000007-0000-4000-8000-000000000007\","
              "\"kind\":\"xp_earned\",\"payload\":{\"body\":{\"amount\":5,\"fleaId\":\"6F9619FF-8B86-D011-B42D-"
              "00C04FC964FF\",\"source\":\"practice\"},\"kind\":\"xp_earned\"},\"schemaVersion\":1,"
              "\"ts\":\"2025-01-31T09:15:00Z\"}\n");
}

// A log whose size is no measure of its events (two events around a hole of 64 GiB in a sparse
// file, which costs no disk) loads them, the hole one unreadable line, and is appended to after it.
TEST_F(TroupeStoreTest, ALogFarLargerThanItsEventsLoadsThemAndSkipsTheRest) {
    {
        auto store = open();
        ASSERT_TRUE(store->append(created(1)).ok());
        ASSERT_TRUE(store->flush().ok());
    }
    fs::resize_file(logFile(), fs::file_size(logFile()) + (std::uintmax_t{64} << 30));
    std::ofstream(logFile(), std::ios::app) << "\n" << writeJson(xp(2, 10).toJson()).value() << "\n";

    console_.clear();
    auto store = open();
    EXPECT_EQ(console_, std::vector<std::string>{"[Troupe] skipped 1 unreadable lines"});
    EXPECT_EQ(store->snapshot().eventCount, 2);
    EXPECT_EQ(store->snapshot().fleas.at(kFlea).xp, 10);
    ASSERT_TRUE(store->append(xp(3, 1, kStoreNow + 1)).ok());
    ASSERT_TRUE(store->flush().ok());
    EXPECT_EQ(open()->snapshot().fleas.at(kFlea).xp, 11);
}

TEST_F(TroupeStoreTest, DeviceIdIsMadeOnceAndReplacesAnUnreadableOne) {
    prefs_.set(TroupeStore::deviceIdKey, "not a uuid");
    const Uuid first = open(std::nullopt)->deviceId();
    EXPECT_EQ(prefs_.string(TroupeStore::deviceIdKey), first.toString());
    EXPECT_EQ(open(std::nullopt)->deviceId(), first);
    prefs_.set(TroupeStore::deviceIdKey, first.toLowerString());
    EXPECT_EQ(open(std::nullopt)->deviceId(), first);
    EXPECT_EQ(open(std::nullopt)->deviceKind(), TroupeDeviceKind::linuxScript);
}

TEST_F(TroupeStoreTest, LoadFoldsTheLogAndSkipsWhatItCannotRead) {
    {
        auto store = open();
        EXPECT_TRUE(store->loaded());
        EXPECT_EQ(store->snapshot(), TroupeSnapshot{});
        ASSERT_TRUE(store->append(created(1)).ok());
        ASSERT_TRUE(store->append(xp(2, 10, kStoreNow + 5)).ok());
        ASSERT_TRUE(store->flush().ok());
    }
    // A peer's event whose envelope kind differs from its payload's, garbage, and a torn last line.
    auto peers = xp(3, 99, kStoreNow + 6);
    peers.kind = TroupeEventKind::fleaRenamed;
    peers.deviceId = kPeer;
    std::string bytes = logBytes() + writeJson(peers.toJson()).value() + "\nnot json\n{\"id\":";
    TempDir::writeFile(logFile(), bytes);

    console_.clear();
    auto store = open();
    EXPECT_EQ(console_, std::vector<std::string>{"[Troupe] skipped 2 unreadable lines"});
    EXPECT_EQ(store->snapshot().eventCount, 3);  // the peer's event is kept, folded by its payload
    EXPECT_EQ(store->snapshot().fleas.at(kFlea).xp, 109);
    EXPECT_FALSE(store->appendIfNew(peers));  // its id is known: a later pull does not write it again
    ASSERT_TRUE(store->append(xp(4, 1, kStoreNow + 7)).ok());
    ASSERT_TRUE(store->flush().ok());
    // The torn line was closed first: the new event is a line of its own and reads back.
    auto reloaded = open();
    EXPECT_EQ(reloaded->snapshot().eventCount, 4);
    EXPECT_EQ(reloaded->snapshot().fleas.at(kFlea).xp, 110);
    const auto logged = reloaded->allLoggedEvents();
    ASSERT_EQ(logged.size(), 4u);
    EXPECT_EQ(logged[2].kind, TroupeEventKind::fleaRenamed);  // as the peer wrote it
}

TEST_F(TroupeStoreTest, AppendChecksTimeVersionKindAndKnownIds) {
    auto store = open();
    ASSERT_TRUE(store->append(created(1)).ok());

    struct Row {
        const char* what;
        TroupeEvent e;
        std::optional<TroupeStoreError> error;
    };
    auto newer = xp(10, 1);
    newer.schemaVersion = 2;
    auto older = xp(11, 1);
    older.schemaVersion = 0;
    auto mismatch = xp(12, 1);
    mismatch.kind = TroupeEventKind::fleaDeleted;
    auto peersMismatch = mismatch;
    peersMismatch.id = idNumber(13);
    peersMismatch.deviceId = kPeer;
    auto knownMismatch = created(1);
    knownMismatch.kind = TroupeEventKind::xpEarned;
    const Row rows[] = {
        {"48 h ahead is inside", xp(20, 1, kStoreNow + 172800), std::nullopt},
        {"just past 48 h ahead", xp(21, 1, kStoreNow + 172800.5), TroupeStoreError::clockSkew()},
        {"five years back is inside", xp(22, 1, kStoreNow - 157680000), std::nullopt},
        {"just before five years back", xp(23, 1, kStoreNow - 157680001), TroupeStoreError::clockSkew()},
        {"skew is tested before a known id", created(1, kStoreNow + 3 * 86400), TroupeStoreError::clockSkew()},
        {"newer schema", newer, TroupeStoreError::schemaVersionUnsupported(2)},
        {"older schema passes", older, std::nullopt},
        {"this device's kind disagrees with its payload", mismatch, TroupeStoreError::kindMismatch()},
        {"a peer's envelope is kept as written", peersMismatch, std::nullopt},
    };
    for (const auto& row : rows) {
        const auto countBefore = store->snapshot().eventCount;
        auto r = store->append(row.e);
        if (row.error) {
            ASSERT_FALSE(r.ok()) << row.what;
            EXPECT_EQ(r.error(), *row.error) << row.what;
            EXPECT_EQ(store->snapshot().eventCount, countBefore) << row.what;
        } else {
            EXPECT_TRUE(r.ok()) << row.what;
            EXPECT_EQ(store->snapshot().eventCount, countBefore + 1) << row.what;
        }
    }
    // A known id is a successful no-op: nothing folded or handed on.
    auto sink = std::make_shared<RecordingSink>();
    store->addSink(sink);
    const auto snapshotBefore = store->snapshot();
    EXPECT_TRUE(store->append(created(1)).ok());
    EXPECT_TRUE(store->append(knownMismatch).ok());  // a known id is tested before the kind
    EXPECT_FALSE(store->appendIfNew(created(1)));
    EXPECT_EQ(store->snapshot(), snapshotBefore);
    EXPECT_TRUE(sink->received.empty());
}

TEST_F(TroupeStoreTest, AnEventThatCannotBeEncodedIsRefusedWhole) {
    auto store = open();
    ASSERT_TRUE(store->append(created(1)).ok());
    const auto before = store->snapshot();
    auto bad = event(2, TroupePayload::deviceSessionEnd(std::nan("")));
    auto r = store->append(bad);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, TroupeStoreError::Kind::encodeFailure);
    EXPECT_EQ(store->snapshot(), before);
    ASSERT_FALSE(console_.empty());
    EXPECT_TRUE(console_.back().starts_with("[Troupe] encode failure: "));
    // The id stays free: a sound event with that id is taken later.
    EXPECT_TRUE(store->appendIfNew(event(2, TroupePayload::deviceSessionEnd(3))));
}

TEST_F(TroupeStoreTest, AnIdSkippedForItsVersionStaysFree) {
    {
        auto store = open();
        auto newer = xp(5, 100);
        newer.schemaVersion = 2;
        // Written by a newer peer: put it in the log directly.
        TempDir::writeFile(logFile(),
                           writeJson(created(1).toJson()).value() + "\n" + writeJson(newer.toJson()).value() + "\n");
    }
    auto store = open();
    EXPECT_EQ(store->snapshot().eventCount, 1);
    EXPECT_TRUE(store->appendIfNew(xp(5, 3)));
    EXPECT_EQ(store->snapshot().fleas.at(kFlea).xp, 3);

    // A rewrite keeps such an event in the log, and before its id's event of this version; the
    // state counts neither it nor its amount.
    auto newer = xp(6, 100, kStoreNow + 1);
    newer.schemaVersion = 2;
    const std::vector<TroupeEvent> replacement = {created(1), newer, xp(6, 4, kStoreNow + 2), xp(7, 1, kStoreNow + 3)};
    EXPECT_EQ(store->rewrite(replacement), 4u);
    EXPECT_EQ(store->snapshot(), TroupeFold::fold(replacement));
    EXPECT_EQ(store->snapshot().fleas.at(kFlea).xp, 5);
    ASSERT_TRUE(store->flush().ok());
    EXPECT_EQ(open()->snapshot(), TroupeFold::fold(replacement));
}

TEST_F(TroupeStoreTest, SinksFollowEachAcceptedEvent) {
    auto store = open();
    auto sink = std::make_shared<RecordingSink>();
    auto twice = std::make_shared<RecordingSink>();
    store->addSink(sink);
    store->addSink(twice);
    store->addSink(twice);
    {
        auto gone = std::make_shared<RecordingSink>();
        store->addSink(gone);
    }
    ASSERT_TRUE(store->append(created(1)).ok());
    EXPECT_EQ(sink->received, std::vector<Uuid>{idNumber(1)});
    EXPECT_EQ(twice->received.size(), 2u);

    store->removeSink(twice.get());
    ASSERT_TRUE(store->append(xp(2, 1)).ok());
    EXPECT_EQ(twice->received.size(), 2u);
    EXPECT_EQ(sink->received.size(), 2u);
    // A refused event reaches nobody.
    EXPECT_FALSE(store->append(xp(3, 1, kStoreNow + 1e9)).ok());
    EXPECT_EQ(sink->received.size(), 2u);
}

TEST_F(TroupeStoreTest, AnIntakeChangesNothingUntilItIsTakenInAndThenGoesInWhole) {
    auto store = open();
    ASSERT_TRUE(store->append(created(1)).ok());
    ASSERT_TRUE(store->flush().ok());
    auto sink = std::make_shared<RecordingSink>();
    store->addSink(sink);
    int refolds = 0;
    (void)store->addRefoldObserver([&](const TroupeStore::Fleas& before) {
        ++refolds;
        EXPECT_EQ(before.at(kFlea).xp, 100 + 1000);  // the fleas as they were before the intake's events
    });
    const std::string before = logBytes();

    // Dropped before it is taken in (a merge stopped by a quit): no trace anywhere.
    {
        auto dropped = store->beginIntake();
        EXPECT_TRUE(dropped->offer(xp(2, 5)));
    }
    ASSERT_TRUE(store->flush().ok());
    EXPECT_EQ(logBytes(), before);
    EXPECT_EQ(sink->calls, 0);
    EXPECT_EQ(store->snapshot().fleas.at(kFlea).xp, 0);

    ASSERT_TRUE(store->append(xp(9, 100)).ok());
    ASSERT_TRUE(store->flush().ok());
    sink->received.clear();
    sink->calls = 0;
    const std::string settled = logBytes();

    auto intake = store->beginIntake();
    TroupeEvent newer = xp(5, 1);
    newer.schemaVersion = troupeSchemaVersion + 1;
    struct Case {
        const char* what;
        TroupeEvent event;
        bool held;
    };
    const Case cases[] = {
        {"new", xp(2, 5), true},
        {"known to the store", created(1), false},
        {"offered twice", xp(2, 5), false},
        {"dated far ahead", xp(3, 1, kStoreNow + 1e9), false},
        {"of a newer schema", newer, false},
        {"new too", xp(4, 7), true},
        {"to come in by another way meanwhile", xp(6, 1000), true},
    };
    for (const Case& c : cases) EXPECT_EQ(intake->offer(c.event), c.held) << c.what;
    EXPECT_EQ(intake->size(), 3u);
    ASSERT_TRUE(store->flush().ok());
    EXPECT_EQ(logBytes(), settled);
    EXPECT_EQ(sink->calls, 0);
    EXPECT_EQ(store->snapshot().fleas.at(kFlea).xp, 100);

    // One of its events comes in by another way (a pull): the store has it once, as that one.
    ASSERT_TRUE(store->appendIfNew(xp(6, 1000)));
    sink->received.clear();
    sink->calls = 0;
    using Kind = TroupeStore::IntakeNews::Kind;
    std::optional<Kind> told;
    EXPECT_EQ(store->takeIn(std::move(intake), [&](const TroupeStore::IntakeNews& news) { told = news.kind; }), 2u);
    // Known at once; once on disk the sinks hear of them in one call, and the snapshot has them
    // once the fold lands.
    EXPECT_FALSE(store->appendIfNew(xp(4, 7)));
    EXPECT_EQ(sink->calls, 0);
    EXPECT_FALSE(told);
    ASSERT_TRUE(store->flush().ok());
    EXPECT_EQ(sink->calls, 1);
    EXPECT_EQ(sink->received, (std::vector<Uuid>{idNumber(2), idNumber(4)}));
    EXPECT_EQ(told, Kind::held);
    EXPECT_EQ(refolds, 1);
    EXPECT_EQ(store->snapshot().fleas.at(kFlea).xp, 100 + 1000 + 5 + 7);
    EXPECT_EQ(store->snapshot().eventCount, 5);
    EXPECT_EQ(TroupeLogFile::readLines(logFile()).size(), 5u);  // each id once
    EXPECT_EQ(open()->snapshot(), store->snapshot());

    // Nothing new: told at once, nothing written.
    auto nothing = store->beginIntake();
    EXPECT_FALSE(nothing->offer(xp(2, 5)));
    told.reset();
    EXPECT_EQ(store->takeIn(std::move(nothing), [&](const TroupeStore::IntakeNews& news) { told = news.kind; }), 0u);
    EXPECT_EQ(told, Kind::held);
}

TEST_F(TroupeStoreTest, AnIntakeTheDiskRefusesIsSaidAtOnceAndWrittenWhenItAllows) {
    auto store = open();
    fs::create_directories(logFile());  // a folder in the log's place
    auto intake = store->beginIntake();
    ASSERT_TRUE(intake->offer(created(1)));
    ASSERT_TRUE(intake->offer(xp(2, 5)));
    using Kind = TroupeStore::IntakeNews::Kind;
    std::vector<Kind> told;
    ASSERT_EQ(store->takeIn(std::move(intake), [&](const TroupeStore::IntakeNews& news) { told.push_back(news.kind); }),
              2u);
    EXPECT_FALSE(store->flush().ok());
    EXPECT_EQ(told, std::vector<Kind>{Kind::notWritten});
    EXPECT_EQ(store->pendingWriteCount(), 2u);
    EXPECT_EQ(store->allLoggedEvents().size(), 2u);  // still part of the log
    EXPECT_FALSE(store->appendIfNew(xp(2, 5)));      // and known
    fs::remove_all(logFile());
    ASSERT_TRUE(store->flush().ok());
    EXPECT_EQ(told, (std::vector<Kind>{Kind::notWritten, Kind::held}));  // the refusal said once
    EXPECT_EQ(store->snapshot().fleas.at(kFlea).xp, 5);
    EXPECT_EQ(open()->snapshot().eventCount, 2);
}

TEST_F(TroupeStoreTest, AQuitGivesUpAnIntakeNotWholeOnDiskAndKeepsOneThatIs) {
    auto store = open();
    ASSERT_TRUE(store->append(created(1)).ok());
    ASSERT_TRUE(store->flush().ok());
    auto sink = std::make_shared<RecordingSink>();
    store->addSink(sink);
    using Kind = TroupeStore::IntakeNews::Kind;
    std::vector<Kind> told;
    const auto hear = [&](const TroupeStore::IntakeNews& news) { told.push_back(news.kind); };

    // Whole on disk before the quit, not yet heard of: the quit keeps it.
    auto whole = store->beginIntake();
    ASSERT_TRUE(whole->offer(xp(2, 5)));
    ASSERT_EQ(store->takeIn(std::move(whole), hear), 1u);
    ASSERT_TRUE(testsupport::waitUntil([&] { return TroupeLogFile::readLines(logFile()).size() == 2; }, 60s,
                                       testsupport::Meanwhile::sleep));
    store->stopAtQuit();
    ASSERT_TRUE(store->flush().ok());
    EXPECT_EQ(told, std::vector<Kind>{Kind::held});
    EXPECT_EQ(sink->calls, 1);
    EXPECT_EQ(store->snapshot().fleas.at(kFlea).xp, 5);

    // Not yet written when the quit comes (the log's lock held elsewhere keeps it waiting): given
    // up, with no trace in the log, the sinks or the snapshot, and its events free to come again.
    const std::string before = logBytes();
    const TroupeSnapshot snapshot = store->snapshot();
    told.clear();
    {
        UniqueFd held(::open(logFile().c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_EQ(::flock(held.get(), LOCK_EX), 0);
        auto intake = store->beginIntake();
        ASSERT_TRUE(intake->offer(xp(3, 7)));
        ASSERT_TRUE(intake->offer(xp(4, 11)));
        ASSERT_EQ(store->takeIn(std::move(intake), hear), 2u);
        store->stopAtQuit();
    }
    ASSERT_TRUE(store->flush().ok());
    EXPECT_EQ(told, std::vector<Kind>{Kind::dropped});
    EXPECT_EQ(logBytes(), before);
    EXPECT_FALSE(fs::exists(logFile().string() + ".unfinished"));
    EXPECT_EQ(sink->calls, 1);
    EXPECT_EQ(store->snapshot(), snapshot);
    EXPECT_EQ(store->pendingWriteCount(), 0u);
    EXPECT_TRUE(store->appendIfNew(xp(3, 7)));
}

TEST_F(TroupeStoreTest, SessionsAndMilestoneAcknowledgements) {
    auto store = open();
    store->markSessionEnd(kStoreNow);  // no start: nothing
    store->markSessionStart(std::string("Desk"), kStoreNow);
    store->markSessionEnd(kStoreNow + 90);
    store->markSessionEnd(kStoreNow + 95);  // already ended: nothing
    store->markSessionStart(std::nullopt, kStoreNow + 100);
    store->markSessionEnd(kStoreNow + 50);  // before the start: zero
    store->acknowledgeMilestones({"first_flea", "ten_fleas"});
    store->acknowledgeMilestones({});
    auto events = store->allLoggedEvents();
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].payload.get<TroupeDeviceSessionStart>()->deviceName, "Desk");
    EXPECT_EQ(events[0].payload.get<TroupeDeviceSessionStart>()->deviceKind, TroupeDeviceKind::linuxScript);
    EXPECT_EQ(events[1].payload.get<TroupeDeviceSessionEnd>()->durationSeconds, 90);
    EXPECT_EQ(events[3].payload.get<TroupeDeviceSessionEnd>()->durationSeconds, 0);
    EXPECT_EQ(events[4].payload.get<TroupeMilestoneAcknowledged>()->ackDeviceId, kDevice);
    EXPECT_EQ(events[5].payload.get<TroupeMilestoneAcknowledged>()->milestoneId, "ten_fleas");
    EXPECT_EQ(store->snapshot().devices.at(kDevice).deviceName, "Desk");
    EXPECT_TRUE(store->snapshot().hasAcknowledgedMilestone("first_flea", kDevice));
}

// The log keeps whole seconds, so in a shared second the ids order the events: this device's new
// ones sort after every event it holds in that second, and stay random version-4 ids.
TEST_F(TroupeStoreTest, ANewEventOfThisDeviceSortsAfterWhatItHoldsInItsSecond) {
    const auto peerEvent = [](const char* id, TroupePayload payload, Date ts) {
        return TroupeEvent::make({.id = *Uuid::parse(id), .payload = std::move(payload), .ts = ts, .deviceId = kPeer});
    };
    const auto isRandomId = [](const Uuid& id) {
        const auto [high, low] = id.halves();
        return (high & 0xF000u) == 0x4000u && (low >> 62) == 2;
    };
    auto store = open();
    ASSERT_TRUE(store
                    ->append(peerEvent("F0000000-0000-4000-BFFF-FFFFFFFF0000",
                                       TroupeFleaCreated{.fleaId = kFlea, .name = "Zing", .createdAt = kStoreNow},
                                       kStoreNow + 0.2))
                    .ok());
    // A later second constrains nothing.
    ASSERT_TRUE(
        store
            ->append(peerEvent("00000000-0000-4000-8000-000000000001",
                               TroupePayload::xpEarned(std::nullopt, 1, TroupeXPSource::click), kStoreNow + 1.5))
            .ok());
    clock_.set(kStoreNow + 0.7);
    Uuid last = *Uuid::parse("F0000000-0000-4000-BFFF-FFFFFFFF0000");
    for (int i = 0; i < 300; ++i) {
        const auto renamed = store->appendKind(TroupePayload::fleaRenamed(kFlea, "Name " + std::to_string(i)));
        ASSERT_TRUE(renamed.ok());
        EXPECT_GT(renamed->id, last) << i;
        EXPECT_TRUE(isRandomId(renamed->id)) << renamed->id.toString();
        last = renamed->id;
    }
    EXPECT_EQ(store->snapshot().fleas.at(kFlea).name, "Name 299");
    ASSERT_TRUE(store->flush().ok());
    EXPECT_EQ(open()->snapshot().fleas.at(kFlea).name, "Name 299");

    // After the last id there is none: the event still goes in, with an id of its own.
    ASSERT_TRUE(store
                    ->append(peerEvent("FFFFFFFF-FFFF-4FFF-BFFF-FFFFFFFFFFFF",
                                       TroupePayload::fleaRenamed(kFlea, "Peer"), kStoreNow + 0.3))
                    .ok());
    const auto after = store->appendKind(TroupePayload::fleaRenamed(kFlea, "Here"));
    ASSERT_TRUE(after.ok());
    EXPECT_TRUE(isRandomId(after->id));
}

TEST_F(TroupeStoreTest, RewriteReplacesLogAndStateOrLeavesBoth) {
    auto store = open();
    ASSERT_TRUE(store->append(created(1)).ok());
    ASSERT_TRUE(store->append(xp(2, 4)).ok());
    auto sink = std::make_shared<RecordingSink>();
    store->addSink(sink);

    // Out of time order in, sorted by time then id out.
    std::vector<TroupeEvent> replacement = {xp(9, 7, kStoreNow + 20), created(3, kStoreNow + 10),
                                            xp(8, 1, kStoreNow + 20)};
    std::optional<bool> outcome;
    store->rewrite(replacement, [&](Status<> s) { outcome = s.ok(); });
    // The new state holds from the call on: an id only the new list has is known at once.
    EXPECT_EQ(store->snapshot(), TroupeFold::fold(replacement));
    EXPECT_FALSE(store->appendIfNew(xp(9, 7, kStoreNow + 20)));
    EXPECT_TRUE(store->append(xp(9, 7, kStoreNow + 20)).ok());    // a no-op, not a second line
    ASSERT_TRUE(store->append(xp(4, 100, kStoreNow + 30)).ok());  // appended while the file is replaced
    ASSERT_TRUE(store->flush().ok());
    EXPECT_EQ(outcome, true);
    auto logged = store->allLoggedEvents();
    ASSERT_EQ(logged.size(), 4u);
    EXPECT_EQ(logged[0].id, idNumber(3));
    EXPECT_EQ(logged[1].id, idNumber(8));
    EXPECT_EQ(logged[2].id, idNumber(9));
    EXPECT_EQ(logged[3].id, idNumber(4));
    TroupeSnapshot expected = TroupeFold::fold(replacement);
    TroupeFold::apply(logged[3], expected);
    expected.eventCount += 1;
    EXPECT_EQ(store->snapshot(), expected);
    EXPECT_EQ(sink->received, std::vector<Uuid>{idNumber(4)});  // the rewrite itself reaches no sink
    EXPECT_FALSE(store->appendIfNew(xp(8, 1)));

    // A rewrite the disk refuses leaves the file as it was, and the old state comes back with the
    // events appended since, which went to the old file.
    const auto bytesBefore = logBytes();
    auto stateBefore = store->snapshot();
    std::vector<TroupeEvent> refused = {created(50)};
    for (int n = 60; n < 100; ++n) refused.push_back(xp(n, 1));
    {
        // Room for one more line in the old file, none for the long new one.
        testsupport::FileSizeLimit full(bytesBefore.size() + 1000);
        store->rewrite(refused, [&](Status<> s) { outcome = s.ok(); });
        EXPECT_EQ(store->snapshot(), TroupeFold::fold(refused));
        ASSERT_TRUE(store->append(xp(51, 2, kStoreNow + 40)).ok());
        ASSERT_TRUE(store->flush().ok());
    }
    EXPECT_EQ(outcome, false);
    EXPECT_EQ(logBytes(), bytesBefore + writeJson(xp(51, 2, kStoreNow + 40).toJson()).value() + "\n");
    TroupeFold::apply(xp(51, 2, kStoreNow + 40), stateBefore);
    stateBefore.eventCount += 1;
    EXPECT_EQ(store->snapshot(), stateBefore);
    EXPECT_TRUE(store->appendIfNew(created(50)));  // free again: only the failed list had it
    EXPECT_TRUE(std::any_of(console_.begin(), console_.end(),
                            [](const std::string& l) { return l.starts_with("[Troupe] rewrite failure: "); }));
}

TEST_F(TroupeStoreTest, ResetForgetsTheLogButNotTheDevice) {
    auto store = open();
    prefs_.set(TroupeStore::migratedKey, true);
    ASSERT_TRUE(store->append(created(1)).ok());
    store->forgetLocalTroupe();
    ASSERT_TRUE(store->flush().ok());
    EXPECT_FALSE(fs::exists(logFile()));
    EXPECT_FALSE(store->isMigrated());
    EXPECT_EQ(store->snapshot(), TroupeSnapshot{});
    EXPECT_TRUE(store->loaded());
    EXPECT_EQ(store->deviceId(), kDevice);
    EXPECT_TRUE(store->appendIfNew(created(1)));  // forgotten, so it is new again
}

TEST_F(TroupeStoreTest, LegacyStateIsTakenInOnce) {
    auto store = open();
    TroupeLegacyStateSnapshot legacy;
    legacy.originPlatform = "linux";
    legacy.originVersion = "0.9";
    legacy.milestonesEarned = {"first_flea"};
    store->migrateLegacyState(legacy, "0.9");
    store->migrateLegacyState(legacy, "0.9");
    EXPECT_TRUE(store->isMigrated());
    EXPECT_EQ(store->snapshot().eventCount, 1);
    EXPECT_EQ(store->snapshot().milestonesEarned.count("first_flea"), 1u);
}

TEST_F(TroupeStoreTest, WriteFailuresAreKeptAndShownUntilTheDiskAllows) {
    auto store = open();
    fs::create_directories(logFile());            // a folder in the log's place
    ASSERT_TRUE(store->append(created(1)).ok());  // taken in at once; the disk is the worker's
    EXPECT_FALSE(store->flush().ok());
    EXPECT_EQ(store->pendingWriteCount(), 1u);
    EXPECT_TRUE(store->writeProblem());
    EXPECT_EQ(store->allLoggedEvents().size(), 1u);  // still part of the log
    fs::remove_all(logFile());
    ASSERT_TRUE(store->flush().ok());
    EXPECT_EQ(store->pendingWriteCount(), 0u);
    EXPECT_EQ(open()->snapshot().eventCount, 1);
}

TEST_F(TroupeStoreTest, AFolderRemovedWhileRunningLosesNoEvent) {
    auto store = open();
    for (int n = 1; n <= 3; ++n) ASSERT_TRUE(store->append(xp(n, 1)).ok());
    ASSERT_TRUE(store->flush().ok());
    fs::remove_all(logFile().parent_path());
    EXPECT_EQ(store->allLoggedEvents().size(), 3u);  // read back as the store holds it
    fs::remove_all(logFile().parent_path());
    for (int n = 4; n <= 6; ++n) ASSERT_TRUE(store->append(xp(n, 1)).ok());
    ASSERT_TRUE(store->flush().ok());
    EXPECT_EQ(store->snapshot().eventCount, 6);
    EXPECT_EQ(TroupeLogFile::readLines(logFile()).size(), 6u);
    EXPECT_EQ(open()->snapshot().eventCount, 6);
}

TEST(TroupeStoreFolder, FallsBackToAPrivateTemporaryFolder) {
    TempDir temp;
    Paths paths;
    paths.dataDir = temp / "file-in-the-way" / "tinkertent";
    TempDir::writeFile(temp / "file-in-the-way", "x");
    paths.tempDir = temp.path();
    const fs::path dir = TroupeStore::defaultDirectory(paths);
    EXPECT_EQ(dir.filename(), "Troupe");
    struct stat st {};
    ASSERT_EQ(::lstat(dir.parent_path().c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 077, 0u);
    EXPECT_EQ(st.st_uid, ::getuid());

    // A folder of that name that others may enter is not used.
    fs::remove_all(dir.parent_path());
    ::mkdir(dir.parent_path().c_str(), 0777);
    ::chmod(dir.parent_path().c_str(), 0777);
    const fs::path other = TroupeStore::defaultDirectory(paths);
    EXPECT_NE(other.parent_path(), dir.parent_path());
    ASSERT_EQ(::lstat(other.parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u);

    Paths normal = paths;
    normal.dataDir = temp / "data" / "tinkertent";
    EXPECT_EQ(TroupeStore::defaultDirectory(normal), temp / "data" / "tinkertent" / "Troupe");
}

// The child side of the kill test: a store appending events until it is killed.
TEST(TroupeStoreChild, AppendsUntilKilled) {
    const char* dir = std::getenv("TT_STORE_CHILD_DIR");
    if (dir == nullptr) GTEST_SKIP() << "runs only as the child of another test";
    ManualClock clock(kStoreNow);
    Preferences prefs(fs::path(dir) / "preferences.json", [](const std::string&) {});
    NotificationCenter centre;
    TroupeStore store(TroupeStore::Services{prefs, clock, centre},
                      TroupeStore::Options{fs::path(dir) / "Troupe", kDevice, {}});
    (void)store.append(created(1));
    for (int n = 2; n < 100000; ++n) {
        (void)store.append(xp(n, 1, kStoreNow + n * 0.001));
        if (n % 5 == 0) (void)store.flush();
    }
}

TEST_F(TroupeStoreTest, AKilledWriterLosesNoEarlierEvent) {
    const pid_t pid = testsupport::spawnSelf("TroupeStoreChild.*", {"TT_STORE_CHILD_DIR=" + temp_.path().string()});
    ASSERT_GT(pid, 0);
    const bool wrote = testsupport::waitUntil(
        [&] {
            std::error_code ec;
            return fs::file_size(logFile(), ec) >= 100000 && !ec;
        },
        60s, testsupport::Meanwhile::sleep);
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(wrote) << "the child wrote too little within the deadline";

    // Every whole line the killed writer left is an event; the first are the flea and its xp.
    const auto before = TroupeLogFile::readLines(logFile());
    ASSERT_GT(before.size(), 10u);
    auto store = open();
    const std::int64_t loaded = store->snapshot().eventCount;
    EXPECT_GE(loaded, static_cast<std::int64_t>(before.size()) - 1);  // at most a torn last line
    EXPECT_EQ(store->snapshot().fleas.at(kFlea).xp, loaded - 1);
    ASSERT_TRUE(store->append(xp(200000, 1, kStoreNow + 200)).ok());
    ASSERT_TRUE(store->flush().ok());
    EXPECT_EQ(open()->snapshot().eventCount, loaded + 1);
}
