#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Preferences.h"
#include "platform/net/HttpClient.h"
#include "platform/telemetry/Telemetry.h"
#include "platform/telemetry/TelemetryEvent.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "support/TempPreferences.h"
#include "support/TestHttpServer.h"
#include "support/Wait.h"

namespace tinkertent {
namespace {

using namespace std::chrono_literals;
using testsupport::TestHttpServer;
using testsupport::waitUntil;

const char* const kSession = "6BA7B810-9DAD-41D1-80B4-00C04FD430C8";
const char* const kInstall = "F47AC10B-58CC-4372-A567-0E02B2C3D479";
const char* const kRenewed = "0E9F4C1A-3B2D-4E5F-8A7B-6C5D4E3F2A1B";
const double kNow = 1700000000.25;  // seconds since 1970

// A clock that notes the thread of every reading: events are stamped where they are queued.
class ThreadNotingClock final : public Clock {
public:
    explicit ThreadNotingClock(double unixSeconds) : clock_(Date::fromUnix(unixSeconds)) {}
    Date now() const override {
        std::lock_guard lock(mutex_);
        threads_.insert(std::this_thread::get_id());
        return clock_.now();
    }
    double monotonicSeconds() const override { return clock_.monotonicSeconds(); }
    void advance(double seconds) { clock_.advance(seconds); }
    std::set<std::thread::id> threads() const {
        std::lock_guard lock(mutex_);
        return threads_;
    }

private:
    ManualClock clock_;
    mutable std::mutex mutex_;
    mutable std::set<std::thread::id> threads_;
};

class TelemetryTest : public ::testing::Test {
protected:
    TelemetryTest() { prefs->set(Telemetry::optInKey, true); }

    // Ids come out in this order: the session id, then (when none is stored) the install id.
    std::unique_ptr<Telemetry> make(Telemetry::Limits limits = {.flushDelaySeconds = 60},
                                    std::optional<std::string> endpoint = std::string()) {
        if (endpoint && endpoint->empty()) endpoint = server.url("/collect");
        return std::make_unique<Telemetry>(Telemetry::Init{
            .preferences = *prefs,
            .clock = clock,
            .http = http,
            .endpoint = std::move(endpoint),
            .newUuid =
                [this] {
                    const auto next = Uuid::parse(uuids.front()).value();
                    uuids.pop_front();
                    return next;
                },
            .report = [this](const std::string& line) { reports.push_back(line); },
            .limits = limits,
        });
    }

    std::vector<std::string> bodies() const {
        std::vector<std::string> out;
        for (const auto& r : server.requests()) out.push_back(r.body);
        return out;
    }

    // The "name" of every event in a body, in order.
    static std::vector<std::string> names(const std::string& body) {
        std::vector<std::string> out;
        const std::string key = "\"name\":\"";
        for (auto at = body.find(key); at != std::string::npos; at = body.find(key, at)) {
            at += key.size();
            out.push_back(body.substr(at, body.find('"', at) - at));
        }
        return out;
    }

    testsupport::TempPreferences prefs;
    ThreadNotingClock clock{kNow};
    HttpClient http;
    TestHttpServer server;
    std::deque<std::string> uuids{kSession, kInstall, kRenewed};
    std::vector<std::string> reports;
};

TEST(TelemetryValueTest, LiteralsEqualityHashAndJson) {
    struct Case {
        TelemetryValue value;
        TelemetryValue::Kind kind;
        const char* json;
    };
    const Case cases[] = {
        {"Pip", TelemetryValue::Kind::string, R"("Pip")"},
        {"a/b \"c\"", TelemetryValue::Kind::string, R"("a\/b \"c\"")"},
        {3, TelemetryValue::Kind::int_, "3"},
        {-9223372036854775807LL - 1, TelemetryValue::Kind::int_, "-9223372036854775808"},
        {2.5, TelemetryValue::Kind::double_, "2.5"},
        {true, TelemetryValue::Kind::bool_, "true"},
        {nullptr, TelemetryValue::Kind::null, "null"},
        // JSON has no NaN or infinity: they go out as null rather than sinking the batch.
        {std::numeric_limits<double>::quiet_NaN(), TelemetryValue::Kind::double_, "null"},
        {-std::numeric_limits<double>::infinity(), TelemetryValue::Kind::double_, "null"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.kind(), c.kind) << c.json;
        const auto text = encodeTelemetryEvent({.name = "e", .properties = TelemetryProperties{{"v", c.value}}});
        ASSERT_TRUE(text.ok()) << c.json;
        EXPECT_NE(text->find(std::string(R"("properties":{"v":)") + c.json + "}}"), std::string::npos) << *text;
    }
    // Equal only by case and payload.
    EXPECT_EQ(TelemetryValue(1), TelemetryValue(std::int64_t{1}));
    EXPECT_NE(TelemetryValue(1), TelemetryValue(1.0));
    EXPECT_NE(TelemetryValue(1), TelemetryValue(true));
    EXPECT_NE(TelemetryValue("1"), TelemetryValue(1));
    EXPECT_NE(TelemetryValue(nullptr), TelemetryValue(false));
    const std::unordered_set<TelemetryValue> set{1, 1.0, true, "1", nullptr, 1};
    EXPECT_EQ(set.size(), 5u);
}

TEST_F(TelemetryTest, ABatchReachesTheEndpointByteForByte) {
    auto telemetry = make();
    telemetry->enqueue("flea_chat_opened", Telemetry::Properties{{"fleaId", "5F0C2D3E-1A2B-4C3D-8E9F-0A1B2C3D4E5F"},
                                                                 {"turns", 3},
                                                                 {"mood", 0.5},
                                                                 {"streaming", true},
                                                                 {"model", nullptr},
                                                                 {"route", "cache/llm"}});
    clock.advance(1.5);
    telemetry->enqueue("colony_opened", std::nullopt);
    telemetry->enqueue("empty_properties", Telemetry::Properties{});
    bool done = false;
    telemetry->flushLocked([&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));

    const std::string ids = R"("platform":"linux","version":"0.0.0",)"
                            R"("anonymousId":"f47ac10b-58cc-4372-a567-0e02b2c3d479",)"
                            R"("sessionId":"6ba7b810-9dad-41d1-80b4-00c04fd430c8",)";
    const std::string expected =
        R"({"events":[{"name":"flea_chat_opened",)" + ids +
        R"("ts":1700000000.25,"properties":{"fleaId":"5F0C2D3E-1A2B-4C3D-8E9F-0A1B2C3D4E5F","model":null,)"
        R"("mood":0.5,"route":"cache\/llm","streaming":true,"turns":3}},)"
        R"({"name":"colony_opened",)" +
        ids +
        R"("ts":1700000001.75},)"
        R"({"name":"empty_properties",)" +
        ids + R"("ts":1700000001.75,"properties":{}}]})";
    ASSERT_EQ(server.requestCount(), 1u);
    const auto request = server.requests().front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/collect");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.body, expected);
    // The install id is kept upper case; the body carries it lower case.
    EXPECT_EQ(prefs->string(Telemetry::anonymousIdKey), kInstall);
}

TEST_F(TelemetryTest, NineEventsWaitForTheDelayAndATenthSendsAtOnce) {
    {
        auto telemetry = make({.flushDelaySeconds = 0.2});
        for (int i = 1; i <= 9; ++i) telemetry->enqueue("e" + std::to_string(i), std::nullopt);
        EXPECT_TRUE(telemetry->flushScheduled());
        EXPECT_EQ(server.requestCount(), 0u);
        ASSERT_TRUE(waitUntil([&] { return server.requestCount() == 1; }));
        EXPECT_EQ(names(bodies()[0]), (std::vector<std::string>{"e1", "e2", "e3", "e4", "e5", "e6", "e7", "e8", "e9"}));
        EXPECT_EQ(telemetry->pendingCount(), 0u);
        ASSERT_TRUE(waitUntil([&] { return !telemetry->sending(); }));
    }
    uuids = {kSession};
    auto telemetry = make({.flushDelaySeconds = 60});
    for (int i = 1; i <= 10; ++i) telemetry->enqueue("t" + std::to_string(i), std::nullopt);
    EXPECT_FALSE(telemetry->flushScheduled());  // the delayed flush is cancelled
    ASSERT_TRUE(waitUntil([&] { return server.requestCount() == 2; }));
    EXPECT_EQ(names(bodies()[1]).size(), 10u);
    EXPECT_EQ(names(bodies()[1]).back(), "t10");
}

TEST_F(TelemetryTest, NotOptedInQueuesNothingAndSendsNothing) {
    prefs->remove(Telemetry::optInKey);
    auto telemetry = make({.flushDelaySeconds = 0.05});
    telemetry->handOff("ignored", std::nullopt);
    prefs->set(Telemetry::optInKey, false);
    telemetry->handOff("ignored", std::nullopt);
    EXPECT_EQ(telemetry->pendingCount(), 0u);
    EXPECT_FALSE(telemetry->flushScheduled());
    testsupport::runEventsFor(300ms);
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(TelemetryTest, WithoutAUsableEndpointNothingIsQueuedOrScheduled) {
    auto none = make({}, std::nullopt);
    none->enqueue("e", std::nullopt);
    EXPECT_EQ(none->pendingCount(), 0u);
    EXPECT_FALSE(none->flushScheduled());

    // Plain http to a remote host is refused as an endpoint, and says why.
    uuids = {kSession};
    auto remote = make({}, "http://telemetry.example.org/collect");
    EXPECT_FALSE(remote->endpoint().has_value());
    remote->enqueue("e", std::nullopt);
    EXPECT_EQ(remote->pendingCount(), 0u);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("https"), std::string::npos);

    // Switching the endpoint off drops what was queued for it.
    uuids = {kSession};
    auto later = make();
    later->enqueue("e", std::nullopt);
    later->setConfiguration(std::nullopt, "linux", "1.4.0");
    EXPECT_EQ(later->pendingCount(), 0u);
    EXPECT_FALSE(later->flushScheduled());
}

TEST_F(TelemetryTest, TheQueueIsBoundedOldestFirstAndOneBatchIsInFlightAtATime) {
    auto telemetry = make({.batchSize = 100, .flushDelaySeconds = 60, .queueLimit = 5});
    for (int i = 0; i < 8; ++i) telemetry->enqueue("e" + std::to_string(i), std::nullopt);
    EXPECT_EQ(telemetry->pendingCount(), 5u);
    EXPECT_EQ(telemetry->droppedCount(), 3u);
    telemetry->flushLocked();
    ASSERT_TRUE(waitUntil([&] { return server.requestCount() == 1; }));
    EXPECT_EQ(names(bodies()[0]), (std::vector<std::string>{"e3", "e4", "e5", "e6", "e7"}));

    // While a slow send is in flight, events wait (bounded) and go out after it. The send is slow
    // enough to be still in flight after the looks below on a busy machine.
    server.answer("POST", "/slow", {.status = 204, .delay = 3s});
    uuids = {kSession};
    auto slow = make({.batchSize = 2, .flushDelaySeconds = 60, .queueLimit = 3}, server.url("/slow"));
    slow->enqueue("a", std::nullopt);
    slow->enqueue("b", std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return server.requestCount() == 2; }));
    for (const char* name : {"c", "d", "e", "f"}) slow->enqueue(name, std::nullopt);
    testsupport::runEventsFor(50ms);
    EXPECT_TRUE(slow->sending());
    EXPECT_EQ(slow->pendingCount(), 3u);
    EXPECT_EQ(server.requestCount(), 2u);
    ASSERT_TRUE(waitUntil([&] { return server.requestCount() == 3; }));
    EXPECT_EQ(names(bodies()[2]), (std::vector<std::string>{"d", "e", "f"}));
}

TEST_F(TelemetryTest, ANonFiniteNumberIsSentAsNullWithTheRestOfTheBatch) {
    auto telemetry = make();
    telemetry->enqueue("a", Telemetry::Properties{{"ratio", std::nan("")}, {"n", 1}});
    telemetry->enqueue("b", Telemetry::Properties{{"speed", std::numeric_limits<double>::infinity()}});
    telemetry->flushLocked();
    ASSERT_TRUE(waitUntil([&] { return server.requestCount() == 1; }));
    const std::string body = bodies()[0];
    EXPECT_NE(body.find(R"("properties":{"n":1,"ratio":null})"), std::string::npos) << body;
    EXPECT_NE(body.find(R"("properties":{"speed":null})"), std::string::npos) << body;
}

TEST_F(TelemetryTest, AFailedSendIsDroppedAndNeverRetried) {
    server.answer("POST", "/failing", {.status = 500, .body = "down"});
    int gonePort = 0;
    {
        TestHttpServer gone;
        gonePort = gone.port();
    }
    for (const std::string& endpoint :
         {server.url("/failing"), "http://127.0.0.1:" + std::to_string(gonePort) + "/c"}) {
        uuids = {kSession, kInstall};
        auto telemetry = make({.flushDelaySeconds = 0.05}, endpoint);
        const auto before = server.requestCount();
        telemetry->enqueue("lost", std::nullopt);
        bool finished = false;
        ASSERT_TRUE(waitUntil([&] {
            if (!telemetry->sending() && telemetry->pendingCount() == 0 && !telemetry->flushScheduled())
                finished = true;
            return finished;
        }));
        testsupport::runEventsFor(300ms);  // several flush delays: nothing comes back
        EXPECT_EQ(telemetry->pendingCount(), 0u);
        EXPECT_FALSE(telemetry->flushScheduled());
        EXPECT_EQ(server.requestCount() - before, endpoint == server.url("/failing") ? 1u : 0u);
    }
}

TEST_F(TelemetryTest, TrackFromAnyThreadQueuesOnTheMainThread) {
    auto telemetry = make({.batchSize = 1000, .flushDelaySeconds = 60});
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&telemetry, t] {
            for (int i = 0; i < 25; ++i) telemetry->handOff("t" + std::to_string(t), Telemetry::Properties{{"i", i}});
        });
    }
    for (auto& thread : threads) thread.join();
    ASSERT_TRUE(waitUntil([&] { return telemetry->pendingCount() == 100; }));
    EXPECT_EQ(clock.threads(), (std::set<std::thread::id>{std::this_thread::get_id()}));
    telemetry->flushLocked();
    ASSERT_TRUE(waitUntil([&] { return server.requestCount() == 1; }));
    EXPECT_EQ(names(bodies()[0]).size(), 100u);
}

TEST_F(TelemetryTest, OptingOutForgetsTheQueueAndRenewsTheInstallId) {
    prefs->set(Telemetry::anonymousIdKey, "not a uuid");
    auto telemetry = make();
    // A stored id that is not a UUID is replaced and written back.
    EXPECT_EQ(telemetry->anonymousId().toString(), kInstall);
    EXPECT_EQ(prefs->string(Telemetry::anonymousIdKey), kInstall);
    telemetry->enqueue("queued", std::nullopt);
    telemetry->forgetLocally();
    EXPECT_EQ(telemetry->pendingCount(), 0u);
    EXPECT_FALSE(telemetry->flushScheduled());
    EXPECT_EQ(prefs->string(Telemetry::anonymousIdKey), kRenewed);
    EXPECT_EQ(telemetry->sessionId().toString(), kSession);  // the session id stays

    telemetry->enqueue("after", std::nullopt);
    telemetry->flushLocked();
    ASSERT_TRUE(waitUntil([&] { return server.requestCount() == 1; }));
    EXPECT_EQ(names(bodies()[0]), std::vector<std::string>{"after"});
    EXPECT_NE(bodies()[0].find(R"("anonymousId":"0e9f4c1a-3b2d-4e5f-8a7b-6c5d4e3f2a1b")"), std::string::npos);

    // A valid stored id is kept by the next instance, with a session id of its own.
    uuids = {"11111111-2222-4333-8444-555555555555"};
    auto next = make();
    EXPECT_EQ(next->anonymousId().toString(), kRenewed);
    EXPECT_NE(next->sessionId(), telemetry->sessionId());
}

// The process-wide calls run in a child with its own configuration folder and environment.
TEST(TelemetrySharedChild, TracksThroughTheSharedInstance) {
    const char* configHome = std::getenv("TT_TELEMETRY_CHILD");
    if (configHome == nullptr) GTEST_SKIP() << "runs only as the child of another test";
    const auto prefsFile = std::filesystem::path(configHome) / "tinkertent" / "preferences.json";

    EXPECT_FALSE(Telemetry::isOptedIn());
    Telemetry::track("before_opt_in", {{"n", 1}});
    // Not opted in: no instance, so no install id and no preferences file.
    EXPECT_FALSE(Preferences::standard().contains(Telemetry::anonymousIdKey));
    ASSERT_TRUE(Preferences::standard().flush().ok());
    EXPECT_FALSE(std::filesystem::exists(prefsFile));

    Telemetry::setOptedIn(true);
    EXPECT_TRUE(Telemetry::isOptedIn());
    Telemetry::track("opted_in", {{"n", 2}});
    std::thread worker([] { Telemetry::track("from_a_worker", std::nullopt); });
    worker.join();
    ASSERT_TRUE(waitUntil([] { return Telemetry::shared().pendingCount() == 2; }));
    bool sent = false;
    Telemetry::flush([&] { sent = true; });
    ASSERT_TRUE(waitUntil([&] { return sent; }));
    ASSERT_TRUE(Preferences::standard().flush().ok());
}

TEST(TelemetryShared, OnlyOptedInEventsReachTheConfiguredEndpoint) {
    TestHttpServer server;
    testsupport::TempDir config;
    const pid_t pid =
        testsupport::spawnSelf("TelemetrySharedChild.*", {
                                                             "TT_TELEMETRY_CHILD=" + config.path().string(),
                                                             "XDG_CONFIG_HOME=" + config.path().string(),
                                                             "TINKERTENT_TELEMETRY_URL=" + server.url("/c"),
                                                         });
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    ASSERT_EQ(server.requestCount(), 1u);
    const std::string body = server.requests()[0].body;
    EXPECT_EQ(body.find("before_opt_in"), std::string::npos);
    EXPECT_NE(body.find(R"({"name":"opted_in","platform":"linux","version":"0.0.0",)"), std::string::npos) << body;
    EXPECT_NE(body.find(R"("name":"from_a_worker")"), std::string::npos) << body;
    Preferences stored(config.path() / "tinkertent" / "preferences.json");
    const auto install = Uuid::parse(stored.string(Telemetry::anonymousIdKey).value_or(""));
    ASSERT_TRUE(install.has_value());
    EXPECT_EQ(stored.string(Telemetry::anonymousIdKey), install->toString());  // stored upper case
    EXPECT_NE(body.find("\"anonymousId\":\"" + install->toLowerString() + "\""), std::string::npos);
}

}  // namespace
}  // namespace tinkertent
