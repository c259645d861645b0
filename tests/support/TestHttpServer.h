#pragma once
// A real HTTP server on a loopback address for tests of every HTTP peer. It listens on a free port
// (port 0) and serves from its own background threads, so a test talks to it exactly as the
// program talks to a real server.
//
// What it can do, per method and path (the query is ignored when matching; the last setting wins):
// - `answer`: a status, body, content type and headers, optionally after a delay;
// - `stream`: a chunked body written piece by piece with a gap before each piece (server-sent
//   events, lines), optionally going on until the client goes away, or cut short of its length;
// - `redirect`: a 3xx with a Location (to the same server or another one);
// - `answerHtml`, `answerLarge`: an HTML page, or a body of a given size;
// - anything not set up answers 404.
// It records every request it received (method, path, headers, body) before answering.
//
// Use: `TestHttpServer server;` then `server.answer("POST", "/v1/x", {.status = 200, .body = "{}"})`,
// send to `server.url("/v1/x")`, and read `server.requests()`. Pass another loopback address
// ("127.0.0.2") to get a server on a different host. Destruction stops it, ending delays and
// streams at once. All members are safe to call from any thread.

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tinkertent::testsupport {

using TestHeaders = std::vector<std::pair<std::string, std::string>>;

struct ReceivedRequest {
    std::string method{};
    std::string path{};    // without the query
    std::string target{};  // as sent, query included
    TestHeaders headers{};
    std::string body{};

    // The first header of that name, compared without regard to case.
    std::optional<std::string> header(std::string_view name) const;
};

class TestHttpServer {
public:
    struct Reply {
        int status = 200;
        std::string body{};
        std::string contentType = "text/plain";
        TestHeaders headers{};
        std::chrono::milliseconds delay{0};  // before the answer is written
    };

    struct Stream {
        std::vector<std::string> pieces{};  // written as they stand, one chunk each
        std::chrono::milliseconds gap{0};   // before each piece
        std::string contentType = "text/event-stream";
        int status = 200;
        bool repeatUntilClosed = false;  // after the pieces, write the last one every gap until the client leaves
        bool cutAfterPieces = false;     // announce a longer body, then break the connection after the pieces
    };

    explicit TestHttpServer(std::string host = "127.0.0.1");
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    const std::string& host() const;
    int port() const;
    // "http://host:port" followed by the path (and query) given.
    std::string url(std::string_view pathAndQuery = "/") const;

    void answer(std::string method, std::string path, Reply reply);
    void stream(std::string method, std::string path, Stream stream);
    void redirect(std::string method, std::string path, std::string location, int status = 302);
    void answerHtml(std::string method, std::string path, int status = 200);
    void answerLarge(std::string method, std::string path, std::size_t bytes);

    std::vector<ReceivedRequest> requests() const;
    std::size_t requestCount() const;
    // Streams that stopped because the client went away before they ended.
    std::size_t abandonedStreams() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tinkertent::testsupport
