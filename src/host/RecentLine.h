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
    // What a diary line carries in place of an action.
    static constexpr std::optional<AgentAction> diary{};

    std::string fleaID;                 // the speaker: a resident's name or a custom flea's UUID text
    std::optional<AgentAction> action;  // the action it was spoken for; `diary` for a diary line
    std::string line;
    Date at;  // when the host recorded it
    bool operator==(const RecentLine&) const = default;

    // The action as it is shown and exported: its raw value, "diary" for a diary line.
    static std::string_view actionText(std::optional<AgentAction> action) {
        return action ? enumName(*action) : std::string_view("diary");
    }
    std::string_view actionText() const { return actionText(action); }
};

}  // namespace tinkertent
