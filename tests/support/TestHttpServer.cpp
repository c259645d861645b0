#include "support/TestHttpServer.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <csignal>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <variant>

namespace tinkertent::testsupport {
namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

}  // namespace

std::optional<std::string> ReceivedRequest::header(std::string_view name) const {
    const std::string wanted = lower(name);
    for (const auto& [n, v] : headers) {
        if (lower(n) == wanted) return v;
    }
    return std::nullopt;
}

struct TestHttpServer::Impl {
    using Route = std::variant<Reply, Stream>;

    std::string host;
    int port = 0;
    httplib::Server server;
    std::thread thread;

    mutable std::mutex mutex;
    std::condition_variable stopping;
    bool stopped = false;
    std::map<std::pair<std::string, std::string>, Route> routes;
    std::vector<ReceivedRequest> received;
    std::atomic<std::size_t> abandoned{0};

    // Waits `d` unless the server stops first; false when it stopped.
    bool pause(std::chrono::milliseconds d) {
        std::unique_lock lock(mutex);
        return !stopping.wait_for(lock, d, [this] { return stopped; });
    }

    void handle(const httplib::Request& request, httplib::Response& response) {
        ReceivedRequest record{.method = request.method,
                               .path = request.path,
                               .target = request.target,
                               .headers = {},
                               .body = request.body};
        for (const auto& [name, value] : request.headers) {
            // The server library adds these itself; they were not sent.
            if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT")
                continue;
            record.headers.emplace_back(name, value);
        }
        std::optional<Route> route;
        {
            std::lock_guard lock(mutex);
            received.push_back(std::move(record));
            if (auto it = routes.find({request.method, request.path}); it != routes.end()) route = it->second;
        }
        if (!route) {
            response.status = 404;
            response.set_content("no route", "text/plain");
            return;
        }
        if (auto* reply = std::get_if<Reply>(&*route)) {
            if (reply->delay.count() > 0 && !pause(reply->delay)) return;
            response.status = reply->status;
            for (const auto& [name, value] : reply->headers) response.set_header(name, value);
            response.set_content(reply->body, reply->contentType);
            return;
        }
        const Stream s = std::get<Stream>(*route);
        response.status = s.status;
        auto provide = [this, s](httplib::DataSink& sink) {
            auto writePiece = [&](const std::string& piece) {
                if (s.gap.count() > 0 && !pause(s.gap)) return false;
                if (!sink.is_writable() || !sink.write(piece.data(), piece.size())) {
                    ++abandoned;
                    return false;
                }
                return true;
            };
            for (const auto& piece : s.pieces) {
                if (!writePiece(piece)) return false;
            }
            if (s.repeatUntilClosed && !s.pieces.empty()) {
                while (writePiece(s.pieces.back())) {}
                return false;
            }
            if (s.cutAfterPieces) return false;  // the library drops the connection
            sink.done();
            return true;
        };
        if (s.cutAfterPieces) {
            // A length the pieces fall short of: the client knows for certain the answer was cut.
            std::size_t length = 1;
            for (const auto& piece : s.pieces) length += piece.size();
            response.set_content_provider(
                length, s.contentType,
                [provide](std::size_t, std::size_t, httplib::DataSink& sink) { return provide(sink); });
        } else {
            response.set_chunked_content_provider(
                s.contentType, [provide](std::size_t, httplib::DataSink& sink) { return provide(sink); });
        }
    }
};

TestHttpServer::TestHttpServer(std::string host) : impl_(std::make_unique<Impl>()) {
    // A client that leaves mid-answer must not kill the test program.
    std::signal(SIGPIPE, SIG_IGN);
    impl_->host = std::move(host);
    auto& server = impl_->server;
    // One request per connection, and short waits for a silent client, so stopping is quick.
    server.set_keep_alive_max_count(1);
    server.set_read_timeout(std::chrono::seconds(2));
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { impl_->handle(req, res); };
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Put(".*", handler);
    server.Patch(".*", handler);
    server.Delete(".*", handler);
    server.Options(".*", handler);
    impl_->port = server.bind_to_any_port(impl_->host);
    if (impl_->port <= 0) throw std::runtime_error("test server: cannot listen on " + impl_->host);
    impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
    // A stop before the listening loop starts would be lost: wait until it runs.
    while (!impl_->server.is_running()) std::this_thread::yield();
}

TestHttpServer::~TestHttpServer() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopped = true;
    }
    impl_->stopping.notify_all();
    impl_->server.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

const std::string& TestHttpServer::host() const { return impl_->host; }
int TestHttpServer::port() const { return impl_->port; }

std::string TestHttpServer::url(std::string_view pathAndQuery) const {
    return "http://" + impl_->host + ":" + std::to_string(impl_->port) + std::string(pathAndQuery);
}

void TestHttpServer::answer(std::string method, std::string path, Reply reply) {
    std::lock_guard lock(impl_->mutex);
    impl_->routes.insert_or_assign({std::move(method), std::move(path)}, std::move(reply));
}

void TestHttpServer::stream(std::string method, std::string path, Stream stream) {
    std::lock_guard lock(impl_->mutex);
    impl_->routes.insert_or_assign({std::move(method), std::move(path)}, std::move(stream));
}

void TestHttpServer::redirect(std::string method, std::string path, std::string location, int status) {
    answer(std::move(method), std::move(path),
           Reply{.status = status, .body = "moved", .headers = {{"Location", std::move(location)}}});
}

void TestHttpServer::answerHtml(std::string method, std::string path, int status) {
    answer(
        std::move(method), std::move(path),
        Reply{.status = status,
              .body =
                  "<!DOCTYPE html><html><head><title>Sign in</title></head><body><p>Please sign in.</p></body></html>",
              .contentType = "text/html; charset=utf-8"});
}

void TestHttpServer::answerLarge(std::string method, std::string path, std::size_t bytes) {
    answer(std::move(method), std::move(path), Reply{.status = 200, .body = std::string(bytes, 'x')});
}

std::vector<ReceivedRequest> TestHttpServer::requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->received;
}

std::size_t TestHttpServer::requestCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->received.size();
}

std::size_t TestHttpServer::abandonedStreams() const { return impl_->abandoned.load(); }

}  // namespace tinkertent::testsupport
