// The troupe server client against a stateful fake server on 127.0.0.1.
#include <gtest/gtest.h>

#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/foundation/JsonWriter.h"
#include "platform/foundation/Text.h"
#include "platform/net/HttpClient.h"
#include "support/AwaitTask.h"
#include "support/FakeTroupeServer.h"
#include "support/Wait.h"
#include "troupe/sync/TroupePostgresClient.h"

namespace tinkertent {
namespace {

using testsupport::awaitTask;
using testsupport::FakeTroupeServer;
using Client = TroupePostgresClient;
using Error = TroupePostgresError;
using nlohmann::json;

const Uuid kDeviceA = *Uuid::parse("AAAAAAAA-1111-4111-8111-AAAAAAAAAAAA");
const Uuid kDeviceB = *Uuid::parse("BBBBBBBB-2222-4222-8222-BBBBBBBBBBBB");
const Uuid kDeviceT = *Uuid::parse("CCCCCCCC-3333-4333-8333-CCCCCCCCCCCC");

std::vector<std::string> keysOf(const std::string& body) {
    std::vector<std::string> keys;
    const json parsed = json::parse(body);
    for (const auto& [k, v] : parsed.items()) keys.push_back(k);
    return keys;
}

template <class T>
Task<> noteWhenDone(Task<T> task, std::string name, std::vector<std::string>& finished) {
    auto r = co_await std::move(task);
    finished.push_back(r ? name : name + " failed");
}

class TroupePostgresClientTest : public ::testing::Test {
protected:
    Client client(std::optional<TroupePostgresCredentials> credentials = std::nullopt,
                  std::string phrase = FakeTroupeServer::deletePhrase) {
        return Client(TroupePostgresEndpoint::fromText(server.baseURL()).value(), std::move(credentials), &http,
                      std::move(phrase));
    }
    FakeTroupeServer::Request lastRequest() const {
        const auto all = server.requests();
        EXPECT_FALSE(all.empty());
        return all.empty() ? FakeTroupeServer::Request{} : all.back();
    }
    // A founded troupe: its first device's client.
    Client founded() {
        Client a = client();
        EXPECT_TRUE(awaitTask(a.bootstrapPair(kDeviceA, TroupeDeviceKind::linuxScript, "Desk")).ok());
        return a;
    }

    FakeTroupeServer server;
    HttpClient http;
};

TEST_F(TroupePostgresClientTest, WithoutCredentialsAuthorizedOperationsSendNothing) {
    Client c = client();
    EXPECT_EQ(awaitTask(c.createPairCode()).error(), Error::unauthenticated());
    EXPECT_EQ(awaitTask(c.listDevices()).error(), Error::unauthenticated());
    EXPECT_EQ(awaitTask(c.revokeDevice(kDeviceB)).error(), Error::unauthenticated());
    EXPECT_EQ(awaitTask(c.deleteCloudCopy()).error(), Error::unauthenticated());
    EXPECT_EQ(awaitTask(c.pull(std::nullopt)).error(), Error::unauthenticated());
    auto empty = awaitTask(c.push({}));
    ASSERT_TRUE(empty.ok());
    EXPECT_EQ(*empty, (Client::PushResponse{.ok = true, .accepted = 0, .duplicates = 0}));
    EXPECT_TRUE(server.requests().empty());

    // With no server set at all, nothing is sent anywhere.
    Client unset(std::nullopt, std::nullopt, &http, "x");
    EXPECT_EQ(awaitTask(unset.bootstrapPair(kDeviceA, TroupeDeviceKind::linuxScript, std::nullopt)).error().kind,
              Error::Kind::network);
}

TEST_F(TroupePostgresClientTest, BootstrapFoundsATroupeAndAnotherDeviceRedeemsItsCodeOnce) {
    Client a = client();
    auto boot = awaitTask(a.bootstrapPair(kDeviceA, TroupeDeviceKind::linuxScript, std::nullopt));
    ASSERT_TRUE(boot.ok());
    auto sent = lastRequest();
    EXPECT_EQ(sent.authorization, std::nullopt);
    EXPECT_EQ(keysOf(sent.body), (std::vector<std::string>{"initiatorDeviceId", "initiatorDeviceKind"}));
    EXPECT_EQ(json::parse(sent.body)["initiatorDeviceId"], "aaaaaaaa-1111-4111-8111-aaaaaaaaaaaa");
    EXPECT_EQ(a.credentials(), (TroupePostgresCredentials{boot->troupeId, boot->troupeToken}));

    auto fresh = awaitTask(a.createPairCode());
    ASSERT_TRUE(fresh.ok());
    EXPECT_EQ(lastRequest().authorization, "Bearer " + boot->troupeToken);
    EXPECT_EQ(lastRequest().body, "{}");

    Client b = client();
    auto redeemed = awaitTask(b.redeem(fresh->code, kDeviceB, TroupeDeviceKind::macNative, std::nullopt, std::nullopt));
    ASSERT_TRUE(redeemed.ok());
    sent = lastRequest();
    EXPECT_EQ(sent.authorization, std::nullopt);
    EXPECT_EQ(keysOf(sent.body), (std::vector<std::string>{"code", "deviceId", "deviceKind"}));
    EXPECT_EQ(b.credentials(), (TroupePostgresCredentials{boot->troupeId, *redeemed->troupeToken}));

    // Single use, and no credentials change on a failure.
    Client c = client();
    EXPECT_EQ(awaitTask(c.redeem(fresh->code, kDeviceT, TroupeDeviceKind::iPad, "Pad", std::nullopt)).error(),
              Error::server(409, "code_used"));
    EXPECT_EQ(c.credentials(), std::nullopt);

    // A code outlives its lifetime only on the server's clock.
    auto late = awaitTask(a.createPairCode());
    server.setNow(server.now() + FakeTroupeServer::codeLifetimeSeconds + 1);
    EXPECT_EQ(awaitTask(c.redeem(late->code, kDeviceT, TroupeDeviceKind::iPad, "Pad", std::nullopt)).error(),
              Error::server(410, "code_expired"));

    // Founding again with credentials sends none and takes the new troupe's.
    auto again = awaitTask(a.bootstrapPair(kDeviceA, TroupeDeviceKind::linuxScript, "Desk"));
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(lastRequest().authorization, std::nullopt);
    EXPECT_EQ(keysOf(lastRequest().body).size(), 3u);
    EXPECT_EQ(a.credentials()->troupeId, again->troupeId);
    EXPECT_NE(again->troupeId, boot->troupeId);
}

TEST_F(TroupePostgresClientTest, ACodeStatusAnswerNeverGivesItsTokenToTheClient) {
    Client a = founded();
    auto code = awaitTask(a.createPairCode());
    Client b = client();
    auto forTarget = awaitTask(b.redeem(code->code, kDeviceB, TroupeDeviceKind::iPhone, "Phone", kDeviceT));
    ASSERT_TRUE(forTarget.ok());
    EXPECT_EQ(forTarget->troupeToken, std::nullopt);
    EXPECT_EQ(forTarget->redeemedForDeviceId, kDeviceT);
    EXPECT_EQ(b.credentials(), std::nullopt);
    EXPECT_EQ(json::parse(lastRequest().body)["targetDeviceId"], "cccccccc-3333-4333-8333-cccccccccccc");

    Client t = client();
    auto status = awaitTask(t.pollCodeStatus(code->code));
    ASSERT_TRUE(status.ok());
    EXPECT_EQ(status->status, "redeemed");
    EXPECT_TRUE(status->troupeToken.has_value());
    EXPECT_EQ(t.credentials(), std::nullopt);
    EXPECT_EQ(lastRequest().authorization, std::nullopt);

    // A code holding a space travels percent-encoded within the one query value.
    EXPECT_EQ(awaitTask(t.pollCodeStatus("AB 12&x=1")).error(), Error::server(404, "code_not_found"));
    EXPECT_EQ(lastRequest().target, "/api/troupe/pair/code-status?code=AB%2012%26x%3D1");
}

TEST_F(TroupePostgresClientTest, DevicesAreListedAndRevokedAndTheTroupeDeletedOnlyWithItsPhrase) {
    Client a = founded();
    auto code = awaitTask(a.createPairCode());
    Client b = client();
    ASSERT_TRUE(
        awaitTask(b.redeem(code->code, kDeviceB, TroupeDeviceKind::macNative, std::nullopt, std::nullopt)).ok());

    auto list = awaitTask(a.listDevices());
    ASSERT_TRUE(list.ok());
    EXPECT_EQ(list->selfDeviceId, kDeviceA);
    ASSERT_EQ(list->devices.size(), 2u);
    for (const auto& row : list->devices) {
        EXPECT_EQ(row.isSelf, row.deviceId == kDeviceA);
        EXPECT_EQ(row.deviceName, row.deviceId == kDeviceA ? std::optional<std::string>("Desk") : std::nullopt);
    }

    ASSERT_TRUE(awaitTask(a.revokeDevice(kDeviceB)).ok());
    EXPECT_EQ(lastRequest().path, "/api/troupe/devices/bbbbbbbb-2222-4222-8222-bbbbbbbbbbbb/revoke");
    const auto bCredentials = b.credentials();
    EXPECT_EQ(awaitTask(b.listDevices()).error(), Error::unauthenticated());
    EXPECT_EQ(b.credentials(), bCredentials);  // a 401 leaves them

    Client wrongPhrase = client(a.credentials(), "remove-our-troop");
    EXPECT_EQ(awaitTask(wrongPhrase.deleteCloudCopy()).error(), Error::server(422, "confirmation_required"));
    EXPECT_TRUE(wrongPhrase.credentials().has_value());
    ASSERT_TRUE(awaitTask(a.deleteCloudCopy()).ok());
    EXPECT_EQ(json::parse(lastRequest().body), json({{"confirm", "delete-my-troupe"}}));
    EXPECT_EQ(a.credentials(), std::nullopt);
    EXPECT_EQ(awaitTask(wrongPhrase.listDevices()).error(), Error::unauthenticated());
}

TEST_F(TroupePostgresClientTest, PushSendsEnvelopesAndPullReadsThemBack) {
    Client a = founded();
    const Date ts = *parseISO8601("2025-01-31T12:00:00Z") + 0.75;
    const Uuid flea = *Uuid::parse("6F9619FF-8B86-D011-B42D-00C04FC964FF");
    const std::vector<TroupeEvent> events = {
        TroupeEvent{kDeviceT, TroupeEventKind::xpEarned, TroupePayload::xpEarned(flea, 7, TroupeXPSource::practice), ts,
                    kDeviceA, 1},
        TroupeEvent{kDeviceB, TroupeEventKind::deviceSessionStart,
                    TroupePayload::deviceSessionStart(TroupeDeviceKind::linuxScript, std::nullopt), ts + 60, kDeviceA,
                    1},
    };
    auto pushed = awaitTask(a.push(events));
    ASSERT_TRUE(pushed.ok());
    EXPECT_EQ(pushed->accepted, 2);
    const json body = json::parse(lastRequest().body);
    ASSERT_EQ(body["events"].size(), 2u);
    const json& first = body["events"][0];
    EXPECT_EQ(first["id"], "cccccccc-3333-4333-8333-cccccccccccc");
    EXPECT_EQ(first["deviceId"], "aaaaaaaa-1111-4111-8111-aaaaaaaaaaaa");
    EXPECT_EQ(first["ts"], "2025-01-31T12:00:00Z");
    EXPECT_EQ(first["kind"], "xp_earned");
    EXPECT_EQ(first["payload"]["kind"], first["kind"]);
    EXPECT_EQ(first["payload"]["body"], events[0].payload.toJson()["body"]);
    EXPECT_EQ(first["schemaVersion"], 1);
    EXPECT_FALSE(body["events"][1]["payload"]["body"].contains("deviceName"));  // absent stays absent

    auto again = awaitTask(a.push(events));
    EXPECT_EQ(again->duplicates, 2);

    auto all = awaitTask(a.pull(std::nullopt));
    EXPECT_EQ(lastRequest().target, "/api/troupe/pull?limit=100");
    ASSERT_TRUE(all.ok());
    ASSERT_EQ(all->events.size(), 2u);
    EXPECT_EQ(all->events[0].id, kDeviceT);
    EXPECT_EQ(all->events[0].payload.kind, "xp_earned");
    EXPECT_EQ(all->events[0].payload.body.json, *writeJson(events[0].payload.toJson()["body"]));
    EXPECT_EQ(all->events[0].ts, *parseISO8601("2025-01-31T12:00:00Z"));

    auto later = awaitTask(a.pull(*parseISO8601("2025-01-31T12:00:00Z"), 5));
    EXPECT_EQ(lastRequest().target, "/api/troupe/pull?limit=5&since=2025-01-31T12:00:00Z");
    ASSERT_TRUE(later.ok());
    ASSERT_EQ(later->events.size(), 1u);
    EXPECT_EQ(later->events[0].kind, "device_session_start");
}

struct AnswerCase {
    const char* what;
    FakeTroupeServer::Fault answer;
    std::optional<Error> error;  // none: decodes
};

TEST_F(TroupePostgresClientTest, EveryAnswerMapsToItsOutcome) {
    const std::string devices =
        R"({"ok":false,"troupeId":"AAAAAAAA-1111-4111-8111-AAAAAAAAAAAA","selfDeviceId":"aaaaaaaa-1111-4111-8111-aaaaaaaaaaaa","devices":[)"
        R"({"deviceId":"aaaaaaaa-1111-4111-8111-aaaaaaaaaaaa","deviceKind":"toaster","deviceName":null,)"
        R"("lastSeen":"2025-01-31T12:00:00+02:00","revoked":false,"createdAt":"2025-01-31T12:00:00Z","isSelf":true}]})";
    const std::string html = "<html><body>Bad gateway</body></html>";
    const std::string padding = R"({"detail":")" + std::string(300, '.') + R"(",)";  // the code comes late
    const auto withDate = [&](const std::string& date) {
        std::string s = devices;
        s.replace(s.find("\"2025-01-31T12:00:00Z\""), 22, date);
        return s;
    };
    const AnswerCase cases[] = {
        {"ok false with every key", {.status = 200, .body = devices}, std::nullopt},
        {"401 with an error body", {.status = 401, .body = R"({"error":"token_revoked"})"}, Error::unauthenticated()},
        {"429 with retryAfter", {.status = 429, .body = R"({"retryAfter":30})"}, Error::rateLimited(30)},
        {"429 empty", {.status = 429, .body = ""}, Error::rateLimited(60)},
        {"429 html", {.status = 429, .body = html, .contentType = "text/html"}, Error::rateLimited(60)},
        {"429 text", {.status = 429, .body = R"({"retryAfter":"30"})"}, Error::rateLimited(60)},
        {"429 fraction", {.status = 429, .body = R"({"retryAfter":2.5})"}, Error::rateLimited(60)},
        {"500 with a code", {.status = 500, .body = R"({"error":"db_failure"})"}, Error::server(500, "db_failure")},
        {"410 with a long body",
         {.status = 410, .body = padding + R"("error":"code_expired"})"},
         Error::server(410, "code_expired")},
        {"429 with a long body", {.status = 429, .body = padding + R"("retryAfter":30})"}, Error::rateLimited(30)},
        {"502 html", {.status = 502, .body = html, .contentType = "text/html"}, Error::server(502, "http_502")},
        {"422 with a number", {.status = 422, .body = R"({"error":5})"}, Error::server(422, "http_422")},
        {"200 missing a key", {.status = 200, .body = R"({"ok":true})"}, Error::decode("")},
        {"204 empty", {.status = 204, .body = ""}, Error::decode("")},
        {"date as seconds", {.status = 200, .body = withDate("760000000")}, Error::decode("")},
        {"date with a fraction", {.status = 200, .body = withDate("\"2025-01-31T12:00:00.5Z\"")}, Error::decode("")},
        {"redirect elsewhere",
         {.status = 302, .location = "http://127.0.0.2:9/api/troupe/devices"},
         Error::network("")},
    };
    Client a = founded();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.failNext("/api/troupe/devices", c.answer);
        auto r = awaitTask(a.listDevices());
        if (!c.error) {
            ASSERT_TRUE(r.ok()) << r.error().message;
            EXPECT_FALSE(r->ok);
            EXPECT_EQ(r->devices[0].deviceKind, "toaster");
            EXPECT_EQ(r->devices[0].deviceName, std::nullopt);
            EXPECT_EQ(r->devices[0].lastSeen, *parseISO8601("2025-01-31T10:00:00Z"));
            continue;
        }
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().kind, c.error->kind);
        if (c.error->kind == Error::Kind::network || c.error->kind == Error::Kind::decode) {
            EXPECT_NE(r.error().message, "");
        } else {
            EXPECT_EQ(r.error(), *c.error);
        }
    }
    EXPECT_TRUE(a.credentials().has_value());  // no failure touched them

    // A server that echoes the token never puts it into an error, however it spells it.
    const std::string token = a.credentials()->troupeToken;
    ASSERT_GT(token.size(), 1u);
    const std::string escaped = "\\u" + [&] {
        char hex[5];
        std::snprintf(hex, sizeof hex, "%04x", static_cast<unsigned char>(token[0]));
        return std::string(hex);
    }() + token.substr(1);
    const struct {
        const char* what;
        FakeTroupeServer::Fault answer;
    } echoes[] = {
        {"as it is", {.status = 500, .body = R"({"error":"bad )" + token + R"("})"}},
        {"escaped", {.status = 403, .body = R"({"error":"auth_invalid )" + escaped + R"("})"}},
        {"in a reply that does not decode", {.status = 200, .body = R"({"ok":true,"troupeId":")" + escaped + R"("})"}},
    };
    for (const auto& echo : echoes) {
        SCOPED_TRACE(echo.what);
        server.failNext("/api/troupe/devices", echo.answer);
        auto echoed = awaitTask(a.listDevices());
        ASSERT_FALSE(echoed.ok());
        EXPECT_EQ(echoed.error().message.find(token), std::string::npos) << echoed.error().message;
        EXPECT_NE(echoed.error().message.find("[redacted]"), std::string::npos) << echoed.error().message;
    }

    // A code that would steer the screen comes back as one clean line of bounded length.
    server.failNext(
        "/api/troupe/devices",
        {.status = 500, .body = R"({"error":"bad\u001b[2J\u202Ecode\u2028)" + std::string(5000, 'x') + R"("})"});
    auto hostile = awaitTask(a.listDevices());
    ASSERT_FALSE(hostile.ok());
    EXPECT_EQ(hostile.error().message.rfind("bad[2Jcode xx", 0), 0u) << hostile.error().message;
    EXPECT_EQ(text::characterCount(hostile.error().message), Client::maxErrorTextCharacters);
}

TEST_F(TroupePostgresClientTest, RequestsInFlightFinishInAnyOrder) {
    Client a = founded();
    server.failNext("/api/troupe/devices", {.delay = std::chrono::milliseconds(800), .thenServe = true});
    std::vector<std::string> finished;
    auto slow = noteWhenDone(a.listDevices(), "devices", finished);
    auto quick = noteWhenDone(a.createPairCode(), "code", finished);
    ASSERT_TRUE(testsupport::waitUntil([&] { return finished.size() == 2; }));
    EXPECT_EQ(finished, (std::vector<std::string>{"code", "devices"}));
}

TEST_F(TroupePostgresClientTest, PulledBodiesOfAnyShapeAndThePageRules) {
    Client a = founded();
    const auto page = [](const std::string& body, const std::string& tail) {
        return R"({"ok":true,"events":[{"id":"CCCCCCCC-3333-4333-8333-CCCCCCCCCCCC","kind":"later_kind",)"
               R"("payload":{"kind":"other","body":)" +
               body +
               R"(},"ts":"2025-01-31T12:00:00Z","deviceId":"aaaaaaaa-1111-4111-8111-aaaaaaaaaaaa",)"
               R"("schemaVersion":9}])" +
               tail + "}";
    };
    const std::pair<std::string, std::string> bodies[] = {
        {"\"text\"", "\"text\""},
        {"1", "1"},
        {"true", "true"},
        {"null", "null"},
        {"[1,2.5,\"x\"]", "[1,2.5,\"x\"]"},
        {"{\"b\":{\"c\":[]},\"a\":1}", "{\"a\":1,\"b\":{\"c\":[]}}"},
    };
    for (const auto& [body, written] : bodies) {
        SCOPED_TRACE(body);
        server.failNext("/api/troupe/pull", {.status = 200, .body = page(body, R"(,"hasMore":false)")});
        auto r = awaitTask(a.pull(std::nullopt));
        ASSERT_TRUE(r.ok()) << r.error().message;
        EXPECT_EQ(r->events[0].payload.body.json, written);
        EXPECT_EQ(r->events[0].schemaVersion, 9);
        EXPECT_EQ(r->cursor, std::nullopt);
    }
    server.failNext("/api/troupe/pull", {.status = 200, .body = page("{}", "")});  // no hasMore
    EXPECT_EQ(awaitTask(a.pull(std::nullopt)).error().kind, Error::Kind::decode);
    server.failNext("/api/troupe/pull", {.status = 200, .body = R"({"ok":true,"events":[],"hasMore":false})"});
    EXPECT_TRUE(awaitTask(a.pull(std::nullopt)).ok());

    // AnyJSON keeps each case.
    JsonParser parser;
    EXPECT_EQ(AnyJSON::fromJson(*parser.parse("1")), AnyJSON(1.0));
    EXPECT_EQ(AnyJSON::fromJson(*parser.parse("true")), AnyJSON(true));
    EXPECT_EQ(AnyJSON::fromJson(*parser.parse("null")), AnyJSON(nullptr));
}

TEST(TroupePostgresEndpoint, ABaseUrlIsHttpsOrLoopbackAndNothingMore) {
    EXPECT_EQ(TroupePostgresEndpoint::fromText("https://troupe.example.org/")->baseURL, "https://troupe.example.org");
    EXPECT_EQ(TroupePostgresEndpoint::fromText("http://127.0.0.1:8080")->baseURL, "http://127.0.0.1:8080");
    for (const char* bad : {"http://troupe.example.org", "ftp://troupe.example.org", "https://troupe.example.org/api",
                            "https://user:pw@troupe.example.org", "https://troupe.example.org?x=1", "troupe"}) {
        EXPECT_FALSE(TroupePostgresEndpoint::fromText(bad).ok()) << bad;
    }
    EXPECT_EQ(std::string(Client::defaultDeleteConfirmation).size(), 16u);
}

}  // namespace
}  // namespace tinkertent
