#pragma once
// Why a troupe server operation failed: told to wait (429), refused with the server's error code
// (another status of 400 or more), no HTTP answer, an answer that is not the expected reply, or
// no credentials (none held, or a 401). It has no texts of its own for the user.

#include <string>

namespace tinkertent {

struct TroupePostgresError {
    enum class Kind { rateLimited, server, network, decode, unauthenticated };

    Kind kind = Kind::network;
    int retryAfter = 0;   // rateLimited: seconds to wait
    int status = 0;       // server: the HTTP status
    std::string message;  // server: the error code; network, decode: why

    static TroupePostgresError rateLimited(int seconds) { return {Kind::rateLimited, seconds, 0, {}}; }
    static TroupePostgresError server(int status, std::string code) {
        return {Kind::server, 0, status, std::move(code)};
    }
    static TroupePostgresError network(std::string why) { return {Kind::network, 0, 0, std::move(why)}; }
    static TroupePostgresError decode(std::string why) { return {Kind::decode, 0, 0, std::move(why)}; }
    static TroupePostgresError unauthenticated() { return {Kind::unauthenticated, 0, 0, {}}; }

    bool operator==(const TroupePostgresError&) const = default;
};

}  // namespace tinkertent
