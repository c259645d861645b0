#pragma once
// Reads the server-sent events format line by line:
// - "data:" lines of one event are joined with LF; "event:" names it, "id:" identifies it;
// - one space after the colon is dropped; a line starting with ":" is a comment; a line without
//   a colon is a field with an empty value; unknown fields are ignored;
// - a blank line dispatches the event when it has data; an event cut off by the end of the
//   stream is never dispatched.

#include <functional>
#include <string>
#include <string_view>

namespace tinkertent {

struct ServerSentEvent {
    std::string event{};  // empty: the default "message"
    std::string data{};
    std::string id{};
    bool operator==(const ServerSentEvent&) const = default;
};

class ServerSentEventParser {
public:
    using EventHandler = std::function<void(const ServerSentEvent&)>;

    void feedLine(std::string_view line, const EventHandler& onEvent);

private:
    ServerSentEvent pending_;
    bool hasData_ = false;
};

}  // namespace tinkertent
