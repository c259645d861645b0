#pragma once
// Why an HTTP request produced no usable reply. Messages name the host, never a path's query,
// a header or a credential. A refused answer's body comes twice, both with the request's
// credentials blanked out (in a JSON body also inside its decoded strings): whole, to be decoded,
// and as a cleaned excerpt of one line, to be shown or logged.

#include <string>

namespace tinkertent {

struct HttpError {
    enum class Kind {
        refused,    // not sent (or not followed): plain http to a remote host, a redirect elsewhere, a bad address
        timeout,    // the request's time limit passed
        cancelled,  // the caller cancelled it
        status,     // the server answered with a status outside 200-299
        tooLarge,   // the reply body passed the request's cap
        transport,  // connection, TLS or protocol failure
    };

    Kind kind = Kind::transport;
    std::string message{};      // one line, why
    int status = 0;             // the HTTP status when the server answered
    std::string bodyExcerpt{};  // kind status: the start of the reply body, cleaned to one line, for messages
    std::string body{};         // kind status: the whole reply body (within the request's cap), for decoding only

    bool operator==(const HttpError&) const = default;
};

// "refused", "timeout", ... for log lines and tests.
const char* httpErrorKindName(HttpError::Kind kind);

}  // namespace tinkertent
