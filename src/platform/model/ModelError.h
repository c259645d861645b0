#pragma once
// Why a chat call to the model server gave no answer. The description is one line that never
// holds a prompt; a context-window overflow's description contains "exceededContextWindow".

#include <string>

namespace tinkertent {

struct ModelError {
    enum class Kind {
        notConfigured,   // no server URL is set
        contextWindow,   // the server said the conversation does not fit the model's context
        httpFailure,     // refused, timed out, cancelled, a status outside 2xx or a broken transfer
        malformedReply,  // a 2xx reply that is not a chat completion with a message
    };

    Kind kind = Kind::httpFailure;
    std::string description;
    bool cancelled = false;  // the caller cancelled the call
    // The server gave no answer at all: the connection failed or the request could not be sent
    // to that address (a server that answered, even with an error or too slowly, was reached).
    bool unreachable = false;

    bool operator==(const ModelError&) const = default;
};

}  // namespace tinkertent
