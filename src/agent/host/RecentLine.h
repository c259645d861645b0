#pragma once
// One spoken line of the agent host's ring (thought bubbles and diary lines): what the panels,
// the exports and the chat read of what the fleas said.

#include <string>

#include "platform/foundation/Date.h"

namespace tinkertent {

struct RecentLine {
    std::string fleaID;     // the speaker: a resident's name or a custom flea's UUID text
    std::string actionRaw;  // the raw value of the action it was spoken for, "diary" for a diary line
    std::string line;
    Date at;                // when the host recorded it
    bool operator==(const RecentLine&) const = default;
};

}  // namespace tinkertent
