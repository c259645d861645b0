#include "ServerSentEventParser.h"

namespace tinkertent {

void ServerSentEventParser::feedLine(std::string_view line, const EventHandler& onEvent) {
    if (line.empty()) {
        if (hasData_) onEvent(pending_);
        pending_ = {};
        hasData_ = false;
        return;
    }
    if (line.front() == ':') return;  // a comment, often a keep-alive

    std::string_view field = line;
    std::string_view value;
    if (const auto colon = line.find(':'); colon != std::string_view::npos) {
        field = line.substr(0, colon);
        value = line.substr(colon + 1);
        if (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    }
    if (field == "data") {
        if (hasData_) pending_.data.push_back('\n');
        pending_.data.append(value);
        hasData_ = true;
    } else if (field == "event") {
        pending_.event = value;
    } else if (field == "id") {
        pending_.id = value;
    }
}

}  // namespace tinkertent
