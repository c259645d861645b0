// The sync engine against a real PostgreSQL server (tests/support/with-postgres.sh).
#include <gtest/gtest.h>

#include "SyncTestSupport.h"
#include "support/PostgresTestServer.h"
#include "troupe/sync/TroupeCloudTransport.h"

namespace tinkertent {
namespace {

using testsupport::PostgresTestServer;
using testsupport::SyncDevice;
using testsupport::TempDir;
using testsupport::waitUntil;

std::shared_ptr<TroupeCloudTransport> transportFor(const std::string& setting) {
    auto settings = PgConnectionSettings::parse(setting);
    EXPECT_TRUE(settings.ok());
    PgConnection::Timing timing;
    timing.relistenFirstDelayMs = 50;
    timing.relistenMaxDelayMs = 200;
    timing.connectTimeoutMs = 3000;
    return std::make_shared<TroupeCloudTransport>(std::move(settings.value()), timing);
}

// What an owner does: pulls whenever the subscription says records may have arrived, and again
// after a full page or a change announced while a pull was running.
class Follower {
public:
    Follower(TroupeSync& sync, TroupeSyncTransport& transport) : sync_(sync) {
        transport.observeChanges([this] { poke(); });
        QObject::connect(&sync, &TroupeSync::pullEnded, [this](int records) {
            if (records == TroupeSync::pullPageSize || again_) {
                again_ = false;
                sync_.pullNow();
            }
        });
    }
    void poke() {
        if (sync_.isPullRunning()) {
            again_ = true;
        } else {
            sync_.pullNow();
        }
    }

private:
    TroupeSync& sync_;
    bool again_ = false;
};

// One device with its engine on the shared database.
struct CloudDevice {
    CloudDevice(const std::filesystem::path& folder, const std::string& setting, bool follow = true)
        : device(folder), transport(transportFor(setting)), sync(device.engine(transport)) {
        if (follow) {
            follower = std::make_unique<Follower>(*sync, *transport);
            sync->ensureSubscription();
            sync->pullNow();
        }
    }
    SyncDevice device;
    std::shared_ptr<TroupeCloudTransport> transport;
    std::unique_ptr<TroupeSync> sync;
    std::unique_ptr<Follower> follower;
};

// Reports a lost answer in place of the first successful pushes: the records are stored, the
// engine hears a failure.
class LosingTransport final : public TroupeSyncTransport {
public:
    explicit LosingTransport(std::shared_ptr<TroupeSyncTransport> inner) : inner_(std::move(inner)) {}
    void push(std::vector<TroupeSyncRecord> records, Done<Ok> done) override {
        inner_->push(std::move(records), [this, done](Result<Ok, TroupeSyncError> r) {
            if (r && toLose > 0) {
                --toLose;
                done(fail(TroupeSyncError::transient("the answer was lost")));
                return;
            }
            done(r);
        });
    }
    void pullSince(std::optional<std::int64_t> p, int limit, Done<std::vector<TroupeSyncRecord>> done) override {
        inner_->pullSince(p, limit, std::move(done));
    }
    void ensureSubscription(Done<Ok> done) override { inner_->ensureSubscription(std::move(done)); }
    void deleteZone(Done<Ok> done) override { inner_->deleteZone(std::move(done)); }
    int toLose = 0;

private:
    std::shared_ptr<TroupeSyncTransport> inner_;
};

class TroupeCloudSyncTest : public testsupport::PostgresDatabaseTest {};

TEST_F(TroupeCloudSyncTest, TwoDevicesConvergeThroughTheSubscription) {
    CloudDevice a(temp / "a", setting);
    CloudDevice b(temp / "b", setting);
    a.device.append(120);
    b.device.append(30);
    ASSERT_TRUE(waitUntil([&] {
        return a.device.store->snapshot().eventCount == 150 && b.device.store->snapshot().eventCount == 150;
    })) << a.device.store->snapshot().eventCount
        << " / " << b.device.store->snapshot().eventCount;
    EXPECT_EQ(rows(), 150);
    // Nothing pulled was pushed back.
    testsupport::runEventsFor(std::chrono::milliseconds(200));
    EXPECT_EQ(a.sync->pendingPushCount(), 0);
    EXPECT_EQ(rows(), 150);
}

TEST_F(TroupeCloudSyncTest, ALostAnswerIsSentAgainWithoutADuplicate) {
    SyncDevice device(temp.path());
    auto losing = std::make_shared<LosingTransport>(transportFor(setting));
    losing->toLose = 2;
    auto sync = device.engine(losing);
    device.append(70);
    ASSERT_TRUE(
        waitUntil([&] { return losing->toLose == 0 && sync->pendingPushCount() == 0 && !sync->isPushRunning(); }));
    EXPECT_EQ(rows(), 70);
    EXPECT_EQ(distinctRows(), 70);
}

TEST_F(TroupeCloudSyncTest, AServerStoppedMidQueueIsTransientAndTheQueueDrainsAfterItsRestart) {
    CloudDevice a(temp / "a", setting, false);
    CloudDevice b(temp / "b", setting);
    ASSERT_TRUE(waitUntil([&] { return b.sync->lastPullTs().has_value(); }));
    std::vector<std::string> errors;
    QObject::connect(a.sync.get(), &TroupeSync::changed, [&] {
        if (a.sync->state().value == TroupeSyncState::Case::error) errors.push_back(a.sync->state().message);
    });
    a.device.append(400);
    ASSERT_TRUE(waitUntil([&] { return a.sync->lastPushTs().has_value(); }));
    PostgresTestServer::stopImmediately();
    ASSERT_TRUE(waitUntil([&] { return !errors.empty(); }));
    EXPECT_EQ(errors.front().rfind("transient: ", 0), 0u) << errors.front();
    EXPECT_GT(a.sync->pendingPushCount(), 0);

    PostgresTestServer::start();
    ASSERT_TRUE(waitUntil([&] { return a.sync->pendingPushCount() == 0 && !a.sync->isPushRunning(); },
                          std::chrono::seconds(60)));
    EXPECT_EQ(rows(), 400);
    EXPECT_EQ(distinctRows(), 400);
    ASSERT_TRUE(waitUntil([&] { return b.device.store->snapshot().eventCount == 400; }))
        << b.device.store->snapshot().eventCount;
}

TEST_F(TroupeCloudSyncTest, AWrongPasswordOrAMissingPrivilegePausesTheEngine) {
    PostgresTestServer::execute("CREATE ROLE troupe_reader_" + database + " LOGIN PASSWORD 'reader-pw'");
    const std::string settings[] = {
        PostgresTestServer::tcpSetting(database, "not-the-password"),
        PostgresTestServer::tcpSetting(database, "reader-pw", "troupe_reader_" + database),
    };
    for (const auto& s : settings) {
        TempDir folder;
        SyncDevice device(folder.path());
        auto sync = device.engine(transportFor(s));
        device.append(1);
        ASSERT_TRUE(waitUntil([&] { return sync->state() == TroupeSyncState::pausedNoDatabaseAccess(); }))
            << sync->state().text();
        EXPECT_EQ(sync->pendingPushCount(), 1);
        EXPECT_EQ(sync->state().text().find("pw"), std::string::npos);
    }
}

TEST_F(TroupeCloudSyncTest, ALoginWhoseSetupIsRefusedIsTriedAgainOnlyAfterEverLongerWaits) {
    // The server takes the login; the role may not create the troupe's tables.
    const std::string role = "troupe_no_create_" + database;
    PostgresTestServer::execute("CREATE ROLE " + role + " LOGIN PASSWORD 'no-create-pw'");
    auto settings = PgConnectionSettings::parse(PostgresTestServer::tcpSetting(database, "no-create-pw", role));
    ASSERT_TRUE(settings.ok());
    PgConnection::Timing timing;
    timing.relistenFirstDelayMs = 150;
    timing.relistenMaxDelayMs = 60'000;
    auto transport = std::make_shared<TroupeCloudTransport>(std::move(settings.value()), timing);
    std::optional<Result<Ok, TroupeSyncError>> subscribed;
    transport->ensureSubscription([&](Result<Ok, TroupeSyncError> r) { subscribed = std::move(r); });
    ASSERT_TRUE(waitUntil([&] { return subscribed.has_value(); }));
    ASSERT_FALSE(subscribed->ok());
    EXPECT_EQ(subscribed->error().kind, TroupeSyncError::Kind::auth);

    // Each login is followed by a refused setup; the waits between them double from the first.
    const PgConnection& connection = *transport->connection();
    ASSERT_EQ(connection.generation(), 1u);
    const auto firstRefused = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitUntil([&] { return connection.generation() == 6; }));
    const auto waited = std::chrono::steady_clock::now() - firstRefused;
    EXPECT_GE(waited, std::chrono::milliseconds(150 + 300 + 600 + 1200 + 2400))
        << std::chrono::duration_cast<std::chrono::milliseconds>(waited).count() << " ms for five more logins";
}

TEST_F(TroupeCloudSyncTest, ADatabaseThatDoesNotExistIsSaidAsSuch) {
    auto transport = transportFor(PostgresTestServer::tcpSetting("tt_no_such_database"));
    std::optional<Result<std::vector<TroupeSyncRecord>, TroupeSyncError>> pulled;
    transport->pullSince(std::nullopt, 10,
                         [&](Result<std::vector<TroupeSyncRecord>, TroupeSyncError> r) { pulled = std::move(r); });
    ASSERT_TRUE(waitUntil([&] { return pulled.has_value(); }));
    ASSERT_FALSE(pulled->ok());
    EXPECT_EQ(pulled->error().kind, TroupeSyncError::Kind::missing);
    EXPECT_NE(pulled->error().message.find("does not exist"), std::string::npos) << pulled->error().message;
}

TEST_F(TroupeCloudSyncTest, PagesFollowArrivalSoEqualTimesAndWrongClocksLoseNothing) {
    CloudDevice a(temp / "a", setting, false);
    a.device.append(250);  // all at the same second: a page edge falls among equal times
    ASSERT_TRUE(waitUntil([&] { return rows() == 250 && !a.sync->isPushRunning(); }));
    a.device.clock.advance(-3600);  // a device whose clock is an hour behind writes last
    a.device.append(1);
    ASSERT_TRUE(waitUntil([&] { return rows() == 251 && !a.sync->isPushRunning(); }));

    CloudDevice b(temp / "b", setting, false);
    std::vector<int> pages;
    QObject::connect(b.sync.get(), &TroupeSync::pullEnded, [&](int n) { pages.push_back(n); });
    for (int i = 0; i < 3; ++i) {
        b.sync->pullNow();
        ASSERT_TRUE(waitUntil([&] { return static_cast<int>(pages.size()) == i + 1; }));
    }
    EXPECT_EQ(pages, (std::vector<int>{200, 51, 0}));
    EXPECT_EQ(b.device.store->snapshot().eventCount, 251);
}

TEST_F(TroupeCloudSyncTest, DeletingTheZoneRemovesItsRecordsAndAPushMakesItAgain) {
    CloudDevice a(temp / "a", setting, false);
    a.device.append(5);
    ASSERT_TRUE(waitUntil([&] { return rows() == 5 && !a.sync->isPushRunning(); }));
    a.sync->pullNow();
    ASSERT_TRUE(waitUntil([&] { return a.sync->lastPullTs().has_value() && !a.sync->isPullRunning(); }));
    a.sync->deleteCloudCopy();
    ASSERT_TRUE(waitUntil([&] { return !a.sync->lastPullTs().has_value(); }));
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(PostgresTestServer::scalar("SELECT count(*) FROM troupe_zones", database), "0");
    EXPECT_EQ(a.device.store->snapshot().eventCount, 5);

    const auto later = a.device.append(1);
    ASSERT_TRUE(waitUntil([&] { return rows() == 1; }));
    EXPECT_EQ(PostgresTestServer::scalar("SELECT record_name FROM troupe_records", database), later[0].toString());
}

TEST_F(TroupeCloudSyncTest, AnotherDatabaseBehindTheSettingIsNoticed) {
    SyncDevice device(temp.path());
    {
        auto sync = device.engine(transportFor(setting));
        sync->pullNow();
        ASSERT_TRUE(waitUntil([&] { return sync->lastPullTs().has_value(); }));
    }
    EXPECT_EQ(device.databaseChanges, 0);
    auto sync = device.engine(transportFor(PostgresTestServer::tcpSetting(PostgresTestServer::freshDatabase())));
    std::optional<TroupeSyncState> stateWhenAnnounced;
    device.centre.addObserver(TroupeSync::databaseChangedNotification,
                              [&](const Notification&) { stateWhenAnnounced = sync->state(); });
    sync->pullNow();
    ASSERT_TRUE(waitUntil([&] { return device.databaseChanges == 1; }));
    EXPECT_EQ(stateWhenAnnounced, TroupeSyncState::pausedNoDatabaseAccess());
}

TEST_F(TroupeCloudSyncTest, TheFirstPullFromAnotherDatabaseStartsAtItsBeginning) {
    SyncDevice device(temp / "device");
    {
        auto sync = device.engine(transportFor(setting));
        device.append(13);
        ASSERT_TRUE(waitUntil([&] { return rows() == 13 && !sync->isPushRunning(); }));
        sync->pullNow();
        ASSERT_TRUE(waitUntil([&] { return sync->lastPullTs().has_value() && !sync->isPullRunning(); }));
    }
    // The cursor stands after the 13th record of the first database; another holds 20 records.
    const std::string other = PostgresTestServer::freshDatabase();
    CloudDevice writer(temp / "writer", PostgresTestServer::tcpSetting(other), false);
    const auto written = writer.device.append(20);
    ASSERT_TRUE(waitUntil([&] {
        return PostgresTestServer::scalar("SELECT count(*) FROM troupe_records", other) == "20" &&
               !writer.sync->isPushRunning();
    }));

    auto sync = device.engine(transportFor(PostgresTestServer::tcpSetting(other)));
    std::vector<int> pages;
    QObject::connect(sync.get(), &TroupeSync::pullEnded, [&](int n) { pages.push_back(n); });
    sync->pullNow();
    ASSERT_TRUE(waitUntil([&] { return !pages.empty(); }));
    EXPECT_EQ(pages, (std::vector<int>{20}));
    EXPECT_EQ(device.databaseChanges, 1);
    UuidSet held;
    for (const TroupeEvent& e : device.store->allLoggedEvents()) held.insert(e.id);
    for (const Uuid& id : written) EXPECT_TRUE(held.contains(id)) << id.toString();
}

}  // namespace
}  // namespace tinkertent
