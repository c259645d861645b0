#include <gtest/gtest.h>

#include "SyncTestSupport.h"
#include "platform/foundation/JsonWriter.h"
#include "support/MainThreadLoop.h"
#include "troupe/sync/TroupeCloudTransport.h"

namespace tinkertent {
namespace {

using testsupport::FakeTransport;
using testsupport::SyncDevice;
using testsupport::TempDir;
using testsupport::waitUntil;

std::vector<std::string> names(const std::vector<TroupeSyncRecord>& records) {
    std::vector<std::string> out;
    for (const auto& r : records) out.push_back(r.recordName);
    return out;
}
std::vector<std::string> names(const std::vector<Uuid>& ids) {
    std::vector<std::string> out;
    for (const auto& id : ids) out.push_back(id.toString());
    return out;
}

class TroupeSyncTest : public ::testing::Test {
protected:
    testsupport::MainThreadLoop mainThread;  // a refill's reading comes back to this loop
    TempDir temp;
    SyncDevice device{temp.path()};
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();

    // Waits until the transport holds `count` records and the push run has ended.
    static bool drained(const TroupeSync& sync, const FakeTransport& t, std::size_t count) {
        return waitUntil(
            [&] { return t.cloud.size() == count && sync.pendingPushCount() == 0 && !sync.isPushRunning(); });
    }
};

TEST_F(TroupeSyncTest, OnlyEventsAppendedAfterConstructionArePushedInBatchesOfFifty) {
    device.append(3);
    auto sync = device.engine(transport);
    const auto ids = device.append(120);
    ASSERT_TRUE(drained(*sync, *transport, 120));
    ASSERT_EQ(transport->pushes.size(), 3u);
    EXPECT_EQ(transport->pushes[0].size(), 50u);
    EXPECT_EQ(transport->pushes[1].size(), 50u);
    EXPECT_EQ(transport->pushes[2].size(), 20u);
    EXPECT_EQ(names(transport->cloud), names(ids));
    EXPECT_EQ(sync->state(), TroupeSyncState::idle());
    EXPECT_EQ(sync->lastPushTs(), device.clock.now());

    // The record form of an event.
    const TroupeSyncRecord& r = transport->cloud.front();
    EXPECT_EQ(r.recordType, "TroupeEvent");
    EXPECT_EQ(r.eventId, ids.front().toString());
    EXPECT_EQ(r.kind, "xp_earned");
    EXPECT_EQ(r.deviceId, device.store->deviceId().toString());
    EXPECT_EQ(r.schemaVersion, 1);
    EXPECT_EQ(r.ts, device.clock.now());
    EXPECT_EQ(r.payload, *writeJson(testsupport::xpPayload(1).toJson()));
}

struct FailureCase {
    TroupeSyncError error;
    TroupeSyncState state;
    bool retried;
};

TEST_F(TroupeSyncTest, AFailedBatchGoesBackToTheFrontAndItsClassDecidesTheRetry) {
    const FailureCase cases[] = {
        {TroupeSyncError::transient("network down"), TroupeSyncState::error("transient: network down"), true},
        {TroupeSyncError::quota(), TroupeSyncState::error("quota exceeded"), true},
        {TroupeSyncError::missing("database \"t\" does not exist"),
         TroupeSyncState::error("missing database: database \"t\" does not exist"), true},
        {TroupeSyncError::permanent("bad record"), TroupeSyncState::error("bad record"), false},
        {TroupeSyncError::setting("a rule"), TroupeSyncState::error("a rule"), false},
        {TroupeSyncError::auth(), TroupeSyncState::pausedNoDatabaseAccess(), false},
        {TroupeSyncError::notAvailable(), TroupeSyncState::pausedNoDatabaseAccess(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state.text());
        TempDir folder;
        SyncDevice d(folder.path());
        auto t = std::make_shared<FakeTransport>();
        t->pushScript.push_back(c.error);
        auto sync = d.engine(t);
        std::vector<TroupeSyncState> states;
        QObject::connect(sync.get(), &TroupeSync::changed, [&] {
            if (states.empty() || !(states.back() == sync->state())) states.push_back(sync->state());
        });
        const auto first = d.append(1);
        ASSERT_TRUE(waitUntil([&] { return std::find(states.begin(), states.end(), c.state) != states.end(); }));
        if (c.retried) {
            ASSERT_TRUE(drained(*sync, *t, 1));
            ASSERT_EQ(t->pushes.size(), 2u);
            EXPECT_EQ(names(t->pushes[1]), names(first));
            EXPECT_EQ(sync->state(), TroupeSyncState::idle());
            EXPECT_FALSE(sync->lastFailure().has_value()) << "a success ends the failure";
            continue;
        }
        testsupport::runEventsFor(std::chrono::milliseconds(100));
        EXPECT_EQ(t->pushes.size(), 1u);  // nothing retried by itself
        EXPECT_EQ(sync->pendingPushCount(), 1);
        EXPECT_EQ(sync->state(), c.state);
        EXPECT_EQ(sync->lastFailure(), c.error);
        const auto next = d.append(1);  // the next event takes the failed batch along, in front
        ASSERT_TRUE(drained(*sync, *t, 2));
        ASSERT_EQ(t->pushes.size(), 2u);
        EXPECT_EQ(names(t->pushes[1]), (std::vector<std::string>{first[0].toString(), next[0].toString()}));
    }
}

TEST(TroupeSyncBackoff, WaitsDoubleUpToTheCapAndSpreadAroundIt) {
    struct Case {
        double first;
        int failures;
        double u;
        double expected;
    };
    const Case cases[] = {
        {5, 0, 0.5, 5},    {5, 1, 0.5, 10}, {5, 3, 0.5, 40},      {5, 6, 0.5, 300},
        {5, 40, 0.5, 300}, {5, 0, 0.0, 4},  {5, 0, 0.999, 5.998}, {60, 2, 0.5, 240},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(TroupeSync::backoffDelay(c.first, c.failures, 300, 0.2, c.u), c.expected, 1e-9)
            << c.first << " after " << c.failures;
    }
}

TEST_F(TroupeSyncTest, APullHandsRecordsToTheStoreWithoutPushingThemBack) {
    TempDir otherFolder;
    SyncDevice other(otherFolder.path());
    auto otherSync = other.engine(transport);
    const auto ids = other.append(3);
    ASSERT_TRUE(drained(*otherSync, *transport, 3));

    // A record that cannot be read, and one the store refuses for its far-future time.
    transport->store(TroupeSyncRecord{.recordName = "not-an-event", .kind = "xp_earned"});
    TroupeEvent future{Uuid::random(),
                       TroupeEventKind::xpEarned,
                       testsupport::xpPayload(9),
                       device.clock.now() + 30 * 86400.0,
                       other.store->deviceId(),
                       1};
    transport->store(*TroupeSyncRecord::fromEvent(future));

    auto sync = device.engine(transport);
    sync->pullNow();
    sync->pullNow();  // a pull is running: nothing more
    ASSERT_TRUE(waitUntil([&] { return !sync->isPullRunning(); }));
    EXPECT_EQ(transport->pulls.size(), 1u);
    EXPECT_EQ(device.store->snapshot().eventCount, 3);
    // When the pull happened: not the time a far-ahead clock gave a record.
    EXPECT_EQ(sync->lastPullTs(), device.clock.now());
    EXPECT_EQ(sync->state(), TroupeSyncState::idle());
    testsupport::runEventsFor(std::chrono::milliseconds(50));
    EXPECT_EQ(sync->pendingPushCount(), 0);
    EXPECT_EQ(transport->pushes.size(), 1u);  // only the other device's

    // The next pull starts after every record read, the unreadable one included.
    sync->pullNow();
    ASSERT_TRUE(waitUntil([&] { return transport->pulls.size() == 2 && !sync->isPullRunning(); }));
    EXPECT_EQ(transport->pulls[1], 5);
    // The cursor file is written by a worker of its own.
    std::string cursor;
    EXPECT_TRUE(waitUntil([&] {
        cursor = TempDir::readFile(sync->cursorFile());
        return cursor.find("\"lastPullPosition\":5") != std::string::npos &&
               cursor.find("\"lastPullTs\":\"2025-01-31T09:15:00Z\"") != std::string::npos;
    })) << cursor;
    (void)ids;
}

// After a replace the whole cloud copy is read again, even when a pull was out as it was asked for:
// that pull's answer does not move the cursor on.
TEST_F(TroupeSyncTest, APullFromTheBeginningAskedWhileAPullIsOutStartsOver) {
    TempDir otherFolder;
    SyncDevice other(otherFolder.path());
    auto otherSync = other.engine(transport);
    other.append(3);
    ASSERT_TRUE(drained(*otherSync, *transport, 3));
    auto sync = device.engine(transport);
    sync->pullNow();
    ASSERT_TRUE(waitUntil([&] { return !sync->isPullRunning(); }));
    other.append(2);
    ASSERT_TRUE(drained(*otherSync, *transport, 5));

    // The page of the two new records is out when the cursor goes back, and comes after.
    transport->holdPulls = true;
    sync->pullNow();
    ASSERT_TRUE(waitUntil([&] { return transport->heldPulls.size() == 1; }));
    transport->holdPulls = false;
    sync->pullFromBeginning();
    transport->heldPulls.front()();
    ASSERT_TRUE(waitUntil([&] { return !sync->isPullRunning(); }));
    EXPECT_EQ(device.store->snapshot().eventCount, 5);
    EXPECT_EQ(transport->pulls, (std::vector<std::optional<std::int64_t>>{std::nullopt, 3, std::nullopt}));
    sync->pullNow();
    ASSERT_TRUE(waitUntil([&] { return !sync->isPullRunning() && transport->pulls.size() == 4; }));
    EXPECT_EQ(transport->pulls.back(), 5);
}

TEST_F(TroupeSyncTest, AFirstPullOfAnEmptyZoneSetsTheCursorToNow) {
    auto sync = device.engine(transport);
    sync->pullNow();
    ASSERT_TRUE(waitUntil([&] { return !sync->isPullRunning(); }));
    EXPECT_EQ(sync->lastPullTs(), device.clock.now());
    EXPECT_TRUE(waitUntil([&] {
        return TempDir::readFile(sync->cursorFile()) == "{\"lastPullTs\":\"2025-01-31T09:15:00Z\"}";
    })) << TempDir::readFile(sync->cursorFile());

    // A failed pull leaves the cursor.
    transport->pullFailure = TroupeSyncError::transient("timeout");
    device.clock.advance(60);
    sync->pullNow();
    ASSERT_TRUE(waitUntil([&] { return !sync->isPullRunning() && transport->pulls.size() == 2; }));
    EXPECT_EQ(sync->state(), TroupeSyncState::error("transient: timeout"));
    EXPECT_EQ(sync->lastPullTs(), testsupport::kSyncNow);
}

TEST_F(TroupeSyncTest, AnotherDatabaseEmptiesTheQueueAndTheCursorAndIsAnnounced) {
    auto sync = device.engine(transport);
    ASSERT_TRUE(transport->identity);
    transport->identity("troupe_app/db1/1111");
    device.append(1);
    ASSERT_TRUE(drained(*sync, *transport, 1));
    ASSERT_TRUE(sync->lastPushTs().has_value());
    transport->pushScript.push_back(TroupeSyncError::permanent("held"));
    device.append(2);
    sync->pullNow();
    ASSERT_TRUE(waitUntil([&] { return !sync->isPullRunning() && !sync->isPushRunning() && sync->lastPullTs(); }));
    ASSERT_EQ(sync->pendingPushCount(), 2);
    transport->identity("troupe_app/db1/1111");  // the same database again changes nothing
    EXPECT_EQ(device.databaseChanges, 0);

    transport->identity("troupe_app/db2/2222");
    EXPECT_EQ(device.databaseChanges, 1);
    EXPECT_EQ(sync->state(), TroupeSyncState::pausedNoDatabaseAccess());
    EXPECT_EQ(sync->state().text(), "pausedNoICloud");  // as diagnostics bundles have always said it
    EXPECT_EQ(sync->pendingPushCount(), 0);
    // Both times were the other database's.
    EXPECT_EQ(sync->lastPullTs(), std::nullopt);
    EXPECT_EQ(sync->lastPushTs(), std::nullopt);
    EXPECT_TRUE(waitUntil([&] {
        return TempDir::readFile(sync->cursorFile()) == "{\"account\":\"troupe_app\\/db2\\/2222\"}";
    })) << TempDir::readFile(sync->cursorFile());
}

TEST_F(TroupeSyncTest, EventsNotPushedBeforeQuittingArePushedAtTheNextStart) {
    std::vector<Uuid> ids;
    {
        auto failing = std::make_shared<FakeTransport>();
        failing->pushScript.assign(10, TroupeSyncError::auth());
        auto sync = device.engine(failing);
        ids = device.append(4);
        ASSERT_TRUE(waitUntil([&] { return failing->pushes.size() == 1 && !sync->isPushRunning(); }));
        EXPECT_EQ(sync->pendingPushCount(), 4);
        ASSERT_TRUE(sync->flush().ok());
    }
    const auto later = device.append(1);  // appended while no engine listens: not queued
    auto sync = device.engine(transport);
    ASSERT_TRUE(drained(*sync, *transport, 4));
    testsupport::runEventsFor(std::chrono::milliseconds(50));
    EXPECT_EQ(names(transport->cloud), names(ids));
}

TEST_F(TroupeSyncTest, AMarkThatCannotTakeQueuedEventsIsAnErrorUntilNothingWaits) {
    // A folder where the mark's file should be: as unwritable for root as for anyone.
    const auto mark = device.store->directory() / TroupeSync::pushMarkFileName;
    std::filesystem::create_directories(mark / "held");
    transport->pushScript.push_back(TroupeSyncError::transient("network down"));
    auto sync = device.engine(transport);
    std::vector<TroupeSyncState> states;
    QObject::connect(sync.get(), &TroupeSync::changed, [&] {
        if (states.empty() || !(states.back() == sync->state())) states.push_back(sync->state());
    });
    const auto ids = device.append(2);
    ASSERT_TRUE(drained(*sync, *transport, 2));
    EXPECT_EQ(names(transport->cloud), names(ids));
    // The failed push and its retry happen while the events are at risk: they do not hide it.
    const auto failure =
        TroupeSyncState::error(std::string(TroupeSync::markFailureText) + "cannot open the push mark: Is a directory");
    EXPECT_EQ(states, (std::vector<TroupeSyncState>{failure, TroupeSyncState::idle()}));
}

TEST_F(TroupeSyncTest, TheQueueInMemoryIsBoundedAndTheRestComesBackFromTheLogInOrder) {
    auto options = SyncDevice::fastOptions();
    options.queueLimit = 60;
    transport->pushScript.push_back(TroupeSyncError::permanent("held"));
    auto sync = device.engine(transport, options);
    const auto ids = device.append(130);
    ASSERT_TRUE(waitUntil([&] { return sync->pendingPushCount() == 130 && !sync->isPushRunning(); }));
    sync->schedulePush();
    ASSERT_TRUE(drained(*sync, *transport, 130));
    EXPECT_EQ(names(transport->cloud), names(ids));
}

TEST_F(TroupeSyncTest, DeletingTheCloudCopyForgetsTheCursorAndKeepsTheStore) {
    auto sync = device.engine(transport);
    device.append(2);
    ASSERT_TRUE(drained(*sync, *transport, 2));
    sync->pullNow();
    ASSERT_TRUE(waitUntil([&] { return !sync->isPullRunning() && sync->lastPullTs(); }));
    sync->deleteCloudCopy();
    ASSERT_TRUE(waitUntil([&] { return !sync->lastPullTs().has_value(); }));
    EXPECT_TRUE(transport->cloud.empty());
    EXPECT_EQ(device.store->snapshot().eventCount, 2);
    EXPECT_EQ(sync->state(), TroupeSyncState::idle());
}

TEST_F(TroupeSyncTest, WithoutAUsableDatabaseSettingTheEngineSaysSoAndKeepsItsQueue) {
    struct Case {
        std::optional<std::string> setting;
        TroupeSyncState state;
    };
    const Case cases[] = {
        {std::nullopt, TroupeSyncState::pausedNoDatabaseAccess()},
        {"host=db.example.org dbname=t password=pw-in-the-setting sslmode=require",
         TroupeSyncState::error("a troupe database on another machine needs sslmode=verify-full")},
    };
    for (const auto& c : cases) {
        TempDir folder;
        SyncDevice d(folder.path());
        auto sync = d.engine(TroupeCloudTransport::fromSettingText(c.setting));
        d.append(2);
        ASSERT_TRUE(waitUntil([&] { return sync->state() == c.state && !sync->isPushRunning(); }))
            << sync->state().text();
        EXPECT_EQ(sync->pendingPushCount(), 2);
    }
}

TEST_F(TroupeSyncTest, AnEngineGoneWhileItsRequestsAreOutIgnoresTheirAnswers) {
    auto sync = device.engine(transport);
    device.append(3);
    ASSERT_TRUE(waitUntil([&] { return transport->pushes.size() == 1; }));
    sync->pullNow();
    sync.reset();  // the push's and the pull's answers are still on their way
    testsupport::runEventsFor(std::chrono::milliseconds(50));
    device.append(1);  // the store goes on without the sink
    EXPECT_EQ(device.store->snapshot().eventCount, 4);
}

struct RecordCase {
    const char* what;
    std::function<void(TroupeSyncRecord&)> change;
    const char* error;  // nullptr: reads
};

TEST(TroupeSyncRecordReading, EverySixFieldsMustBeThereAndOfTheirForm) {
    TroupeEvent e{*Uuid::parse("6F9619FF-8B86-D011-B42D-00C04FC964FF"),
                  TroupeEventKind::xpEarned,
                  testsupport::xpPayload(4),
                  testsupport::kSyncNow,
                  Uuid::random(),
                  1};
    const std::string missing = "missing CKRecord fields for event 6F9619FF-8B86-D011-B42D-00C04FC964FF";
    const RecordCase cases[] = {
        {"whole", [](TroupeSyncRecord&) {}, nullptr},
        {"no event id", [](TroupeSyncRecord& r) { r.eventId.reset(); }, missing.c_str()},
        {"event id not a UUID", [](TroupeSyncRecord& r) { r.eventId = "nope"; }, missing.c_str()},
        {"unknown kind", [](TroupeSyncRecord& r) { r.kind = "flea_teleported"; }, missing.c_str()},
        {"no payload", [](TroupeSyncRecord& r) { r.payload.reset(); }, missing.c_str()},
        {"no time", [](TroupeSyncRecord& r) { r.ts.reset(); }, missing.c_str()},
        {"device not a UUID", [](TroupeSyncRecord& r) { r.deviceId = "x"; }, missing.c_str()},
        {"no schema version", [](TroupeSyncRecord& r) { r.schemaVersion.reset(); }, missing.c_str()},
        {"payload of another shape", [](TroupeSyncRecord& r) { r.payload = "{\"kind\":\"xp_earned\"}"; },
         "\"body\": missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto record = *TroupeSyncRecord::fromEvent(e);
        c.change(record);
        auto read = TroupeSync::event(record);
        if (c.error == nullptr) {
            ASSERT_TRUE(read.ok());
            EXPECT_EQ(*read, e);
        } else {
            ASSERT_FALSE(read.ok());
            EXPECT_EQ(read.error().kind, TroupeStoreError::Kind::decodeFailure);
            EXPECT_EQ(read.error().message, c.error);
        }
    }
}

}  // namespace
}  // namespace tinkertent
