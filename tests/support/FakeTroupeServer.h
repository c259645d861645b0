#pragma once
// A stateful stand-in for the troupe server on 127.0.0.1, for tests of the troupe server client.
// It keeps troupes with their devices, bearer tokens, pairing codes and events, and answers the
// API under "/api/troupe/" the way the client expects a server to:
// - codes live `codeLifetimeSeconds` on the server's own clock (`setNow`), and redeem once;
// - a revoked device's token is refused (401), as is a missing or unknown token;
// - deleting needs the confirmation phrase (else 422 "confirmation_required");
// - pushes count new events and duplicates by id; pulls give events newer than `since`, oldest
//   first, with a cursor and whether more wait.
// Faults can be scripted per path (`failNext`): any status and body, an HTML page, a redirect,
// a delay. It records every request (method, target, authorization header, body).
// All members are safe to call from any thread.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"

namespace tinkertent::testsupport {

class FakeTroupeServer {
public:
    static constexpr const char* deletePhrase = "delete-my-troupe";
    static constexpr double codeLifetimeSeconds = 600;

    struct Fault {
        int status = 500;
        std::string body{};
        std::string contentType = "application/json";
        std::string location{};              // a redirect's target
        std::chrono::milliseconds delay{0};  // before answering (as a slow server would)
        bool thenServe = false;              // after the delay, answer as usual
    };
    struct Request {
        std::string method{};
        std::string path{};
        std::string target{};  // with the query, as sent
        std::optional<std::string> authorization{};
        std::string body{};
    };

    FakeTroupeServer();
    ~FakeTroupeServer();
    FakeTroupeServer(const FakeTroupeServer&) = delete;
    FakeTroupeServer& operator=(const FakeTroupeServer&) = delete;

    std::string baseURL() const;  // "http://127.0.0.1:<port>"

    void setNow(Date now);
    Date now() const;

    // The next request to `path` gets this fault (faults queue up per path).
    void failNext(const std::string& path, Fault fault);

    std::vector<Request> requests() const;
    std::size_t eventCount() const;  // over every troupe

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tinkertent::testsupport
