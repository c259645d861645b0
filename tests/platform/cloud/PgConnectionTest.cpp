#include <gtest/gtest.h>

#include <QTimer>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/cloud/PgConnection.h"
#include "support/PostgresTestServer.h"
#include "support/Wait.h"

namespace tinkertent {
namespace {

using testsupport::PostgresTestServer;
using testsupport::waitUntil;
using Outcome = Result<PgResult, PgError>;

class PgConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(PostgresTestServer::available()) << "run through tests/support/with-postgres.sh";
        database = PostgresTestServer::freshDatabase();
    }

    std::unique_ptr<PgConnection> connect(const std::string& password = PostgresTestServer::password,
                                          PgConnection::Timing timing = quickRelisten()) {
        auto settings = PgConnectionSettings::parse(PostgresTestServer::tcpSetting(database, password));
        EXPECT_TRUE(settings.ok());
        return std::make_unique<PgConnection>(std::move(settings.value()), timing);
    }
    static PgConnection::Timing quickRelisten() {
        PgConnection::Timing timing;
        timing.relistenFirstDelayMs = 50;
        timing.relistenMaxDelayMs = 200;
        return timing;
    }

    // Runs one statement and waits for its outcome.
    static Outcome run(PgConnection& c, const std::string& sql, PgConnection::Params params = {}) {
        std::optional<Outcome> out;
        c.query(sql, std::move(params), [&](Outcome r) { out = std::move(r); });
        EXPECT_TRUE(waitUntil([&] { return out.has_value(); }));
        return out ? std::move(*out) : Outcome(fail(PgError{.sqlState = {}, .message = "no answer"}));
    }

    testsupport::MainThreadLoop mainThread;  // logins finish off the main thread and come back to this loop
    std::string database;
};

TEST_F(PgConnectionTest, StatementsRunInOrderWithEveryValueAsAParameter) {
    auto c = connect();
    const std::string hostile = "x'); DROP TABLE t; --";
    std::vector<std::string> order;
    c->query("CREATE TABLE t (v text)", {}, [&](Outcome r) { order.push_back(r ? "create" : r.error().message); });
    c->query("INSERT INTO t VALUES ($1), ($2)", {hostile, std::nullopt},
             [&](Outcome r) { order.push_back(r ? "insert " + std::to_string(r->affectedRows) : r.error().message); });
    auto rows = run(*c, "SELECT v FROM t ORDER BY v NULLS LAST");
    EXPECT_EQ(order, (std::vector<std::string>{"create", "insert 2"}));
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows->rows.size(), 2u);
    EXPECT_EQ(rows->rows[0][0], hostile);
    EXPECT_EQ(rows->rows[1][0], std::nullopt);
}

TEST_F(PgConnectionTest, AHostNameIsLookedUpWithoutBlockingAndConnects) {
    std::string setting = PostgresTestServer::tcpSetting(database);
    setting.replace(setting.find("127.0.0.1"), 9, "localhost");
    auto settings = PgConnectionSettings::parse(setting);
    ASSERT_TRUE(settings.ok());
    PgConnection c(std::move(settings.value()));
    auto r = run(c, "SELECT inet_server_addr()::text");
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_EQ(r->rows[0][0], "127.0.0.1/32");
}

TEST_F(PgConnectionTest, AFailedStatementCarriesItsSqlStateAndTheConnectionGoesOn) {
    auto c = connect();
    auto failed = run(*c, "SELECT 1 / $1::int", {"0"});
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().sqlState, "22012");
    EXPECT_FALSE(failed.error().connectionLost);
    EXPECT_TRUE(run(*c, "SELECT 1").ok());
    EXPECT_EQ(c->generation(), 1u);
}

TEST_F(PgConnectionTest, AWrongPasswordIsAnAuthenticationFailureThatNeverShowsThePassword) {
    auto c = connect("wrong-Secret-99");
    auto r = run(*c, "SELECT 1");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().sqlState, "28P01");
    EXPECT_NE(r.error().message, "");
    EXPECT_EQ(r.error().message.find("wrong-Secret-99"), std::string::npos);
    EXPECT_EQ(c->settings().description.find("wrong-Secret-99"), std::string::npos);
}

TEST_F(PgConnectionTest, NotificationsArriveOnTheMainLoop) {
    auto c = connect();
    std::vector<std::pair<QString, QString>> seen;
    QObject::connect(c.get(), &PgConnection::notified,
                     [&](const QString& channel, const QString& payload) { seen.emplace_back(channel, payload); });
    ASSERT_TRUE(run(*c, "SELECT 1").ok());
    std::optional<Outcome> listened;
    c->listen("\"tt-channel\"", [&](Outcome r) { listened = std::move(r); });
    ASSERT_TRUE(waitUntil([&] { return listened.has_value(); }));
    ASSERT_TRUE(listened->ok());
    PostgresTestServer::execute("NOTIFY \"tt-channel\", 'hello'", database);
    ASSERT_TRUE(waitUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen[0].first, "tt-channel");
    EXPECT_EQ(seen[0].second, "hello");
}

TEST_F(PgConnectionTest, AServerStoppedUnderAStatementFailsItAndListeningResumesAfterRestart) {
    auto c = connect();
    int resubscribed = 0;
    QObject::connect(c.get(), &PgConnection::resubscribed, [&] { ++resubscribed; });
    std::optional<Outcome> listened;
    c->listen("\"tt-channel\"", [&](Outcome r) { listened = std::move(r); });
    ASSERT_TRUE(waitUntil([&] { return listened.has_value(); }));

    std::optional<Outcome> slow;
    c->query("SELECT pg_sleep(20)", {}, [&](Outcome r) { slow = std::move(r); });
    testsupport::runEventsFor(std::chrono::milliseconds(200));
    PostgresTestServer::stopImmediately();
    ASSERT_TRUE(waitUntil([&] { return slow.has_value(); }));
    ASSERT_FALSE(slow->ok());
    EXPECT_TRUE(slow->error().connectionLost);

    PostgresTestServer::start();
    ASSERT_TRUE(waitUntil([&] { return resubscribed == 1; }));
    std::vector<QString> seen;
    QObject::connect(c.get(), &PgConnection::notified,
                     [&](const QString& channel, const QString&) { seen.push_back(channel); });
    PostgresTestServer::execute("NOTIFY \"tt-channel\"", database);
    ASSERT_TRUE(waitUntil([&] { return !seen.empty(); }));
    EXPECT_TRUE(run(*c, "SELECT 1").ok());
}

TEST_F(PgConnectionTest, AServerThatStallsHoldsUpNeitherTheLoopNorTheConnectionsComeback) {
    PgConnection::Timing timing = quickRelisten();
    timing.connectTimeoutMs = 1500;
    timing.statementTimeoutMs = 1500;
    auto c = connect(PostgresTestServer::password, timing);
    int resubscribed = 0;
    QObject::connect(c.get(), &PgConnection::resubscribed, [&] { ++resubscribed; });
    std::optional<Outcome> listened;
    c->listen("\"tt-channel\"", [&](Outcome r) { listened = std::move(r); });
    ASSERT_TRUE(waitUntil([&] { return listened.has_value(); }));
    ASSERT_TRUE(listened->ok());

    struct Resume {
        ~Resume() { PostgresTestServer::resume(); }
    } resume;
    PostgresTestServer::stall();
    // A statement to the stalled server runs out of time, and so do the logins the connection
    // then tries by itself; the loop keeps turning all along.
    std::optional<Outcome> stalled;
    c->query("SELECT 1", {}, [&](Outcome r) { stalled = std::move(r); });
    QTimer tick;
    auto last = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration longest{};
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const auto now = std::chrono::steady_clock::now();
        longest = std::max(longest, now - last);
        last = now;
    });
    tick.start(5);
    const auto stalledAt = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitUntil(
        [&] { return stalled.has_value() && std::chrono::steady_clock::now() - stalledAt > std::chrono::seconds(5); }));
    tick.stop();
    ASSERT_FALSE(stalled->ok());
    EXPECT_TRUE(stalled->error().connectionLost);
    EXPECT_LT(longest, std::chrono::milliseconds(500)) << "the loop was held up";

    // The server goes on: the connection comes back and listens again.
    PostgresTestServer::resume();
    ASSERT_TRUE(waitUntil([&] { return resubscribed == 1; }));
    EXPECT_TRUE(run(*c, "SELECT 1").ok());
}

}  // namespace
}  // namespace tinkertent
