#pragma once
// One HTTP request as callers give it to `HttpClient`: method, address, headers, body and the
// limits that hold for its reply.

#include <chrono>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace tinkertent {

// Header lines in order; names compare without regard to case.
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpLimits {
    static constexpr std::size_t defaultMaxBodyBytes = 4 * 1024 * 1024;

    // The reply body (a streamed reply: all of it) may not exceed this many bytes.
    std::size_t maxBodyBytes = defaultMaxBodyBytes;
    // The whole exchange, from the first byte sent to the last received; zero means no limit.
    std::chrono::milliseconds timeout{30000};
    // A redirect to the same scheme, host and port is followed (at most 5 in a row); any other
    // redirect, and every redirect when this is off, ends the request with an error.
    bool followSameHostRedirects = false;
};

struct HttpRequest {
    std::string method = "GET";
    std::string url{};
    HttpHeaders headers{};
    std::string body{};
    HttpLimits limits{};
};

}  // namespace tinkertent
