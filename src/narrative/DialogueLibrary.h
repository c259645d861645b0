#pragma once
// The narrative line templates, keyed by the moment's leading outcome and by the place a line is
// meant for (its channel): thought, colony, diary, gossip, post_show, relationship. Catalog keys
// are "dialogue.library.<group>.<channel>"; every case has a built-in English line.
//
// The other flea's name fills {other}; without one the bonding group says "someone" and the duet
// group "we". Gossip and relationship lines are optional: only the strange group gossips, and a
// relationship line exists for the bonding and duet groups, and for the recovery and comic groups
// when another flea is named.

#include <optional>
#include <string>
#include <string_view>

#include "narrative/FleaOutcome.h"

namespace tinkertent::DialogueLibrary {

struct Lines {
    std::string thought;
    std::string colony;
    std::string diary;
    std::optional<std::string> gossip;
    std::string postShow;
    std::optional<std::string> relationship;
    bool operator==(const Lines&) const = default;
};

// The six lines of the outcome, through the string catalog.
Lines lines(FleaOutcome outcome, const std::optional<std::string>& other);

// The built-in English lines, without the catalog.
Lines bakedLines(FleaOutcome outcome, const std::optional<std::string>& other);

// True when the text holds a "{" and, somewhere after the first one, a "}".
bool hasUnfilledPlaceholder(std::string_view text);

}  // namespace tinkertent::DialogueLibrary
