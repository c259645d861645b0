#include <gtest/gtest.h>

#include <qcoro/qcorotask.h>

#include <QHostAddress>
#include <QNetworkInterface>
#include <QtGlobal>

#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Text.h"
#include "platform/net/HttpClient.h"
#include "support/AwaitTask.h"
#include "support/TestHttpServer.h"
#include "support/Wait.h"

namespace tinkertent {
namespace {

using namespace std::chrono_literals;
using testsupport::TestHttpServer;
using Kind = HttpError::Kind;

class HttpClientTest : public ::testing::Test {
protected:
    HttpResult send(HttpRequest request, HttpCancellation cancellation = {}) {
        return testsupport::awaitTask(client.send(std::move(request), std::move(cancellation)));
    }
    HttpResult stream(HttpRequest request, HttpStreamHandler handler, HttpCancellation cancellation = {}) {
        return testsupport::awaitTask(client.stream(std::move(request), std::move(handler), std::move(cancellation)));
    }

    HttpClient client;
    TestHttpServer server;
};

// An IPv4 address of this machine that is not loopback, if it has one.
std::optional<std::string> nonLoopbackAddress() {
    for (const QHostAddress& a : QNetworkInterface::allAddresses()) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) return a.toString().toStdString();
    }
    return std::nullopt;
}

TEST(HttpAddressRules, HttpsEverywhereAndPlainHttpOnlyToLoopback) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://updates.example.org/feed.json", true},
        {"http://127.0.0.1:8080/v1/chat/completions", true},
        {"http://127.4.5.6/", true},
        {"http://localhost:11434/", true},
        {"http://LOCALHOST/", true},
        {"http://[::1]:9000/", true},
        {"http://example.org/", false},
        {"http://192.0.2.2:8080/", false},
        {"http://127.0.0.1.example.org/", false},
        {"http://localhost.example.org/", false},
        {"http://[::2]/", false},
        {"ftp://127.0.0.1/", false},
        {"file:///etc/passwd", false},
        {"127.0.0.1:8080", false},
        {"", false},
        {"not a url", false},
    };
    for (const auto& c : cases) {
        const auto refusal = HttpClient::refusalFor(c.url);
        EXPECT_EQ(!refusal.has_value(), c.allowed) << c.url;
        if (refusal) {
            EXPECT_EQ(refusal->kind, Kind::refused) << c.url;
        }
    }
    // The message says why, and names the host but never the path or query.
    const auto refusal = HttpClient::refusalFor("http://example.org/x?key=s3cret");
    ASSERT_TRUE(refusal);
    EXPECT_NE(refusal->message.find("https"), std::string::npos);
    EXPECT_NE(refusal->message.find("example.org"), std::string::npos);
    EXPECT_EQ(refusal->message.find("s3cret"), std::string::npos);
}

TEST_F(HttpClientTest, SendsMethodHeadersAndBodyAndReturnsTheAnswer) {
    server.answer("POST", "/v1/items",
                  {.status = 201,
                   .body = R"({"ok":true})",
                   .contentType = "application/json",
                   .headers = {{"X-Request-Id", "abc"}, {"Set-Cookie", "session=1"}}});
    const HttpRequest request{.method = "POST",
                              .url = server.url("/v1/items?page=2"),
                              .headers = {{"Content-Type", "application/json"}, {"Authorization", "Bearer tok"}},
                              .body = R"({"name":"Pip"})"};
    const auto result = send(request);
    ASSERT_TRUE(result.ok()) << result.error().message;
    EXPECT_EQ(result->status, 201);
    EXPECT_EQ(result->body, R"({"ok":true})");
    EXPECT_EQ(result->header("x-request-id"), "abc");

    // A second request: the cookie the server set is not sent back.
    ASSERT_TRUE(send(request).ok());
    const auto received = server.requests();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].path, "/v1/items");
    EXPECT_EQ(received[0].target, "/v1/items?page=2");
    EXPECT_EQ(received[0].body, R"({"name":"Pip"})");
    EXPECT_EQ(received[0].header("content-type"), "application/json");
    EXPECT_EQ(received[0].header("Authorization"), "Bearer tok");
    EXPECT_FALSE(received[1].header("Cookie").has_value());
}

TEST_F(HttpClientTest, PlainHttpToARemoteHostIsRefusedBeforeAnythingIsSent) {
    const auto address = nonLoopbackAddress();
    if (!address) GTEST_SKIP() << "this machine has no non-loopback address";
    // This server answers on every address, the remote-looking one included.
    TestHttpServer everywhere("0.0.0.0");
    everywhere.answer("GET", "/feed", {.body = "answered"});
    const std::string remote = "http://" + *address + ":" + std::to_string(everywhere.port()) + "/feed";

    const auto result = send({.url = remote});
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, Kind::refused);
    EXPECT_NE(result.error().message.find("https"), std::string::npos);
    // The same server on loopback does answer, and it never saw the refused request.
    ASSERT_TRUE(send({.url = "http://127.0.0.1:" + std::to_string(everywhere.port()) + "/feed"}).ok());
    EXPECT_EQ(everywhere.requestCount(), 1u);
}

TEST_F(HttpClientTest, RedirectsAreErrorsExceptToTheSameHostWhenAllowed) {
    TestHttpServer otherHost("127.0.0.2");
    otherHost.answer("GET", "/landing", {.body = "other host"});
    server.redirect("GET", "/elsewhere", otherHost.url("/landing"));
    server.redirect("GET", "/otherport", "http://127.0.0.1:" + std::to_string(otherHost.port()) + "/landing", 307);
    server.redirect("GET", "/moved", "/final", 301);
    server.answer("GET", "/final", {.body = "final"});
    const HttpLimits follow{.followSameHostRedirects = true};

    // Another host, or another port: refused even when redirects are allowed, and never asked.
    for (const char* path : {"/elsewhere", "/otherport"}) {
        const auto result = send({.url = server.url(path), .limits = follow});
        ASSERT_FALSE(result.ok()) << path;
        EXPECT_EQ(result.error().kind, Kind::refused) << path;
    }
    EXPECT_EQ(otherHost.requestCount(), 0u);

    // The same host: followed when allowed, a status error when not.
    const auto followed = send({.url = server.url("/moved"), .limits = follow});
    ASSERT_TRUE(followed.ok()) << followed.error().message;
    EXPECT_EQ(followed->body, "final");
    const auto notFollowed = send({.url = server.url("/moved")});
    ASSERT_FALSE(notFollowed.ok());
    EXPECT_EQ(notFollowed.error().kind, Kind::status);
    EXPECT_EQ(notFollowed.error().status, 301);
}

TEST_F(HttpClientTest, AnEndlessSameHostRedirectLoopEnds) {
    server.redirect("GET", "/loop", "/loop");
    const auto result = send({.url = server.url("/loop"), .limits = {.followSameHostRedirects = true}});
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, Kind::transport);
    EXPECT_EQ(server.requestCount(), 6u);  // the first request and five redirects
}

TEST_F(HttpClientTest, AStatusErrorCarriesAShortExcerptWithoutTheCredentials) {
    const std::string token = "sk-live-0123456789abcdef";
    server.answer(
        "GET", "/denied",
        {.status = 401, .body = "token " + token + " is not valid\nfor Bearer " + token + std::string(500, '.')});
    server.answerHtml("GET", "/portal", 503);

    const auto denied = send({.url = server.url("/denied"), .headers = {{"Authorization", "Bearer " + token}}});
    ASSERT_FALSE(denied.ok());
    const HttpError& e = denied.error();
    EXPECT_EQ(e.kind, Kind::status);
    EXPECT_EQ(e.status, 401);
    EXPECT_EQ(e.bodyExcerpt.find(token), std::string::npos);
    EXPECT_EQ(e.message.find(token), std::string::npos);
    EXPECT_EQ(e.bodyExcerpt.rfind("token [redacted] is not valid for [redacted]", 0), 0u) << e.bodyExcerpt;
    EXPECT_LE(e.bodyExcerpt.size(), 210u);

    const auto portal = send({.url = server.url("/portal")});
    ASSERT_FALSE(portal.ok());
    EXPECT_EQ(portal.error().status, 503);
    EXPECT_EQ(portal.error().bodyExcerpt.rfind("<!DOCTYPE html>", 0), 0u);
}

TEST_F(HttpClientTest, ARefusedAnswerKeepsItsWholeBodyWithTheTokenBlankedOutOnceDecoded) {
    const std::string token = "tT0ken-7f3a9c";
    // The token spelled with a JSON escape, past the excerpt's first 200 characters.
    const std::string body = R"({"detail":")" + std::string(300, '.') +
                             R"(","error":"auth_invalid \u0074T0ken-7f3a9c",)"
                             R"("retryAfter":30})";
    server.answer("GET", "/echo", {.status = 403, .body = body, .contentType = "application/json"});
    server.answer("GET", "/noisy",
                  {.status = 500, .body = "oops\x1b[2J\xe2\x80\xaegnp.exe\r\nnext", .contentType = "text/plain"});

    const auto echoed = send({.url = server.url("/echo"), .headers = {{"Authorization", "Bearer " + token}}});
    ASSERT_FALSE(echoed.ok());
    const HttpError& e = echoed.error();
    const auto decoded = nlohmann::json::parse(e.body);
    EXPECT_EQ(decoded["error"], "auth_invalid [redacted]");
    EXPECT_EQ(decoded["retryAfter"], 30);  // the whole body, not its start
    EXPECT_EQ(decoded["detail"], std::string(300, '.'));
    for (const std::string& text : {e.body, e.bodyExcerpt, e.message}) {
        EXPECT_EQ(text.find("T0ken-7f3a9c"), std::string::npos) << text;
    }
    EXPECT_EQ(text::characterCount(e.bodyExcerpt), 200u);

    // The excerpt is one clean line; the body is kept as it came.
    const auto noisy = send({.url = server.url("/noisy")});
    ASSERT_FALSE(noisy.ok());
    EXPECT_EQ(noisy.error().bodyExcerpt, "oops[2Jgnp.exe next");
    EXPECT_EQ(noisy.error().body, "oops\x1b[2J\xe2\x80\xaegnp.exe\r\nnext");
}

TEST_F(HttpClientTest, EveryAnsweredStatusIsAStatusErrorWithItsBody) {
    // Qt files some answers under its protocol errors (400 among them); the server still answered.
    for (const int status : {400, 404, 405, 409, 413, 422, 429, 500, 501, 502}) {
        server.answer("POST", "/answer",
                      {.status = status, .body = R"({"error":"nope"})", .contentType = "application/json"});
        const auto r = send({.method = "POST", .url = server.url("/answer"), .body = "{}"});
        ASSERT_FALSE(r.ok()) << status;
        EXPECT_EQ(r.error().kind, Kind::status) << status;
        EXPECT_EQ(r.error().status, status);
        EXPECT_EQ(r.error().bodyExcerpt, R"({"error":"nope"})") << status;
        EXPECT_EQ(r.error().body, R"({"error":"nope"})") << status;
    }
}

TEST_F(HttpClientTest, ABodyPastTheCapEndsTheRequest) {
    server.answerLarge("GET", "/big", 64 * 1024);
    server.stream("GET", "/endless",
                  {.pieces = {std::string(1024, 'y') + "\n"}, .gap = 1ms, .repeatUntilClosed = true});
    const HttpLimits small{.maxBodyBytes = 16 * 1024};

    const auto big = send({.url = server.url("/big"), .limits = small});
    ASSERT_FALSE(big.ok());
    EXPECT_EQ(big.error().kind, Kind::tooLarge);
    EXPECT_TRUE(send({.url = server.url("/big")}).ok());  // the default cap is larger

    // A chunked stream announces no length: it is cut when the bytes pass the cap.
    std::size_t lines = 0;
    const auto endless =
        stream({.url = server.url("/endless"), .limits = small}, {.onLine = [&](std::string_view) { ++lines; }});
    ASSERT_FALSE(endless.ok());
    EXPECT_EQ(endless.error().kind, Kind::tooLarge);
    EXPECT_LE(lines, 16u);
    EXPECT_TRUE(testsupport::waitUntil([&] { return server.abandonedStreams() == 1; }));
}

TEST_F(HttpClientTest, ASlowAnswerEndsAtTheTimeLimit) {
    server.answer("GET", "/slow", {.body = "late", .delay = 20s});
    const auto start = std::chrono::steady_clock::now();
    const auto result = send({.url = server.url("/slow"), .limits = {.timeout = 300ms}});
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, Kind::timeout);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
}

// The toolkit's warnings while it lives: a cancelled request should leave none behind.
class ToolkitWarnings {
public:
    ToolkitWarnings() {
        lines().clear();
        previous_ = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
            if (type == QtDebugMsg || type == QtInfoMsg) return;
            const std::lock_guard<std::mutex> hold(mutex());
            lines().push_back(message.toStdString());
        });
    }
    ~ToolkitWarnings() { qInstallMessageHandler(previous_); }
    static std::vector<std::string> seen() {
        const std::lock_guard<std::mutex> hold(mutex());
        return lines();
    }

private:
    // The toolkit may warn from its own threads.
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static std::vector<std::string>& lines() {
        static std::vector<std::string> kept;
        return kept;
    }
    QtMessageHandler previous_ = nullptr;
};

TEST_F(HttpClientTest, CancellingAbortsTheTransfer) {
    ToolkitWarnings warnings;
    server.stream("GET", "/chat",
                  {.pieces = {"data: a\n\n", "data: b\n\n", "data: c\n\n"}, .gap = 10ms, .repeatUntilClosed = true});
    HttpCancellation cancellation;
    std::vector<std::string> seen;
    const auto result = stream({.url = server.url("/chat")},
                               {.onEvent =
                                    [&](const ServerSentEvent& e) {
                                        seen.push_back(e.data);
                                        if (seen.size() == 3) cancellation.cancel();
                                    }},
                               cancellation);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, Kind::cancelled);
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c"}));  // nothing after the cancel
    // The server sees the connection go away.
    EXPECT_TRUE(testsupport::waitUntil([&] { return server.abandonedStreams() == 1; }));

    // Cancelled before it starts: never sent.
    HttpCancellation early;
    early.cancel();
    const auto none = send({.url = server.url("/chat")}, early);
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error().kind, Kind::cancelled);
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(ToolkitWarnings::seen(), std::vector<std::string>{});
}

TEST_F(HttpClientTest, CancellingFromAnotherThreadAbortsToo) {
    ToolkitWarnings warnings;
    server.answer("GET", "/slow", {.body = "late", .delay = 20s});
    HttpCancellation cancellation;
    std::thread canceller([&] {
        while (server.requestCount() == 0) std::this_thread::yield();
        cancellation.cancel();
    });
    const auto result = send({.url = server.url("/slow")}, cancellation);
    canceller.join();
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, Kind::cancelled);
    EXPECT_EQ(ToolkitWarnings::seen(), std::vector<std::string>{});
}

TEST_F(HttpClientTest, StreamsLinesAndEventsOfASuccessfulAnswerOnly) {
    server.stream("POST", "/v1/chat/completions",
                  {.pieces = {"data: {\"delta\":\"Hel\"}\n", "\ndata: {\"delta\":\"lo\"}\n\nda", "ta: [DONE]\n\n"}});
    server.stream("GET", "/lines", {.pieces = {"one\ntw", "o\r\nthree"}, .contentType = "text/plain"});
    server.stream("POST", "/v1/broken", {.pieces = {"data: x\n\n"}, .status = 500});
    server.stream("GET", "/cut", {.pieces = {"one\n"}, .cutAfterPieces = true});

    std::vector<std::string> events;
    const auto chat = stream({.method = "POST", .url = server.url("/v1/chat/completions"), .body = "{}"},
                             {.onEvent = [&](const ServerSentEvent& e) { events.push_back(e.data); }});
    ASSERT_TRUE(chat.ok()) << chat.error().message;
    EXPECT_EQ(chat->status, 200);
    EXPECT_TRUE(chat->body.empty());
    EXPECT_EQ(events, (std::vector<std::string>{R"({"delta":"Hel"})", R"({"delta":"lo"})", "[DONE]"}));

    std::vector<std::string> lines;
    ASSERT_TRUE(
        stream({.url = server.url("/lines")}, {.onLine = [&](std::string_view l) { lines.emplace_back(l); }}).ok());
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three"}));

    // A failing status goes to the error, not to the handler.
    bool called = false;
    const auto broken = stream({.method = "POST", .url = server.url("/v1/broken")},
                               {.onLine = [&](std::string_view) { called = true; }});
    ASSERT_FALSE(broken.ok());
    EXPECT_EQ(broken.error().status, 500);
    EXPECT_EQ(broken.error().bodyExcerpt, "data: x  ");
    EXPECT_FALSE(called);

    // A connection that breaks mid-stream is a transport error, not a finished answer.
    const auto cut = stream({.url = server.url("/cut")}, {.onLine = [](std::string_view) {}});
    ASSERT_FALSE(cut.ok());
    EXPECT_EQ(cut.error().kind, Kind::transport);
}

TEST_F(HttpClientTest, NobodyListeningIsATransportError) {
    int port = 0;
    {
        TestHttpServer gone;
        port = gone.port();
    }
    const auto result = send({.url = "http://127.0.0.1:" + std::to_string(port) + "/"});
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, Kind::transport);
    EXPECT_NE(result.error().message.find("127.0.0.1"), std::string::npos);
}

TEST_F(HttpClientTest, AHeaderWithALineBreakIsRefused) {
    const auto result = send({.url = server.url("/"), .headers = {{"X-Name", "Pip\r\nX-Injected: 1"}}});
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, Kind::refused);
    EXPECT_EQ(server.requestCount(), 0u);
}

}  // namespace
}  // namespace tinkertent

namespace tinkertent {
namespace {

Task<> sendInto(HttpClient& client, HttpRequest request, std::optional<HttpResult>& out) {
    out.emplace(co_await client.send(std::move(request)));
}

TEST(HttpClientLifetime, DestroyingTheClientEndsItsRequests) {
    TestHttpServer server;
    server.answer("GET", "/slow", {.body = "late", .delay = 20s});
    auto client = std::make_unique<HttpClient>();
    std::optional<HttpResult> result;
    auto task = sendInto(*client, {.url = server.url("/slow")}, result);
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.requestCount() == 1; }));
    client.reset();
    ASSERT_TRUE(testsupport::waitUntil([&] { return result.has_value(); }));
    ASSERT_FALSE(result->ok());
    EXPECT_EQ(result->error().kind, HttpError::Kind::cancelled);
}

}  // namespace
}  // namespace tinkertent
