#pragma once
// One spoken line of the agent host's ring (thought bubbles and diary lines): what the panels,
// the exports and the chat read of what the fleas said.

#include <optional>
#include <string>
#include <string_view>

#include "agent/AgentAction.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/EnumNames.h"

namespace tinkertent {

struct RecentLine {
    std::string fleaID;     // the speaker: a resident's name or a custom flea's UUID text
    std::string actionRaw;  // the raw value of the action it was spoken for, `diary` for a diary line
    std::string line;
    Date at;  // when the host recorded it
    bool operator==(const RecentLine&) const = default;

    // What a diary line carries in place of an action; shown and exported as it is.
    static constexpr std::string_view diary = "diary";
    // The action it was spoken for; none for a diary line.
    std::optional<AgentAction> action() const { return enumFromName<AgentAction>(actionRaw); }
};

}  // namespace tinkertent
