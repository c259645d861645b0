#pragma once
// The program's one HTTP client (a local model server, the update feed, the telemetry endpoint,
// the troupe server all go through it), so its rules hold everywhere:
// - https for every remote host; plain http only to loopback (127.0.0.0/8, ::1, "localhost").
//   Any other address is refused before a byte is sent, with an error that says why.
// - Redirects are never followed on their own: a 3xx reply is an error, except a redirect to the
//   same scheme, host and port when the request allows one. A redirect to another host is refused.
// - No cookies are sent or kept, nothing is cached.
// - The reply body is capped (`HttpLimits::maxBodyBytes`): a longer one ends the request with
//   `tooLarge` and the transfer is aborted. Each request has a time limit for the whole exchange.
// - A cancelled request really aborts its transfer.
// - A status outside 200-299 is an error carrying the body (to decode) and a short cleaned excerpt
//   of it (to show); no error, message, body or excerpt ever holds the request's Authorization
//   header or its token, not even once a JSON body's escapes are decoded.
//
// Streaming (`stream`): a 2xx reply body goes to the handler as it arrives, line by line and/or as
// server-sent events, under the same rules; the response then comes back with an empty body.
//
// Thread contract: one client is used from one thread, the one that runs the Qt event loop (the
// main thread). Only `HttpCancellation::cancel` may be called from anywhere.
//
// Requests are QCoro tasks: include <qcoro/qcorotask.h> where you `co_await` them.

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "HttpCancellation.h"
#include "HttpError.h"
#include "HttpRequest.h"
#include "HttpResponse.h"
#include "ServerSentEventParser.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/Task.h"

namespace tinkertent {

using HttpResult = Result<HttpResponse, HttpError>;

// What a streamed 2xx body is given to; either or both may be set.
struct HttpStreamHandler {
    std::function<void(std::string_view line)> onLine{};    // each line, without its ending
    std::function<void(const ServerSentEvent&)> onEvent{};  // each complete server-sent event
};

class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The process's client, created on first use (on the main thread).
    static HttpClient& shared();

    // Why the rules refuse a request to this address, or nullopt when they allow it.
    static std::optional<HttpError> refusalFor(std::string_view url);
    // True when the address's host is this computer (a loopback address or "localhost").
    static bool isOnThisComputer(std::string_view url);

    Task<HttpResult> send(HttpRequest request, HttpCancellation cancellation = {});
    Task<HttpResult> stream(HttpRequest request, HttpStreamHandler handler, HttpCancellation cancellation = {});

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tinkertent
