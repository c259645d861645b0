#pragma once
// Why one model call of the conversation router gave no text. It never leaves the router, which
// turns every failure into a response.

#include <string>

namespace tinkertent {

struct FleaConversationError {
    enum class Kind {
        transient,         // the model failed with an error worth a retry (`description` says which)
        underlying,        // the model failed with any other error
        modelUnavailable,  // declared; the router never produces it
        timedOut,          // the call ended after the watchdog had cancelled it
        cancelled,         // the call ended cancelled although the watchdog had not fired
        policyViolation,   // declared; the router never produces it
    };

    Kind kind = Kind::underlying;
    std::string description{};  // for transient and underlying
    bool unreachable = false;   // underlying: the model server gave no answer at all

    bool operator==(const FleaConversationError&) const = default;
};

}  // namespace tinkertent
